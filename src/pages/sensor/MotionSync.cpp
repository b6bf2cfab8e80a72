/*
 * Wraps the motion-sync switch and its label. SetChecked only shows a state, while the user's
 * click on the switch writes the clicked state while sync is enabled.
 */
#include "pages/sensor/MotionSync.h"
#include "ui_MotionSync.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

MotionSync::MotionSync(QWidget* parent) : QFrame(parent), ui(new Ui::MotionSync)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Sensor"));
    applySkin();
}

MotionSync::~MotionSync()
{
    delete ui;
}

void MotionSync::applySkin()
{
    ClearFrameBorder(this);
    ui->label->setStyleSheet(FrameLabelStyle());
    ui->MotionSync_2->setStyleSheet(FrameSwitchStyle(ui->MotionSync_2->objectName(), pictureDir));
}

void MotionSync::SetChecked(bool on)
{
    // setChecked does not emit clicked, so showing the image's state this way writes nothing.
    ui->MotionSync_2->setChecked(on);
}

void MotionSync::SetText(QString text)
{
    ui->label->setText(text);
}

void MotionSync::SetToolTip(QString text)
{
    ui->label->setToolTip(text);
}

void MotionSync::on_MotionSync_2_clicked(bool checked)
{
    // Set from the new state, never toggled from the image's old byte.
    if (DeviceSyncEnabled)
        SetMotionSync(checked ? 1 : 0);
}
