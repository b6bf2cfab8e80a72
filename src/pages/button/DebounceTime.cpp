#include "pages/button/DebounceTime.h"
#include "ui_DebounceTime.h"

#include "app/state/ButtonPageState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "pages/button/LessThree.h"
#include "widgets/DialogPlacement.h"
#include "widgets/FrameSkin.h"

#include <QSignalBlocker>

namespace {
constexpr int ItemCount = 16;
// Times up to this many milliseconds risk double clicks.
constexpr int ShortestSafe = 7;
} // namespace

DebounceTime::DebounceTime(QWidget* parent) : QFrame(parent), ui(new Ui::DebounceTime)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Buttoninterface"));
    applySkin();
}

DebounceTime::~DebounceTime()
{
    delete ui;
}

void DebounceTime::applySkin()
{
    ClearFrameBorder(this);
    ui->Debunce->setStyleSheet(FrameComboStyle(pictureDir));
    SetFrameComboList(ui->Debunce, 5, pictureDir);
}

void DebounceTime::SetIndex(int index)
{
    // A device value beyond the list has no item; keeping the shown one writes nothing back.
    if (index < 0 || index >= ItemCount)
        return;
    ui->Debunce->setCurrentIndex(index);
}

void DebounceTime::ClearIndex()
{
    ui->Debunce->setCurrentIndex(-1); // -1 writes nothing
}

void DebounceTime::SetItemText(int index, QString unit)
{
    if (index < 0 || index >= ui->Debunce->count())
        return;
    ui->Debunce->setItemText(index, QString::number(index) + unit);
}

void DebounceTime::on_Debunce_currentIndexChanged(int index)
{
    if (index < 0 || !DeviceSyncEnabled)
        return;
    if (!SetDebounceTime(index)) {
        // Not taken: the list shows the time the mouse keeps, and needs no notice about the one refused.
        const int kept = CopyCurrentImage().debounceTime;
        if (ImageHoldsCurrentDevice && !ButtonPageRefreshing && kept < ItemCount) {
            const QSignalBlocker blocker(ui->Debunce);
            ui->Debunce->setCurrentIndex(kept);
        }
        return;
    }
    if (index > ShortestSafe || ButtonPageRefreshing)
        return;
    LessThree notice(nullptr);
    MoveOverOpener(&notice, this, QPoint(-409, -202));
    notice.exec();
}
