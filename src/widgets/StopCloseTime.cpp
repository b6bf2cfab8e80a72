#include "widgets/StopCloseTime.h"
#include "ui_StopCloseTime.h"

#include "app/state/ButtonPageState.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"

#include <QListView>
#include <QSignalBlocker>

namespace {
// 10 s, 30 s, 1 min, then 5 to 40 minutes in 5-minute steps.
constexpr int Codes[11] = {1, 3, 6, 30, 60, 90, 120, 150, 180, 210, 240};
} // namespace

StopCloseTime::StopCloseTime(QWidget* parent) : QFrame(parent), ui(new Ui::StopCloseTime)
{
    ui->setupUi(this);
    pictureDir = FramePictureDir(QStringLiteral("Light"));
    applySkin();
}

StopCloseTime::~StopCloseTime()
{
    delete ui;
}

void StopCloseTime::applySkin()
{
    ClearFrameBorder(this);
    ui->StopClose->setStyleSheet(FrameComboStyle(pictureDir));
    // Its entries are the form's Chinese ones until a language arrives: laid out now, they would load the
    // Chinese fonts. The list waits until it opens.
    auto* list = new QListView;
    list->setStyleSheet(FrameComboListStyle());
    ui->StopClose->SetListOnFirstOpen(list, pictureDir + QStringLiteral("ComboboxTextBack.png"));
    ui->StopClose->setMaxVisibleItems(15);
}

int StopCloseTime::IdleCode(int index)
{
    return index >= 0 && index < 11 ? Codes[index] : -1;
}

void StopCloseTime::SetIndex(int index)
{
    // An index without an item would leave the box blank; the shown time stays instead.
    if (index < 0 || index >= ui->StopClose->count())
        return;
    const QSignalBlocker blocker(ui->StopClose);
    ui->StopClose->setCurrentIndex(index);
}

void StopCloseTime::ClearIndex()
{
    const QSignalBlocker blocker(ui->StopClose);
    ui->StopClose->setCurrentIndex(-1);
}

void StopCloseTime::SetItemText(int index, QString text)
{
    ui->StopClose->setItemText(index, text);
}

void StopCloseTime::on_StopClose_activated(int index)
{
    if (!DeviceSyncEnabled)
        return;
    const int code = IdleCode(index);
    if (code < 0 || ButtonPageRefreshing)
        return;
    SetIdleLightOffTime(code);
}
