#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class StopCloseTimeB;
}

// The idle light-off time as a slider of eleven positions with the time shown beside it; no page places
// it. A released or stepped slider writes the time unless the lighting page is filling itself.
class StopCloseTimeB : public QFrame
{
    Q_OBJECT

  public:
    explicit StopCloseTimeB(QWidget* parent = nullptr);
    ~StopCloseTimeB() override;

    // Item index 0 to 10 of the list form: slider position index + 1; writes nothing.
    void SetIndex(int index);
    // Takes the seconds unit from item 0 ("10秒" gives "秒") and the minutes unit from item 5.
    void SetItemText(int index, QString text);

  public slots:
    void on_StopClose_sliderMoved(int position);
    void on_StopClose_valueChanged(int value);

  private:
    void applySkin();
    void showPosition(int position);

    Ui::StopCloseTimeB* ui;
    QString pictureDir;
    QString secondsUnit;
    QString minutesUnit;
};
