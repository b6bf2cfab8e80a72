#pragma once

#include <QToolButton>

// A tool button that acts at the press of the left button: it checks itself and emits clicked(false),
// and clicked(true) on a double click. Other buttons do nothing; nothing happens on release.
class MyToolButton : public QToolButton
{
    Q_OBJECT

  public:
    explicit MyToolButton(QWidget* parent = nullptr);
    ~MyToolButton() override;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
