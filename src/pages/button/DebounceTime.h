#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class DebounceTime;
}

// The button debounce time, 0 to 15 ms, as a drop-down list on the button page. Every change of the
// current item is written (also one made through SetIndex); a time of 7 ms or less is followed by a
// notice about double clicks unless the button page is filling itself.
class DebounceTime : public QFrame
{
    Q_OBJECT

  public:
    explicit DebounceTime(QWidget* parent = nullptr);
    ~DebounceTime() override;

    // Makes `index` current; values outside 0 to 15 leave the shown item alone.
    void SetIndex(int index);
    // No item shown, nothing written: the time of the mouse is not known.
    void ClearIndex();
    // Item `index` reads the number followed by `unit` ("2ms").
    void SetItemText(int index, QString unit);

  public slots:
    void on_Debunce_currentIndexChanged(int index);

  private:
    void applySkin();

    Ui::DebounceTime* ui;
    QString pictureDir;
};
