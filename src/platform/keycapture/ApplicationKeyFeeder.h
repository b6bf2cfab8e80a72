#pragma once

#include "platform/keycapture/KeyFeeder.h"

#include <QObject>

class QKeyEvent;

namespace platform {

class KeyDispatcher;

// Feeds the dispatcher from the application's own key events, where no native filter is available (and
// in tests): an application event filter that takes each spontaneous key event at its first delivery,
// to a QWindow, and ignores the hops that carry it on to the widgets. Auto-repeated presses are
// key-downs; the releases Qt synthesises between them are dropped.
class ApplicationKeyFeeder : public QObject, public KeyFeeder
{
  public:
    explicit ApplicationKeyFeeder(KeyDispatcher* dispatcher);
    ~ApplicationKeyFeeder() override;

    const char* name() const override { return "application"; }

    // The code of a Qt key event: its keysym where the platform hands one over, else the Qt key.
    static quint32 virtualKeyOf(const QKeyEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KeyDispatcher* m_dispatcher;
};

} // namespace platform
