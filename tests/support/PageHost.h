#pragma once

#include <QSize>
#include <QWidget>

// A stand-in for the per-device window's page area, for a test that builds its pages without the window:
// a top-level widget of the page size.
class PageHost : public QWidget
{
  public:
    static constexpr QSize PageSize{883, 630};

    PageHost();
    // Shows the host and waits until it is exposed.
    bool showExposed();
};
