#pragma once

#include <QComboBox>

// A combo box that remembers the index shown when it was last pressed (so a page can put back a choice
// the device refused) and draws its current text centred in the field.
class MyConmboBox : public QComboBox
{
    Q_OBJECT

  public:
    explicit MyConmboBox(QWidget* parent = nullptr);
    ~MyConmboBox() override;

    // currentIndex() at the most recent mouse press, written before the pop-up can change it.
    int pressedIndex = 0;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
