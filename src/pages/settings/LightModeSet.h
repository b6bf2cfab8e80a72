#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class LightModeSet;
}
class QMouseEvent;

// The lighting controls as a small frameless dialog that edits nothing outside itself: the controls
// only act on one another (layout per mode, preview). The settings page holds one, hidden.
class LightModeSet : public QDialog
{
    Q_OBJECT

  public:
    explicit LightModeSet(QWidget* parent = nullptr);
    ~LightModeSet() override;

  public slots:
    void on_AddR_clicked();
    void on_AddG_clicked();
    void on_AddB_clicked();
    void on_ReduceR_clicked();
    void on_ReduceG_clicked();
    void on_ReduceB_clicked();
    void on_RSpinBox_valueChanged(int value);
    void on_GSpinBox_valueChanged(int value);
    void on_BSpinBox_valueChanged(int value);
    void on_toolButtonColorA_clicked();
    void on_toolButtonColorB_clicked();
    void on_toolButtonColorC_clicked();
    void on_toolButtonColorD_clicked();
    void on_toolButtonColorE_clicked();
    void on_toolButtonColorF_clicked();
    void on_toolButtonColorG_clicked();
    void on_toolButtonColorH_clicked();
    void on_toolButtonColorI_clicked();
    void on_toolButtonColorJ_clicked();
    void on_toolButtonColorK_clicked();
    void on_toolButtonColorL_clicked();
    void on_toolButtonColorM_clicked();
    void on_toolButtonColorN_clicked();
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();
    void on_LightMod_currentIndexChanged(int index);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void applySkin();
    void applyPreset(int index);
    void updatePreview();

    Ui::LightModeSet* ui;
    QString pictureDir;
};
