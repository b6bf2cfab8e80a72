#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class StopCloseTime;
}

// How long the mouse stays idle before its lights go off: eleven times from 10 seconds to 40 minutes in a
// drop-down list. A pick writes the time in 10-second units; the host page sets the texts and the item.
class StopCloseTime : public QFrame
{
    Q_OBJECT

  public:
    explicit StopCloseTime(QWidget* parent = nullptr);
    ~StopCloseTime() override;

    // Shows item `index` without writing.
    void SetIndex(int index);
    // No item shown: the time of the mouse is not known.
    void ClearIndex();
    void SetItemText(int index, QString text);

    // idleLightOffTime (10-second units) of item index, or -1 for an index outside 0 to 10.
    static int IdleCode(int index);

  public slots:
    void on_StopClose_activated(int index);

  private:
    void applySkin();

    Ui::StopCloseTime* ui;
    QString pictureDir;
};
