#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class InputPicB;
}
class QButtonGroup;

// The second screen dialog: the controls of InputPicA with landscape picture slots, and no clock sync.
// The settings page holds one, hidden.
class InputPicB : public QDialog
{
    Q_OBJECT

  public:
    explicit InputPicB(QWidget* parent = nullptr);
    ~InputPicB() override;

  public slots:
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();

  private:
    Ui::InputPicB* ui;
    QString pictureDir;
    QButtonGroup* slotGroup;
};
