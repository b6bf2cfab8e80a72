#pragma once

#include <QLineEdit>

// A line edit whose text only the program writes: typed keys (Esc and Return included) are swallowed,
// so they neither change the text nor reach the dialog around it.
class MyLineEdit : public QLineEdit
{
    Q_OBJECT

  public:
    explicit MyLineEdit(QWidget* parent = nullptr);
    ~MyLineEdit() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};
