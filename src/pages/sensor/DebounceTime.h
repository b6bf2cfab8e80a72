#pragma once

#include <QFrame>
#include <QString>

class MyConmboBox;

// The debounce-time box of the button page: 16 items, index = milliseconds. A change of the index, by the
// user or by SetIndex, is written to the mouse while DeviceSyncEnabled is set.
class DebounceTime : public QFrame
{
    Q_OBJECT

  public:
    explicit DebounceTime(QWidget* parent = nullptr);

    // Ignores values outside 0 to 15: the box has no item for them, and the image keeps its value.
    void SetIndex(int index);
    // Item i reads the number i followed by unit.
    void SetItemText(int index, QString unit);

  public slots:
    void on_Debunce_currentIndexChanged(int index);

  private:
    MyConmboBox* m_box;
};
