/*
 * The device choice page: it skins itself, keeps its translated texts in globals that the tile
 * tooltips and other handlers read, and answers hub signals for language, the repair state and the
 * Enter key. Hot-plug watching starts at the end of construction, and shownPageHotPlug picks the
 * callback through the DeviceChoicePage pointer set here. A tile click runs slotButtonClicked: it
 * makes sure the device window exists, finds the entry, may run the pairing check
 * (CheckPairingBeforeStart, then pairDevice), posts the selection and the page change, and starts
 * the Worker. The update notice panel is skinned only after the first paint, through event().
 */
#include "windows/DialogChange.h"
#include "ui_DialogChange.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/LanguageTables.h"
#include "app/MacroIni.h"
#include "app/Timing.h"
#include "app/state/FirmwareState.h"
#include "app/state/SettingsPageState.h"
#include "device/FirmwareImages.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/Registry.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/DialogPlacement.h"
#include "widgets/Match.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"
#include "widgets/UpDateRepair.h"
#include "widgets/UpDateWarning.h"
#include "windows/DialogMain.h"
#include "windows/RePair.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

// Set by the constructor; the destructor clears it only while it still points at that page.
DialogChange* DeviceChoicePage = nullptr;
QString DeviceChoicePicturePath;
// Read once at construction from Config.ini; slotButtonClicked treats an entry whose driveIndex
// equals it as a model the file does not list.
int ConfiguredDeviceTotal = 0;
// Widgets whose tooltip and font SlotAllLanguage resets on each language change; the destructor
// empties the list.
QList<QWidget*> TileTipWidgets;
// Each of these texts keeps its previous value when the table has none for a new language, so a
// gap never blanks a label.
QString NoDeviceText;
QString RepairPendingText;
QString TileTipFirstLine;
QString TileTipSecondLine;
QString MouseIsNewText;

namespace {

// The Config.ini group that CheckPairingBeforeStart reads the CID from.
const QString option = QStringLiteral("Option");
// FormSetting/LanguageFailed: the settings page says the same when its own list cannot keep the choice.
constexpr int LanguageFailedText = 45;
// DialogChange/NoApearFailed.
constexpr int NoApearFailedText = 9;

// The per-device window's callback while it covers this page, otherwise this page's.
HotPlugCallback shownPageHotPlug()
{
    // With no page registered, this page's own callback is chosen; a registered page that is
    // hidden means the per-device window covers it.
    return DeviceChoicePage && !DeviceChoicePage->isVisible() ? OnMainPageHotPlug : OnDeviceChoiceHotPlug;
}

} // namespace

DialogChange::DialogChange(QWidget* parent) : QWidget(parent), ui(new Ui::DialogChange)
{
    ui->setupUi(this);
    DeviceChoicePage = this;
    // Hot-plug events ask this function which page's callback runs.
    ShownPageHotPlug = shownPageHotPlug;
    DeviceChoicePicturePath = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/DialogChange/");

    applySkin();

    ui->label_2->show();
    ui->label_3->show();
    // The arrows stay hidden until something shows them; on_RightButton_clicked and
    // on_LeftButton_clicked then swap them.
    ui->RightButton->hide();
    ui->LeftButton->hide();

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigLanguageSameA, this, &DialogChange::SlotSameLanguageA);
    connect(hub, &PostMsg::SigUpDateButton, this, &DialogChange::SlotUpDateButton);
    connect(hub, &PostMsg::SigEnterKey, this, &DialogChange::SlotEnterKey);

    // Repair is offered only when the registry holds a non-empty UpdateFailInfo value.
    ui->Repair->hide();
    const QString failInfo =
        platform::registry::value(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo")).toString();
    if (!failInfo.isEmpty())
        ui->Repair->show();

    ConfiguredDeviceTotal = ConfigIni::Instance()->DeviceTotal();

    connect(hub, &PostMsg::SigAllLanguage, this, &DialogChange::SlotAllLanguage);
    // Applies the current language at once, so NoDeviceText is seeded here: from the table, or
    // from label_2's form text if the table has none.
    SlotAllLanguage(CurrentLanguage);

    // The update notice panel starts hidden; applyNoticeSkin styles it later.
    ui->FindVer->hide();

    // Called last, once the texts and the Repair state are in place.
    StartUsbChanged(OnDeviceChoiceHotPlug, 600);
}

DialogChange::~DialogChange()
{
    // A later page may have taken the pointer over; it is left alone then.
    if (DeviceChoicePage == this)
        DeviceChoicePage = nullptr;
    // The tiles die with the page; the lists must not keep them.
    TileButtons.clear();
    TileTipWidgets.clear();
    TileLinkLabels.clear();
    TileRateBadges.clear();
    delete ui;
}

void DialogChange::applySkin()
{
    // Colours are read from the option settings once and reused in the sheets below.
    const QString& p = DeviceChoicePicturePath;
    const QString textColour = OptionColour(QStringLiteral("ComboxTextColor"));
    const QString selectColour = OptionColour(QStringLiteral("ComboxSelectColor"));
    const QString backColour = OptionColour(QStringLiteral("ComboxBackGroundColor"));

    // The background is stored with its 48-pixel header and left column and its 2-pixel right and bottom
    // edges at full size and its gradient middle reduced: cut at those edges, the middle is stretched.
    ui->frameChange->setStyleSheet(QStringLiteral("#frameChange{border-image: ") +
                                   StyleUrl(p + QStringLiteral("MainBack.png")) +
                                   QStringLiteral(" 48 2 2 48 stretch stretch;"
                                                  "border-width: 48px 2px 2px 48px;}"));
    ui->CloseButton->setStyleSheet(PictureButtonStyle(p, QStringLiteral("Close")));
    ui->MinButton->setStyleSheet(PictureButtonStyle(p, QStringLiteral("Min")));
    ui->Repair->setStyleSheet(QStringLiteral("#Repair{border:0px;background-image: ") +
                              StyleUrl(p + QStringLiteral("Repair.png")) +
                              QStringLiteral(";background-position:center;background-repeat:no-repeat;}"));
    ui->RightButton->setStyleSheet(QStringLiteral("QToolButton{border:0px;border-image: ") +
                                   StyleUrl(p + QStringLiteral("Right.png")) +
                                   QStringLiteral(";}QToolButton:hover{border-image: ") +
                                   StyleUrl(p + QStringLiteral("RightClick.png")) + QStringLiteral(";}"));
    ui->LeftButton->setStyleSheet(QStringLiteral("QToolButton{border:0px;border-image: ") +
                                  StyleUrl(p + QStringLiteral("Left.png")) +
                                  QStringLiteral(";}QToolButton:hover{border-image: ") +
                                  StyleUrl(p + QStringLiteral("LeftClick.png")) + QStringLiteral(";}"));
    ui->comboBox->setStyleSheet(
        QStringLiteral("QComboBox{border:1px solid gray;color: rgb(") + textColour +
        QStringLiteral(");border-image: ") + StyleUrl(p + QStringLiteral("ComboboxBack.png")) +
        QStringLiteral(";}"
                       "QComboBox::drop-down{border-radius:5px;background: rgb(") +
        backColour + QStringLiteral(");}QComboBox::down-arrow{image: ") + StyleUrl(p + QStringLiteral("Menu.png")) +
        QStringLiteral(";position:relative;right:8px;}QComboBox::down-arrow:on{image: ") +
        StyleUrl(p + QStringLiteral("MenuClicked.png")) +
        QStringLiteral(";}"
                       "QComboBox QAbstractItemView{outline:0px;border:1px solid gray;color: rgb(") +
        textColour + QStringLiteral(");selection-background-color: rgb(") + selectColour +
        QStringLiteral(");}QComboBox QAbstractItemView::item{height:25px;}"));

    // Made without a parent and handed to SetListOnFirstOpen together with the list's background
    // picture.
    auto* view = new QListView();
    view->setStyleSheet(QStringLiteral("QListView::item:selected,QListView::item:hover{background-color: rgb(") +
                        selectColour + QStringLiteral(");}"));
    // At most five languages show before the list scrolls.
    ui->comboBox->setMaxVisibleItems(5);
    // Laid out, the list shapes every language's name and loads the Chinese fonts for them: that waits
    // until the list opens.
    ui->comboBox->SetListOnFirstOpen(view, p + QStringLiteral("ComboboxTextBack.png"));
}

// The update notice panel stays hidden at start: its pictures are decoded after the first paint.
void DialogChange::applyNoticeSkin()
{
    // The flag makes every call after the first do nothing.
    if (m_noticeSkinned)
        return;
    m_noticeSkinned = true;
    // Uses the warning dialog's pictures, so the panel matches that dialog.
    const QString w = WarningDialogPictureDir();
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    const QString buttonColour = OptionColour(QStringLiteral("ButtonColor"));
    ui->FindVerlaebl->setStyleSheet(QStringLiteral("color: rgb(") + labelColour + QStringLiteral(";);"));
    ui->NewHong->setStyleSheet(MessageButtonStyle(w, buttonColour));
    ui->CloseButton_2->setStyleSheet(MessageCloseStyle(w));
    ui->FindVer->setStyleSheet(QStringLiteral("#FindVer{border:0px;background-image: ") +
                               StyleUrl(w + QStringLiteral("BackGround.png")) +
                               QStringLiteral(";background-position:center;background-repeat:no-repeat;}"));
    ui->NoApear->setStyleSheet(QStringLiteral("QCheckBox{color: rgb(") + labelColour +
                               QStringLiteral(";);}QCheckBox::indicator:checked{image: ") +
                               StyleUrl(w + QStringLiteral("CheckBoxCheck.png")) +
                               QStringLiteral(";}QCheckBox::indicator:unchecked{image: ") +
                               StyleUrl(w + QStringLiteral("CheckBox.png")) + QStringLiteral(";}"));
}

// Queued by event() and run from the event loop once the first paint has been handled.
void DialogChange::finishAfterFirstPaint()
{
    applyNoticeSkin();
}

bool DialogChange::event(QEvent* event)
{
    // Only the first Paint queues the call; the flag never resets, so later paints add nothing.
    if (event->type() == QEvent::Paint && !m_afterFirstPaintQueued) {
        m_afterFirstPaintQueued = true;
        QTimer::singleShot(0, this, &DialogChange::finishAfterFirstPaint);
    }
    return QWidget::event(event);
}

void DialogChange::SlotAllLanguage(int index)
{
    // The label's own text is the fallback only while NoDeviceText is still empty; after that the
    // previous NoDeviceText wins.
    const QString current = ui->label_2->text();
    NoDeviceText = LanguageTextOr(DialogChangeTexts, index, 0, NoDeviceText.isEmpty() ? current : NoDeviceText);
    // label_2 shows NoDeviceText or RepairPendingText depending on whether Repair is visible, the
    // same rule SlotUpDateButton follows.
    if (!ui->Repair->isVisible())
        ui->label_2->setText(NoDeviceText);
    ui->label_3->setText(LanguageTextOr(DialogChangeTexts, index, 1, ui->label_3->text()));

    TileTipFirstLine = LanguageTextOr(DialogChangeTexts, index, 5, TileTipFirstLine);
    TileTipSecondLine = LanguageTextOr(DialogChangeTexts, index, 6, TileTipSecondLine);
    RepairPendingText = LanguageTextOr(DialogChangeTexts, index, 2, RepairPendingText);
    if (ui->Repair->isVisible())
        ui->label_2->setText(RepairPendingText);

    ui->FindVerlaebl->setText(LanguageTextOr(DialogChangeTexts, index, 3, ui->FindVerlaebl->text()));
    ui->NewHong->setText(LanguageTextOr(DialogChangeTexts, index, 4, ui->NewHong->text()));
    ui->NoApear->setText(LanguageTextOr(DialogChangeTexts, index, 7, ui->NoApear->text()));
    MouseIsNewText = LanguageTextOr(DialogChangeTexts, index, 8, MouseIsNewText);

    // Loops over a copy of the global list.
    const QList<QWidget*> tips = TileTipWidgets;
    for (QWidget* widget : tips) {
        // Every tile tip gets both lines joined by a newline and NoApear's font.
        widget->setToolTip(TileTipFirstLine + QLatin1Char('\n') + TileTipSecondLine);
        widget->setFont(ui->NoApear->font());
    }
}

void DialogChange::on_comboBox_activated(int index)
{
    // The returned flag says whether the choice was stored for the next start.
    const bool kept =
        MacroIni::Instance()->SetValue(QStringLiteral("Language"), QStringLiteral("Language"), QString::number(index));
    // The language changes for this session either way; the user learns that the next start forgets it.
    CurrentLanguage = index;
    PostMsg::GetInstance()->PostSigAllLanguage(index);
    PostMsg::GetInstance()->PostSigLanguageSameB(index);
    if (kept)
        return;
    UpDateWarning warning;
    // The settings page's LanguageFailed text in the new language, or empty when the table has
    // none.
    warning.SetMessage(LanguageTextOr(FormSettingTexts, index, LanguageFailedText, QString()));
    MoveOverOpener(&warning, this, QPoint(-20, 0));
    warning.exec();
}

void DialogChange::SlotSameLanguageA(int index)
{
    // With signals blocked, syncing the box to another page's choice emits nothing from it.
    ui->comboBox->blockSignals(true);
    ui->comboBox->setCurrentIndex(index);
    ui->comboBox->blockSignals(false);
}

void DialogChange::SlotUpDateButton(bool hide)
{
    // true hides Repair and restores the no-device text; false offers Repair and shows the
    // pending-repair text.
    if (hide) {
        ui->Repair->hide();
        ui->label_2->setText(NoDeviceText);
    } else {
        ui->Repair->show();
        ui->label_2->setText(RepairPendingText);
    }
}

void DialogChange::SlotEnterKey()
{
    // Enter closes the update notice first if it is open, otherwise opens repair if it is offered,
    // and otherwise does nothing.
    if (ui->FindVer->isVisible())
        ui->FindVer->hide();
    else if (ui->Repair->isVisible())
        on_Repair_clicked();
}

void DialogChange::on_MinButton_clicked()
{
    // This page posts 2 and 3, while the per-device window posts 0 and 1 for the same buttons.
    PostMsg::GetInstance()->PostSigChangeSize(2);
}

void DialogChange::on_CloseButton_clicked()
{
    PostMsg::GetInstance()->PostSigChangeSize(3);
}

void DialogChange::on_RightButton_clicked()
{
    // While the tiles are browsed, label_2 is hidden and label_3 shown.
    ui->label_2->hide();
    ui->label_3->show();
    const int pages = ui->stackedWidget->count();
    const int current = ui->stackedWidget->currentIndex();
    // At the second-to-last page the move reaches the last one, so Right hides and Left shows;
    // with three pages, current 1 goes to 2. No bound is checked: the arrows' visibility keeps the
    // index in range.
    if (current == pages - 2) {
        ui->LeftButton->show();
        ui->RightButton->hide();
    }
    ui->stackedWidget->setCurrentIndex(current + 1);
}

void DialogChange::on_LeftButton_clicked()
{
    ui->label_2->hide();
    ui->label_3->show();
    const int current = ui->stackedWidget->currentIndex();
    // From page 1 the move reaches page 0, so Left hides and Right shows.
    if (current == 1) {
        ui->LeftButton->hide();
        ui->RightButton->show();
    }
    ui->stackedWidget->setCurrentIndex(current - 1);
}

void DialogChange::on_Repair_clicked()
{
    // The repair dialog belongs to the settings page. Without the top-level window (this page alone)
    // there may be none; the check alone is asked for.
    EnsureDeviceWindow();
    // RepairDialog can still be null after EnsureDeviceWindow; then only the check signal goes
    // out.
    if (RepairDialog) {
        MoveOverOpener(RepairDialog, this);
        // Reset and made modal before the check is requested, and shown only after it is posted.
        RepairDialog->ResetUpgradeState();
        RepairDialog->setModal(true);
    }
    PostMsg::GetInstance()->PostSigRepairCheckUpdate();
    if (RepairDialog)
        RepairDialog->show();
}

void DialogChange::on_CloseButton_2_clicked()
{
    // Both buttons only close the panel.
    ui->FindVer->hide();
}

void DialogChange::on_NewHong_clicked()
{
    ui->FindVer->hide();
}

void DialogChange::on_NoApear_clicked(bool checked)
{
    // A stored value ends here; otherwise the box is put back and a warning is shown.
    if (MacroIni::Instance()->SetValue(QStringLiteral("FindNew"), QStringLiteral("IsShow"),
                                       checked ? QStringLiteral("1") : QStringLiteral("0")))
        return;
    // The box shows what is kept.
    {
        // The blocker stops setChecked from emitting the box's signals while it is put back.
        const QSignalBlocker blocker(ui->NoApear);
        ui->NoApear->setChecked(!checked);
    }
    UpDateWarning warning;
    warning.SetMessage(LanguageTextOr(DialogChangeTexts, CurrentLanguage, NoApearFailedText, QString()));
    MoveOverOpener(&warning, this, QPoint(-20, 0));
    warning.exec();
}

void DialogChange::changeEvent(QEvent* event)
{
    // Only language changes are handled; every other change event is dropped.
    if (event->type() != QEvent::LanguageChange)
        return;
    // Retranslation and the reset to item 0 both run with signals blocked, so no language handler
    // fires.
    ui->comboBox->blockSignals(true);
    ui->retranslateUi(this);
    ui->comboBox->setCurrentIndex(0);
    ui->comboBox->blockSignals(false);
}

void DialogChange::pairDevice(const DeviceAllInfo& entry)
{
    // The shared pairing flag and entry are set before the Match dialog runs modally.
    PairSelectedDevice = true;
    SelectedDevice = entry;
    Match match;
    match.PreparePairing();
    MoveOverOpener(&match, this);
    match.exec();
}

DialogChange::PairingCheck DialogChange::CheckPairingBeforeStart(const DeviceAllInfo& entry)
{
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ModelGroup(entry.driveIndex);
    // The mouse version last recorded in the registry for this model.
    const QString mouseVersion =
        platform::registry::value(platform::registry::mouseDriveTestKey(), MouseVersionValueName(entry.driveIndex))
            .toString();

    // No mouse of this model was ever connected: nothing to compare, pair at once.
    if (mouseVersion.isEmpty()) {
        pairDevice(entry);
        return PairingCheck::Handled;
    }

    const int cid = config->GetValue(option, QStringLiteral("CID")).toInt();
    const int mid = config->GetValue(group, QStringLiteral("MID")).toInt();
    // Both checks pass the CID and the low byte of the MID.
    const bool mouseImageDiffers = FindFirmwareImage(
        MouseImageKind, mouseVersion, config->GetValue(group, QStringLiteral("MM")), cid, uint8_t(mid & 0xFF));
    bool receiverImageDiffers = false;
    // An empty key skips the receiver check, leaving it false; key "DM" is checked even when its
    // name is empty.
    const QString key = ReceiverImageKeyOfClass(ReceiverClassOf(entry.receiverType));
    if (!key.isEmpty()) {
        const QString name = config->GetValue(group, key);
        if (key == QLatin1String("DM") || !name.isEmpty())
            receiverImageDiffers = FindRepairImage(ReceiverImageKind, entry.usbVersion, name, cid, uint8_t(mid & 0xFF));
    }

    // Only the receiver differs: GoOn lets the caller go on normally.
    if (receiverImageDiffers && !mouseImageDiffers)
        return PairingCheck::GoOn;

    // Only the mouse differs: a warning is shown and no pairing runs.
    if (!receiverImageDiffers && mouseImageDiffers) {
        UpDateWarning warning;
        warning.SetMessage(WiredModeText);
        MoveOverOpener(&warning, this, QPoint(-20, 0));
        warning.exec();
        return PairingCheck::Handled;
    }

    // Both or neither differ: the user is asked, and pairing runs only after a yes.
    bool confirmed = false;
    {
        // Scoped, so the question dialog is gone before the pairing dialog opens.
        RePair question;
        MoveOverOpener(&question, this);
        question.exec();
        confirmed = question.confirmed;
    }
    if (confirmed)
        pairDevice(entry);
    return PairingCheck::Handled;
}

void DialogChange::slotButtonClicked()
{
    // However the tile was activated (mouse, keyboard, click() with no input event at all), every signal
    // below goes to pages and a Worker that must already be there.
    EnsureDeviceWindow();
    PostMsg* hub = PostMsg::GetInstance();
    hub->PostSigSetver(6);

    const QObject* tile = sender();
    // The tile's number comes from its object name; without a sender, or with an unknown number,
    // the index is -1 and the click is dropped.
    const int index = tile ? TileNumberOf(tile->objectName()) : -1;
    if (index < 0 || index >= DeviceChoiceList.size())
        return;
    // A copy: a rebuild inside one of the dialogs below replaces the list.
    const DeviceAllInfo entry = DeviceChoiceList.at(index);
    const QString group = ModelGroup(entry.driveIndex);

    const int mid = ConfigIni::Instance()->GetValue(group, QStringLiteral("MID")).toInt();
    // MID 1 posts mouse index 0 and MID 2 posts 1; any other MID posts nothing.
    if (mid == 1)
        hub->PostSigMouseIndex(0);
    else if (mid == 2)
        hub->PostSigMouseIndex(1);

    // With exactly two entries of the same CID and MID, the clicked one offline and the other
    // online triggers the pairing check. Clicking entry 0 needs entry 0 offline and then entry 1
    // online. A GoOn result falls through to the normal open below.
    if (DeviceChoiceList.size() == 2) {
        const DeviceAllInfo first = DeviceChoiceList.at(0);
        const DeviceAllInfo second = DeviceChoiceList.at(1);
        const DeviceAllInfo& other = index == 0 ? second : first;
        if (entry.cid == other.cid && entry.mid == other.mid) {
            // The clicked entry must be offline and the other online; entry 1 is asked only when entry 0 fits.
            const bool firstOnline = UsbFinderC_GetDeviceOnLine(DevicePathBytes(first.devicePath).constData());
            if (firstOnline == (index != 0)) {
                const bool secondOnline = UsbFinderC_GetDeviceOnLine(DevicePathBytes(second.devicePath).constData());
                if (secondOnline == (index != 1) && CheckPairingBeforeStart(entry) == PairingCheck::Handled)
                    return;
            }
        }
    }

    // A wired entry of an unlisted model is dropped without any dialog.
    if (entry.driveIndex == ConfiguredDeviceTotal) {
        // A model Config.ini does not list cannot be opened; its receiver can only be paired.
        if (!entry.wired)
            CheckPairingBeforeStart(entry);
        return;
    }

    // The selection is posted before the label and page-change signals that follow it.
    hub->PostSigSelectMouseInfo(entry);

    const int rateClass = ReceiverClassOf(entry.receiverType);
    QString flag;
    // Without a bin folder, ReceiverUpdateAvailable keeps its old value and the flag stays empty.
    if (QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/bin"))) {
        ReceiverUpdateAvailable = IsFirmwareUpdateAvailable(ReceiverImageKind, entry.usbVersion, rateClass);
        if (ReceiverUpdateAvailable)
            flag = QStringLiteral("true");
    }
    hub->PostSigLabelTextB(entry.usbVersion, flag);
    hub->PostSigChangeMainDialog(1);

    // The per-device window's hot-plug callback has just found the device again; give the device a moment
    // before the connection pass opens it.
    QThread::msleep(timing::DeviceSettle.ms());

    // The flags are set before the Worker starts; with no WorkerInstance they are only set.
    WorkerRunRequested = true;
    ConnectionActive = 1;
    if (WorkerInstance)
        WorkerInstance->start(QThread::InheritPriority);
}
