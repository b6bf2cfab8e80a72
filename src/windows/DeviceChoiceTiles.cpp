/*
 * Lists the connected devices as picture tiles, three to a page of a stacked widget, and keeps
 * them current on hot plug. A pass reports a damaged Config.ini and shows or hides the repair
 * button from the stored failure record. It then refills DeviceChoiceList and FoundDeviceList
 * through EnumerateDevices and IdentifyDevice and rebuilds the tiles. BuildDeviceTiles builds
 * nothing when two devices share a model and a connection class, and it drops the receivers of a
 * model whose mouse is cabled. The button, mark and link lists share their indexes with
 * DeviceChoiceList.
 */
#include "windows/DeviceChoiceTiles.h"

#include "app/ConfigIni.h"
#include "app/DamagedFile.h"
#include "app/DeviceModels.h"
#include "app/state/FirmwareState.h"
#include "device/PostMsg.h"
#include "platform/Registry.h"
#include "platform/hidusb/HIDUsb.h"
#include "ui_DialogChange.h"
#include "widgets/DialogPlacement.h"
#include "widgets/StyleUrl.h"
#include "windows/DialogChange.h"
#include "windows/QuestiondialogB.h"
#include "windows/mytoolButtonEnter.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

// Cleared and refilled by each rebuild; the widgets they point to belong to the stacked widget's
// pages and are deleted later by tearDownTiles.
QList<mytoolButtonEnter*> TileButtons;
QList<QLabel*> TileLinkLabels;
QList<QLabel*> TileRateBadges;

namespace {

const QString option = QStringLiteral("Option");

// A callback that arrives while one runs (the duplicate message's nested loop) is served once afterwards.
bool hotPlugRunning = false;
bool hotPlugPending = false;

// Where one tile's parts sit on its page; the off-line mark and the link label share the mark
// point, and refreshEntry shows only one of them.
struct TileSlot
{
    QPoint button;
    QPoint marks;
    QPoint badge;
};

// Each mark sits 225 right of its button and each badge 7 right and 10 down, so a button at 300
// gives 525 and 307.
const TileSlot fullPageSlots[3] = {
    {{0, 0}, {225, 20}, {7, 10}},
    {{300, 0}, {525, 20}, {307, 10}},
    {{600, 0}, {825, 20}, {607, 10}},
};
const TileSlot singleTileSlot = {{305, 0}, {530, 20}, {312, 10}};
const TileSlot twoTileSlots[2] = {
    {{135, 0}, {360, 20}, {142, 10}},
    {{445, 0}, {665, 20}, {452, 10}},
};

// Connection classes of the counting table.
constexpr int CabledClass = 0;
constexpr int ClassCount = 5;

// Every wired device counts in class 0, and a wireless one counts by its receiver type; a type not
// listed here gives -1, which BuildDeviceTiles leaves out of the count.
int connectionClass(const DeviceAllInfo& entry)
{
    if (entry.wired)
        return CabledClass;
    switch (entry.receiverType) {
    case 0:
        return 1;
    case 4:
        return 2;
    case 1:
        return 3;
    case 5:
        return 4;
    default:
        return -1;
    }
}

// An empty name means buildTile makes no rate badge for the tile.
QString ratePicture(int receiverType)
{
    switch (receiverType) {
    case 0:
        return QStringLiteral("1KHz.png");
    case 4:
        return QStringLiteral("2KHz.png");
    case 1:
        return QStringLiteral("4KHz.png");
    case 5:
    case 3:
        return QStringLiteral("8KHz.png");
    default:
        return QString();
    }
}

QString buttonStyle(const QString& picture)
{
    return QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;"
                          "background-image: ") +
           StyleUrl(DeviceChoicePicturePath + picture) + QStringLiteral(";color: rgb(255, 255, 255);}");
}

QString markStyle(const QString& picture)
{
    return QStringLiteral("QLabel{border:0px;background-position:center;background-repeat:no-repeat;"
                          "background-image: ") +
           StyleUrl(DeviceChoicePicturePath + picture) + QStringLiteral(";color: rgb(255, 255, 255);}");
}

QString tileTip()
{
    return TileTipFirstLine + QLatin1Char('\n') + TileTipSecondLine;
}

bool isUnlisted(const DeviceAllInfo& entry)
{
    return entry.driveIndex == ConfiguredDeviceTotal;
}

// The tile's picture for what the last read said of the device: unlisted model, on line, off line.
QString tilePicture(const DeviceAllInfo& entry)
{
    if (isUnlisted(entry))
        return QStringLiteral("Unknow.png");
    return (entry.online ? QStringLiteral("OnLine") : QStringLiteral("DisOnlin")) + QString::number(0) +
           QStringLiteral(".png");
}

// Null while the page does not exist; tile building and label updates are then skipped.
Ui::DialogChange* pageUi()
{
    return DeviceChoicePage ? DeviceChoicePage->ui : nullptr;
}

// Works on a copy and writes it back both to DeviceChoiceList and to the first FoundDeviceList
// entry with the same device path.
void refreshEntry(int index, bool identifyAgain)
{
    if (index < 0 || index >= DeviceChoiceList.size())
        return;
    DeviceAllInfo copy = DeviceChoiceList.at(index);
    copy.online = false;
    // Zeroed so that bytes the query leaves unset read as off line, with a 0,0,0 paired address.
    uint8_t buffer[10] = {};
    UsbFinderC_GetDeviceOnLineWithUsbAddress(DevicePathBytes(copy.devicePath).constData(), buffer);
    if (identifyAgain)
        DeviceChoice::IdentifyDevice(copy);
    copy.online = buffer[6] == 1;
    copy.pairedAddress = {buffer[7], buffer[8], buffer[9]};

    DeviceChoiceList[index] = copy;
    for (DeviceAllInfo& found : FoundDeviceList) {
        if (found.devicePath == copy.devicePath) {
            found = copy;
            break;
        }
    }
    if (!identifyAgain)
        return;

    mytoolButtonEnter* button = index < TileButtons.size() ? TileButtons.at(index) : nullptr;
    QLabel* link = index < TileLinkLabels.size() ? TileLinkLabels.at(index) : nullptr;
    QWidget* offlineMark = index < TileTipWidgets.size() ? TileTipWidgets.at(index) : nullptr;
    if (!button || !link || !offlineMark)
        return;
    // Set again unchanged, a style sheet would still be worked out anew for the tile.
    const QString style = buttonStyle(tilePicture(copy));
    if (button->styleSheet() != style)
        button->setStyleSheet(style);
    // An unlisted model shows its link label and leaves the off-line mark as it was; any other
    // model shows exactly one of the two marks.
    if (isUnlisted(copy)) {
        link->show();
    } else if (copy.online) {
        link->show();
        offlineMark->hide();
    } else {
        link->hide();
        offlineMark->show();
    }
}

// Empties the tile lists even when the page is gone, so they never name widgets of an old build.
void tearDownTiles(Ui::DialogChange* ui)
{
    // Later, not now: the click handler of one of these tiles may be on the stack (a rebuild inside the
    // pairing dialog it opened).
    for (mytoolButtonEnter* button : qAsConst(TileButtons)) {
        // With its name cleared, TileNumberOf gives -1 for a tile that still awaits deletion.
        button->setObjectName(QString());
        button->deleteLater();
    }
    for (QWidget* widget : qAsConst(TileTipWidgets))
        widget->deleteLater();
    for (QLabel* label : qAsConst(TileLinkLabels))
        label->deleteLater();
    for (QLabel* label : qAsConst(TileRateBadges))
        label->deleteLater();
    TileButtons.clear();
    TileTipWidgets.clear();
    TileLinkLabels.clear();
    TileRateBadges.clear();
    if (!ui)
        return;
    // Runs from the last page down, so removing one page does not shift the indexes still to
    // visit.
    for (int i = ui->stackedWidget->count() - 1; i >= 0; --i) {
        QWidget* page = ui->stackedWidget->widget(i);
        ui->stackedWidget->removeWidget(page);
        page->deleteLater();
    }
}

// The index must be valid in DeviceChoiceList; the widget names end in it, so TileNumberOf can
// read the tile number back from btnN.
void buildTile(QWidget* page, int index, const TileSlot& slot, bool aloneOnLastPage, const QFont& tipFont)
{
    const DeviceAllInfo& entry = DeviceChoiceList.at(index);
    const QString number = QString::number(index);

    auto* button = new mytoolButtonEnter(page);
    button->setObjectName(QStringLiteral("btn") + number);
    button->setFixedSize(284, 360);
    button->move(slot.button);
    button->setFocusPolicy(Qt::NoFocus);
    // The state just read, not "off line" first: each picture is decoded when it is first named.
    button->setStyleSheet(buttonStyle(tilePicture(entry)));
    TileButtons.append(button);

    auto* offlineMark = new QLabel(page);
    offlineMark->setObjectName(QStringLiteral("label") + number);
    offlineMark->setFixedSize(32, 32);
    offlineMark->move(slot.marks);
    offlineMark->setFocusPolicy(Qt::NoFocus);
    offlineMark->setStyleSheet(markStyle(QStringLiteral("DisOnline.png")));
    offlineMark->setToolTip(tileTip());
    offlineMark->setFont(tipFont);
    offlineMark->hide();
    TileTipWidgets.append(offlineMark);

    auto* link = new QLabel(page);
    link->setObjectName(QStringLiteral("UsbWifi") + number);
    link->setFixedSize(32, 32);
    link->move(slot.marks);
    link->setFocusPolicy(Qt::NoFocus);
    link->setStyleSheet(markStyle(entry.wired ? QStringLiteral("OnLineUsb.png") : QStringLiteral("OnLineWifi.png")));
    if (aloneOnLastPage) {
        link->setToolTip(tileTip());
        link->setFont(tipFont);
    }
    link->hide();
    TileLinkLabels.append(link);

    const QString rate = ratePicture(entry.receiverType);
    // No badge is made for an unknown rate, so TileRateBadges can be shorter than TileButtons.
    if (!rate.isEmpty()) {
        auto* badge = new QLabel(page);
        badge->setFixedSize(42, 26);
        badge->move(slot.badge);
        badge->setFocusPolicy(Qt::NoFocus);
        badge->setStyleSheet(QStringLiteral("QLabel{background-image: ") + StyleUrl(DeviceChoicePicturePath + rate) +
                             QStringLiteral(";}"));
        TileRateBadges.append(badge);
    }
}

// Each pass starts from empty lists, so a device that was unplugged is simply not found again.
void runHotPlugPass()
{
    // Without the ids and model groups of a sound Config.ini no device can be found or named.
    ConfigIni* config = ConfigIni::Instance();
    const QString damage = config->Damage();
    if (!damage.isEmpty())
        SayFileDamaged(config->FilePath(), damage);

    // Without the page the labels are skipped, but the lists are still rebuilt.
    Ui::DialogChange* ui = pageUi();
    if (ui) {
        const QString failInfo =
            platform::registry::value(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"))
                .toString();
        if (!failInfo.isEmpty()) {
            ui->Repair->show();
            ui->label_2->setText(RepairPendingText);
        } else {
            ui->Repair->hide();
            ui->label_2->setText(NoDeviceText);
        }
    }

    const ConfiguredUsbIds ids = ReadConfiguredUsbIds();
    DeviceChoiceList.clear();
    FoundDeviceList.clear();
    for (int i = 0; i < 4; ++i)
        ReceiverPidLists[i] = ids.receiverPids[i];
    DeviceChoiceVid = ids.vid;
    DeviceChoicePids = ids.allPids();

    DeviceChoice::EnumerateDevices(ids.vid, DeviceChoicePids, ids.interfaceId, ids.deviceId);
    BuildDeviceTiles();

    // A visible repair window that is not flashing is told to check again against the new device
    // list.
    if (IsRepairDialogVisible() && !RepairRunning)
        PostMsg::GetInstance()->PostSigRepairCheckUpdate();
}

} // namespace

// Removes every "btn" and reads the rest in base 10: "btn12" gives 12, while an emptied name or
// "label3" gives -1.
int TileNumberOf(const QString& objectName)
{
    QString number = objectName;
    number.remove(QStringLiteral("btn"));
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    return ok ? value : -1;
}

void OnDeviceChoiceHotPlug()
{
    // A call made during a pass, such as one from the duplicate message's exec(), only marks a
    // rerun; any number of such calls collapse into one more pass.
    if (hotPlugRunning) {
        hotPlugPending = true;
        return;
    }
    hotPlugRunning = true;
    do {
        hotPlugPending = false;
        runHotPlugPass();
    } while (hotPlugPending);
    hotPlugRunning = false;
}

void RefreshDeviceEntryOnline(int index)
{
    refreshEntry(index, false);
}

void RefreshDeviceEntry(int index)
{
    refreshEntry(index, true);
}

void BuildDeviceTiles()
{
    Ui::DialogChange* ui = pageUi();
    // Old tiles go first in every case, so an empty list or a duplicate leaves no stale tiles on
    // the page.
    tearDownTiles(ui);
    if (!ui)
        return;

    // With no device only label_2 is shown, holding the text the last pass chose, and there are no
    // page arrows.
    if (DeviceChoiceList.isEmpty()) {
        ui->label_2->show();
        ui->label_3->hide();
        ui->LeftButton->hide();
        ui->RightButton->hide();
        return;
    }

    // One count per connection class and listed model: devices of unlisted models (whatever their ids,
    // or none read) are not known to be identical.
    const int deviceTotal = ConfigIni::Instance()->DeviceTotal();
    // The columns cover every model index in use: with 3 configured models and an unlisted entry
    // at driveIndex 3, models is at least 4.
    int models = qMax(deviceTotal, ConfiguredDeviceTotal) + 1;
    for (const DeviceAllInfo& entry : qAsConst(DeviceChoiceList))
        models = qMax(models, entry.driveIndex + 1);
    QVector<QVector<int>> counts(ClassCount, QVector<int>(models, 0));
    bool duplicates = false;
    for (int i = 0; i < DeviceChoiceList.size(); ++i) {
        const DeviceAllInfo& entry = DeviceChoiceList.at(i);
        const int kind = connectionClass(entry);
        if (kind >= 0 && entry.driveIndex >= 0 && !isUnlisted(entry)) {
            // For example, two receivers of receiver type 0 and the same model both count in class
            // 1, and the second brings the count to 2, which makes a duplicate.
            if (++counts[kind][entry.driveIndex] > 1)
                duplicates = true;
        }
        // Each entry's online state is refreshed during the count, before any entry is removed
        // below.
        RefreshDeviceEntryOnline(i);
    }

    // Duplicates build no tiles; the message runs a nested event loop, and hot-plug calls made
    // during it are deferred.
    if (duplicates) {
        ui->label_2->show();
        ui->label_3->hide();
        ui->RightButton->hide();
        ui->LeftButton->hide();
        QuestiondialogB message;
        MoveOverOpener(&message, DeviceChoicePage);
        message.exec();
        return;
    }

    // A mouse on its cable replaces the receivers of its own model.
    for (int model = 0; model < deviceTotal && model < models; ++model) {
        if (counts[CabledClass][model] != 1)
            continue;
        // Walks backwards so removeAt does not skip the entry after a removed one; the cabled
        // entry itself stays.
        for (int i = DeviceChoiceList.size() - 1; i >= 0; --i) {
            const DeviceAllInfo& entry = DeviceChoiceList.at(i);
            if (entry.driveIndex == model && !entry.wired)
                DeviceChoiceList.removeAt(i);
        }
    }

    ui->label_2->hide();
    ui->label_3->show();
    const QFont tipFont = ui->NoApear->font();
    const int total = DeviceChoiceList.size();
    // For example, 7 devices give two full pages and a third page with one tile in the middle
    // slot, and 5 give one full page and a two-tile page.
    const int fullPages = total / 3;
    const int rest = total % 3;
    int index = 0;
    // Made in their stack, so that adding them does not move every styled tile to a new parent, which
    // would work out each one's style again.
    for (int p = 0; p < fullPages; ++p) {
        auto* page = new QWidget(ui->stackedWidget);
        for (int s = 0; s < 3; ++s)
            buildTile(page, index++, fullPageSlots[s], false, tipFont);
        ui->stackedWidget->addWidget(page);
    }
    if (rest > 0) {
        auto* page = new QWidget(ui->stackedWidget);
        if (rest == 1) {
            buildTile(page, index++, singleTileSlot, true, tipFont);
        } else {
            buildTile(page, index++, twoTileSlots[0], false, tipFont);
            buildTile(page, index++, twoTileSlots[1], false, tipFont);
        }
        ui->stackedWidget->addWidget(page);
    }

    ui->stackedWidget->setCurrentIndex(0);
    ui->RightButton->setVisible(total > 3);
    ui->LeftButton->hide();

    const QList<mytoolButtonEnter*> buttons = TileButtons;
    for (mytoolButtonEnter* button : buttons) {
        // The number read from the name is the tile's index in DeviceChoiceList, since the tiles
        // were built in list order.
        RefreshDeviceEntry(TileNumberOf(button->objectName()));
        QObject::connect(button, &QAbstractButton::clicked, DeviceChoicePage, &DialogChange::slotButtonClicked);
    }
}

namespace DeviceChoice {

void EnumerateDevices(QString vid, QVector<QString> pids, int interfaceSelector, int deviceSelector)
{
    Q_UNUSED(interfaceSelector);
    Q_UNUSED(deviceSelector);
    // Every device the search yields for these ids is identified; a device that IdentifyDevice
    // refuses goes into neither list.
    ForEachFoundDevice(vid, pids, DeviceSearch::DefaultInterface, [](DeviceAllInfo& info) {
        if (IdentifyDevice(info)) {
            DeviceChoiceList.append(info);
            FoundDeviceList.append(info);
        }
    });
}

bool IdentifyDevice(DeviceAllInfo& info)
{
    const QByteArray path = DevicePathBytes(info.devicePath);
    UsbDeviceInfo answer = {};
    bool haveIds = false;
    // Only the first nine answers count; a device still without ids then is asked once more for its type.
    for (int call = 0; call < 10; ++call) {
        answer = UsbFinderC_GetDeviceInfo(path.constData());
        if (call < 9 && (answer.cid != 0 || answer.mid != 0)) {
            haveIds = true;
            break;
        }
    }

    const DeviceModelTable models = ReadDeviceModelTable();
    const bool wired = (answer.status & 0xFA) != 0;
    // A device without ids is kept as an unlisted model, wired or not according to the last
    // answer's status.
    if (!haveIds) {
        info.wired = wired;
        info.driveIndex = models.deviceTotal;
        return true;
    }

    // A match needs both the configured customer id and the model id at position i; the loop stops
    // at the shorter of deviceTotal and the id list.
    for (int i = 0; i < models.deviceTotal && i < models.modelIds.size(); ++i) {
        if (models.customerId != answer.cid || models.modelIds.at(i) != answer.mid)
            continue;
        info.wired = wired;
        info.cid = answer.cid;
        info.mid = answer.mid;
        // Only a matched device takes its receiver type from the answer; any other keeps what its
        // record already held.
        info.receiverType = answer.status;
        info.driveIndex = i;
        if (UsbFinderC_GetDeviceOnLine(path.constData()))
            info.online = true;
        return true;
    }

    // Ids that match no model drop the device only when the table lists no model; otherwise the
    // device shows as unlisted.
    if (models.deviceTotal <= 0)
        return false;
    info.wired = wired;
    info.driveIndex = models.deviceTotal;
    return true;
}

} // namespace DeviceChoice
