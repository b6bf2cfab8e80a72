/*
 * Runs the sensor page. The constructor reads the saved level count and the feature texts, applies
 * the language texts before the skin, then subscribes to the message hub. Device data arrives
 * mostly through blocking queued connections and goes to refresh. refresh rebuilds every control
 * from a FlashDataMap while SensorPageRefreshing is set, so the list handlers, which check that
 * flag, write nothing back. Edits run the other way: each own-control handler writes one field
 * through the image setters, and only while DeviceSyncEnabled is set. Row 2 of the sensor mode
 * list is the corded mode; it is forced on a wired link, or on a fast receiver at a high rate, and
 * is never written.
 */
#include "pages/sensor/Sensor.h"
#include "ui_Sensor.h"

#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/Product.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/SensorHeader.h"
#include "pages/sensor/DpiCodec.h"
#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/StyleUrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QSaveFile>
#include <QToolButton>
#include <functional>

namespace {

// reportRateCode by rate button row, 125 Hz to 8000 Hz.
const int RateCodes[7] = {0x08, 0x04, 0x02, 0x01, 0x10, 0x20, 0x40};
// fullPerformanceTime (10 s units) by duration row; the list shows the first six.
const int Durations[10] = {3, 6, 12, 30, 60, 90, 150, 180, 210, 240};
// dpiLightBrightness by brightness step 1 to 10.
const int Brightness[10] = {16, 30, 60, 90, 128, 150, 180, 210, 230, 255};

// Returns the row of a rate code, e.g. 0x01 gives row 3. It returns -1 for a code missing from the
// table, and callers treat that as no change.
int rateIndexOf(int code)
{
    for (int i = 0; i < 7; ++i) {
        if (RateCodes[i] == code)
            return i;
    }
    return -1;
}

// True for the codes of rows 4 to 6; a fast receiver at one of these locks the sensor mode to its
// corded row.
bool highRate(int code)
{
    return code == 0x10 || code == 0x20 || code == 0x40;
}

// The report-rate frame's class of a receiver type; -1 for types it has no class for.
int receiverClassOf(int receiverType)
{
    // Types 0 and 2 share class 0, and types 3 and 5 share class 3. For example, type 5 gives 3,
    // while type 6 gives -1, which leaves the frame's class unchanged.
    switch (receiverType) {
    case 0:
    case 2:
        return 0;
    case 1:
        return 1;
    case 4:
        return 2;
    case 3:
    case 5:
        return 3;
    default:
        return -1;
    }
}

// Receiver types 1, 4 and 5: on these, a high rate locks the sensor mode list.
bool fastReceiver(int receiverType)
{
    return receiverType == 1 || receiverType == 4 || receiverType == 5;
}

// Each channel becomes two lower-case hex digits, zero padded: red 255, green 0, blue 16 give
// "#ff0010".
QString hexColour(const DpiLevelRecord& record)
{
    return QStringLiteral("#%1%2%3")
        .arg(record.red, 2, 16, QLatin1Char('0'))
        .arg(record.green, 2, 16, QLatin1Char('0'))
        .arg(record.blue, 2, 16, QLatin1Char('0'));
}

} // namespace

Sensor::Sensor(QWidget* parent) : QWidget(parent), ui(new Ui::Sensor)
{
    ui->setupUi(this);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Sensor"));
    // One empty text per feature before parsing, so every feature index used with at() below has
    // an entry.
    for (int i = 0; i < SensorFeatureCount; ++i)
        SensorFeatureLists.append(QString());

    // Products without the extras hide those controls outright. The others hide only frame_3, the
    // motion sync switch, which refresh also keeps hidden.
    if (!CurrentProduct().sensorPageShowsExtras) {
        for (QWidget* widget : QList<QWidget*>{ui->frame, ui->frame_4, ui->frame_3, ui->frameLOD, ui->ModelChoose,
                                               ui->label_11, ui->frameEffect, ui->Performance, ui->PerformanceOpen,
                                               ui->label_5, ui->TitleButton_3, ui->TitleButton_4})
            widget->hide();
    } else {
        ui->frame_3->hide();
    }
    // Each product sets the horizontal place of the full performance box and its duration list;
    // the form's heights stay.
    ui->Performance->move(CurrentProduct().performanceX, ui->Performance->y());
    ui->PerformanceOpen->move(CurrentProduct().performanceX, ui->PerformanceOpen->y());

    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Sensor/");
    SensorPageFolder = platform::userFolder() + QStringLiteral("/usersetting/SensorPage");
    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigHideModel, this, &Sensor::SlotHideModel);
    // The folder is made before Level.ini is read; a missing file reads as one level.
    QDir().mkpath(SensorPageFolder);
    readLevelIni();
    ParseSensorHeader(&SensorFeatureLists);
    // Texts before the skin: styling lays out the idle-time list, and the form's own entries are Chinese.
    SlotAllLanguage(CurrentLanguage);
    applySkin();
    // Taken after applySkin, because applySkin gives the list a new QListView, and setView
    // discards the view a pointer taken earlier would refer to.
    ModelChooseView = qobject_cast<QListView*>(ui->ModelChoose->view());

    // The emitting thread waits until the slot has run, so the page holds the new data when emit
    // returns. This needs the hub to emit from a thread other than the page's.
    connect(hub, &PostMsg::SigUpDataLightSensor, this, &Sensor::SlotUpDataSenSorUISensor, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigFormReset, this, &Sensor::SlotFormReset, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigUpDataReportRate, this, &Sensor::SlotUpDataReportRate, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigUpDataDPI, this, &Sensor::SlotUpDataDPI, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigUpDataDPILed, this, &Sensor::SlotUpDataDPILed, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigUpDataSensorUIB, this, &Sensor::SlotUpDataSenSorUIB);
    connect(hub, &PostMsg::SigAllLanguage, this, &Sensor::SlotAllLanguage);
}

Sensor::~Sensor()
{
    delete ui;
}

void Sensor::readLevelIni()
{
    QFile file(SensorPageFolder + QStringLiteral("/Level.ini"));
    QString line;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        line = QString::fromUtf8(file.readLine()).trimmed();
    // Only the first line counts. A missing or empty file gives 1, and text that is not a number
    // gives 0 from toInt.
    ui->frameDpi->SetLevelCount(line.isEmpty() ? 1 : line.toInt());
}

bool Sensor::WriteLevelIni(int count)
{
    QSaveFile file(SensorPageFolder + QStringLiteral("/Level.ini"));
    const QByteArray text = QByteArray::number(count);
    // An uncommitted QSaveFile discards its temporary file, so returning here leaves the old
    // Level.ini as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    return platform::commitSaveFile(file);
}

void Sensor::SetButtonIcon(QToolButton* button, const QString& picture)
{
    // The icon takes the button's size at this moment; a later resize does not rescale it.
    button->setIconSize(button->size());
    button->setIcon(QIcon(picture));
}

void Sensor::applySkin()
{
    // Each option colour is placed between "rgb(" and ")" in the sheets below.
    const QString comboText = OptionColour(QStringLiteral("ComboxTextColor"));
    const QString comboSelect = OptionColour(QStringLiteral("ComboxSelectColor"));
    const QString comboBack = OptionColour(QStringLiteral("ComboxBackGroundColor"));
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    // A disabled combo shows black text, which is how the locked corded mode appears.
    const QString comboSheet =
        QStringLiteral("QComboBox{color: rgb(") + comboText + QStringLiteral("); border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("ComboboxBack.png")) +
        QStringLiteral(";}QComboBox:disabled{color: black;}QComboBox::drop-down:button{border-"
                       "radius:5px; background:rgb(") +
        comboBack + QStringLiteral(");}QComboBox::down-arrow{image: ") +
        StyleUrl(pictureDir + QStringLiteral("Menu.png")) +
        QStringLiteral("; right: 8px;}QComboBox::down-arrow:on{image: ") +
        StyleUrl(pictureDir + QStringLiteral("MenuClicked.png")) +
        QStringLiteral(";}QComboBox QAbstractItemView::item{height:25px;}QComboBox "
                       "QAbstractItemView{outline: 0px; border: 1px solid gray; color: rgb(") +
        comboText + QStringLiteral("); selection-background-color: rgb(") + comboSelect + QStringLiteral(");}");
    const QString viewSheet = QStringLiteral("QListView::item:selected{background-color: rgb(") + comboSelect +
                              QStringLiteral(");}QListView::item:hover{background-color: rgb(") + comboSelect +
                              QStringLiteral(");}");
    for (MyConmboBox* combo : {ui->ModelChoose, ui->PerformanceOpen}) {
        combo->setStyleSheet(comboSheet);
        // The combo takes ownership of its new view, which carries the selected and hover colours.
        auto* view = new QListView(combo);
        view->setStyleSheet(viewSheet);
        combo->setView(view);
        combo->SetListBackgroundOnOpen(pictureDir + QStringLiteral("ComboboxTextBack.png"));
    }
    ui->PerformanceOpen->setMaxVisibleItems(5);

    const QString labelSheet = QStringLiteral("QLabel{color: rgb(") + labelColour + QStringLiteral(");}");
    ui->label_5->setStyleSheet(labelSheet);
    ui->label_11->setStyleSheet(labelSheet);
    ui->Performance->setStyleSheet(QStringLiteral("QCheckBox{color: rgb(") + labelColour +
                                   QStringLiteral(");}QCheckBox::indicator:checked{image: ") +
                                   StyleUrl(pictureDir + QStringLiteral("CheckBoxChecked.png")) +
                                   QStringLiteral(";}QCheckBox::indicator:unchecked{image: ") +
                                   StyleUrl(pictureDir + QStringLiteral("CheckBox.png")) + QStringLiteral(";}"));
    for (QToolButton* button : {ui->TitleButton, ui->TitleButton_2, ui->TitleButton_3, ui->TitleButton_4})
        button->setStyleSheet(QLatin1Char('#') + button->objectName() + QStringLiteral("{border-image: ") +
                              StyleUrl(pictureDir + QStringLiteral("Title.png")) + QStringLiteral(";}"));
}

// --- Sensor mode list

void Sensor::unlockSensorMode(int mode)
{
    // The index is set first and the corded row is hidden after. The index handler ignores row 2
    // and any change during a refresh or while sync is off.
    ui->ModelChoose->setEnabled(true);
    ui->ModelChoose->setCurrentIndex(mode);
    if (ModelChooseView)
        ModelChooseView->setRowHidden(2, true);
}

void Sensor::lockSensorModeCorded()
{
    // The corded row must be visible to be selected. Disabling the list then stops any other
    // choice, and selecting row 2 writes nothing.
    if (ModelChooseView)
        ModelChooseView->setRowHidden(2, false);
    ui->ModelChoose->setCurrentIndex(2);
    ui->ModelChoose->setEnabled(false);
}

// --- Device data

void Sensor::SlotUpDataSenSorUISensor(FlashDataMap image)
{
    refresh(image, true);
}

void Sensor::SlotUpDataSenSorUIB(FlashDataMap image)
{
    refresh(image, false);
}

// Only the refresh from the device tells the wait dialog that the page has caught up; an import fills
// the page without it.
void Sensor::refresh(const FlashDataMap& image, bool fromDevice)
{
    // SlotFormReset disables the page, so every refresh enables it again.
    setEnabled(true);
    ui->frameDpi->ClearCountItems();
    // The slider signals stay blocked until the end, so placing levels and values here is not
    // taken as user edits.
    ui->frameDpi->BlockSliderSignals(true);
    ui->frameDpi->SetSliderEnabled(true);
    ui->frameEffect->SetSlidersEnabled(true);
    if (fromDevice)
        SensorPageUpdated = false;
    SensorPageRefreshing = true;

    const DeviceAllInfo device = GetCurrentDevice();
    const QString group = CurrentDriveGroup();
    ConfigIni* config = ConfigIni::Instance();

    ui->frameDpi->SetLevelCount(image.dpiLevelCount);
    ui->frameDpi->SetCurrentLevel(image.currentDpiLevel);

    const int rateIndex = rateIndexOf(image.reportRateCode);
    if (rateIndex >= 0)
        ui->frameRate->SetRateIndex(rateIndex);
    // On a wired link, codes 0x10 and 0x20 show row 3 instead of rows 4 and 5, while 0x40 keeps
    // row 6.
    if (device.wired && (image.reportRateCode == 0x10 || image.reportRateCode == 0x20))
        ui->frameRate->SetRateIndex(3);

    SensorName = config->GetValue(group, QStringLiteral("Sensor"));
    if (SensorName == QLatin1String("3950"))
        ui->frameLOD->AddShortDistance();
    else
        ui->frameLOD->RemoveShortDistance();

    // Not listed: the list is disabled and its index stays. Wired, or a fast receiver at a high
    // rate: the corded row is shown, selected and locked. Otherwise the stored mode is shown with
    // row 2 hidden.
    if (!SensorListed(SensorFeatureLists.at(FeatureSensorModeSel))) {
        ui->ModelChoose->setEnabled(false);
    } else if (device.wired || (fastReceiver(device.receiverType) && highRate(image.reportRateCode))) {
        if (ModelChooseView)
            ModelChooseView->setRowHidden(2, false);
        ui->ModelChoose->setCurrentIndex(2);
        ui->ModelChoose->setEnabled(false);
    } else {
        unlockSensorMode(image.sensorMode);
    }

    // List rows start one below liftOffCode: code 1 shows row 0.
    ui->frameLOD->SetDistance(image.liftOffCode - 1);

    ui->Performance->setChecked(image.fullPerformance != 0);
    ui->PerformanceOpen->setEnabled(image.fullPerformance != 0);
    // Only the first six durations are rows. A time among the rest, e.g. 150, leaves the list
    // where it was.
    for (int row = 0; row < 6; ++row) {
        if (Durations[row] == image.fullPerformanceTime) {
            ui->PerformanceOpen->setCurrentIndex(row);
            break;
        }
    }

    ui->frame->SetChecked(image.rippleControl != 0);
    ui->frame_4->SetChecked(image.straightLine != 0);
    ui->frame_3->SetChecked(image.motionSync != 0);

    showDpiLight(image.dpiLed);

    // DPIMaxGrade sets how many counts the list offers. Count signals are blocked, so inserting
    // entries does not act as a choice.
    const int grades = config->GetValue(group, QStringLiteral("DPIMaxGrade")).toInt();
    ui->frameDpi->BlockCountSignals(true);
    for (int i = 0; i < grades; ++i) {
        // The image holds eight levels; the list may offer more counts than that.
        if (i < 8)
            ui->frameDpi->SetLevelColor(i, hexColour(image.dpiLevels[i]));
        ui->frameDpi->InsertCountItem(i, QString::number(i + 1));
    }
    ui->frameDpi->BlockCountSignals(false);
    ui->frameDpi->MarkColorBar(image.currentDpiLevel);

    // An XIn1 value of 2 picks the compact layout. It hides the wide-only widgets and moves the
    // light frame and its title 140 px up, from 456 to 316 and from 463 to 323.
    const int layout = config->GetValue(group, QStringLiteral("XIn1")).toInt();
    const bool compact = layout == 2;
    if (!CurrentProduct().sensorPageShowsExtras) {
        for (QWidget* widget : QList<QWidget*>{ui->TitleButton_4, ui->label_5, ui->label_11, ui->ModelChoose,
                                               ui->frameLOD, ui->PerformanceOpen, ui->frame, ui->frame_4, ui->frame_3})
            widget->hide();
        if (compact)
            ui->Performance->hide();
    } else {
        const QList<QWidget*> wide{ui->TitleButton_4, ui->label_5,         ui->label_11, ui->ModelChoose, ui->frameLOD,
                                   ui->Performance,   ui->PerformanceOpen, ui->frame,    ui->frame_4};
        for (QWidget* widget : wide)
            widget->setVisible(!compact);
        ui->frame_3->hide();
    }
    ui->frameEffect->move(80, compact ? 316 : 456);
    ui->TitleButton_3->move(40, compact ? 323 : 463);

    // The range is set before any level value goes on the slider below, so that value is not
    // clamped to an old range.
    ParseDpiRange(config->GetList(group, QStringLiteral("DPIRange")), &DpiSliderMinText, &DpiSliderMaxText);
    CheckDpiCodeTable();
    ui->frameDpi->SetSliderMaximum(DpiSliderMaxText.toInt());
    ui->frameDpi->SetSliderMinimum(DpiSliderMinText.toInt());

    // Levels beyond the eighth have no record in the image.
    for (int level = 0; level < qMin(grades, 8); ++level) {
        const DpiLevelRecord& record = image.dpiLevels[level];
        const int dpi = DecodeDpiLevel(record.dpiCode, record.dpiFlags);
        ui->frameDpi->SetLevelText(level, QString::number(dpi));
        if (level == image.currentDpiLevel) {
            ui->frameDpi->SetSliderValue(dpi);
            ui->frameDpi->SetSpinValue(dpi);
        }
    }

    // A count of 4 shows levels up to index 3 and selects count row 3. A current level of 0 moves
    // the marker to 1 and selects level 0.
    ui->frameDpi->ShowLevels(image.dpiLevelCount - 1);
    ui->frameDpi->SetCountIndex(image.dpiLevelCount - 1);
    ui->frameDpi->MoveMarker(image.currentDpiLevel + 1);
    ui->frameDpi->SelectLevel(image.currentDpiLevel);

    // An unknown receiver type leaves the rate frame's class as it was.
    const int receiverClass = receiverClassOf(device.receiverType);
    if (receiverClass >= 0)
        ui->frameRate->SetReceiverClass(receiverClass);

    // The lift-off list works only for a sensor listed for LOD calibration. The ripple and
    // straight-line switches show only when listed, and motion sync stays hidden in every case.
    const bool lodListed = SensorListed(SensorFeatureLists.at(FeatureLodCal));
    ui->frameLOD->SetListEnabled(lodListed);
    if (!CurrentProduct().sensorPageShowsExtras) {
        ui->frame->hide();
        ui->frame_4->hide();
        ui->frame_3->hide();
    } else {
        ui->frame->setVisible(SensorListed(SensorFeatureLists.at(FeatureRipple)));
        ui->frame_4->setVisible(SensorListed(SensorFeatureLists.at(FeatureFixLine)));
        ui->frame_3->hide();
    }
    ui->frameLOD->SetListEnabled(lodListed);

    // Signals and flags are restored only after every control holds the new values.
    ui->frameDpi->BlockSliderSignals(false);
    SensorPageRefreshing = false;
    if (fromDevice)
        SensorPageUpdated = true;
}

void Sensor::showDpiLight(const DpiLedBlock& led)
{
    // With the light off, mode 0 is shown, and modes 1 and 2 show as they are. Any other mode with
    // the light on leaves the frame's mode unchanged.
    if (led.dpiLightEnabled == 0)
        ui->frameEffect->SetMode(0);
    else if (led.dpiLightMode == 1 || led.dpiLightMode == 2)
        ui->frameEffect->SetMode(led.dpiLightMode);
    ui->frameEffect->SetSpeed(led.dpiLightSpeed);
    // A brightness found in the table maps back to its step, so 128 gives step 5. Any other value,
    // e.g. 100, is passed on unchanged as the step.
    int step = led.dpiLightBrightness;
    for (int i = 0; i < 10; ++i) {
        if (Brightness[i] == led.dpiLightBrightness) {
            step = i + 1;
            break;
        }
    }
    ui->frameEffect->SetBrightness(step);
}

void Sensor::SlotUpDataReportRate(int code)
{
    // An unknown code changes nothing.
    const int index = rateIndexOf(code);
    if (index < 0)
        return;
    ui->frameRate->SetRateIndex(index);
    // The mode lock follows the rate only for a listed sensor on a wireless link. High rates lock
    // the corded row; other rates restore the mode held in the current image.
    if (!SensorListed(SensorFeatureLists.at(FeatureSensorModeSel)) || GetCurrentDevice().wired)
        return;
    if (highRate(code))
        lockSensorModeCorded();
    else
        unlockSensorMode(CopyCurrentImage().sensorMode);
}

void Sensor::SlotHideModel(int highRateInUse)
{
    const DeviceAllInfo device = GetCurrentDevice();
    const bool listed = SensorListed(SensorFeatureLists.at(FeatureSensorModeSel));
    // A value of 0 gives a listed wireless sensor its mode list back. A value of 1 locks the list,
    // but only on a fast receiver. Any other value does nothing.
    if (highRateInUse == 0 && !device.wired && listed)
        unlockSensorMode(CopyCurrentImage().sensorMode);
    else if (highRateInUse == 1 && fastReceiver(device.receiverType) && listed)
        lockSensorModeCorded();
}

void Sensor::SlotUpDataDPI(int level)
{
    // Sync is off while the level is shown, so handlers that check DeviceSyncEnabled send nothing
    // back.
    DeviceSyncEnabled = false;
    ui->frameDpi->MoveMarker(level + 1);
    // The marker moves for any level, but only levels 0 to 7, the eight in the image, are
    // selected.
    if (level >= 0 && level <= 7) {
        ui->frameDpi->SelectLevel(level);
        ui->frameDpi->SetCurrentLevel(level);
    }
    DeviceSyncEnabled = true;
}

void Sensor::SlotUpDataDPILed(FlashDataMap image)
{
    showDpiLight(image.dpiLed);
}

// A mouse the program has never read (asleep, nothing cached): the page shows none of its values and
// takes no edit until the mouse's own configuration fills it.
void Sensor::SlotFormReset()
{
    // The flag keeps the index changes to -1 below from turning into writes, and the list handlers
    // also skip -1.
    SensorPageRefreshing = true;
    setEnabled(false);
    ui->frameDpi->ShowNoLevels();
    ui->frameRate->ClearRate();
    ui->frameLOD->ClearDistance();
    ui->frameEffect->ClearMode();
    ui->ModelChoose->setCurrentIndex(-1);
    ui->Performance->setChecked(false);
    ui->PerformanceOpen->setCurrentIndex(-1);
    ui->frame->SetChecked(false);
    ui->frame_3->SetChecked(false);
    ui->frame_4->SetChecked(false);
    // Which rates the receiver offers is known from the receiver itself.
    const int receiverClass = receiverClassOf(GetCurrentDevice().receiverType);
    if (receiverClass >= 0)
        ui->frameRate->SetReceiverClass(receiverClass);
    SensorPageRefreshing = false;
}

// --- Own controls

void Sensor::on_ModelChoose_currentIndexChanged(int index)
{
    // "Corded" follows from the connection and the rate; it is never stored.
    if (DeviceSyncEnabled && !SensorPageRefreshing && index != 2 && index >= 0)
        SetSensorMode(index);
}

// clicked fires only on a user's click, so setChecked in refresh and in reset writes nothing.
void Sensor::on_Performance_clicked(bool checked)
{
    if (DeviceSyncEnabled)
        SetFullPerformance(checked ? 1 : 0);
}

// toggled also fires on setChecked, so the duration list follows the box when device data arrives
// too.
void Sensor::on_Performance_toggled(bool checked)
{
    ui->PerformanceOpen->setEnabled(checked);
}

void Sensor::on_PerformanceOpen_currentIndexChanged(int index)
{
    // Index -1 from a reset sends nothing. The bound of 10 keeps Durations in range.
    if (DeviceSyncEnabled && !SensorPageRefreshing && index >= 0 && index < 10)
        SetFullPerformanceTime(Durations[index]);
}

// Empty: a lift-off list change writes nothing from here.
void Sensor::on_LOD_currentIndexChanged(int) {}

void Sensor::on_RippeControl_clicked(bool checked)
{
    if (DeviceSyncEnabled)
        SetRippleControl(checked ? 1 : 0);
}

void Sensor::on_StraightLine_clicked(bool checked)
{
    if (DeviceSyncEnabled)
        SetStraightLine(checked ? 1 : 0);
}

// These switch handlers write the same fields as the frames' own switch handlers.
void Sensor::on_MotionSync_clicked(bool checked)
{
    if (DeviceSyncEnabled)
        SetMotionSync(checked ? 1 : 0);
}

// These add and remove the short-distance lift-off entry that refresh otherwise sets from the
// sensor name.
void Sensor::on_pushButton_clicked()
{
    ui->frameLOD->AddShortDistance();
}

void Sensor::on_pushButton_2_clicked()
{
    ui->frameLOD->RemoveShortDistance();
}

// Every change event on the page, whatever its type, reapplies the rule that the duration list is
// usable only while full performance is checked.
void Sensor::changeEvent(QEvent*)
{
    ui->PerformanceOpen->setEnabled(ui->Performance->isChecked());
}

// --- Texts

void Sensor::SlotAllLanguage(int index)
{
    // A text the table lacks leaves the widget's text as it is.
    auto apply = [index](int position, const std::function<void(const QString&)>& set) {
        QString text;
        // LanguageText returns true and fills text only when the table holds an entry for this
        // language index and position.
        if (LanguageText(SensorTexts, index, position, &text))
            set(text);
    };
    apply(0, [this](const QString& t) { ui->frameDpi->SetTitle(t); });
    apply(1, [this](const QString& t) { ui->frameRate->SetTitle(t); });
    apply(2, [this](const QString& t) { ui->label_5->setText(t); });
    apply(3, [this](const QString& t) { ui->label_11->setText(t); });
    apply(4, [this](const QString& t) { ui->frameLOD->SetTitle(t); });
    apply(5, [this](const QString& t) { ui->Performance->setText(t); });
    apply(6, [this](const QString& t) { ui->frame->SetText(t); });
    apply(7, [this](const QString& t) { ui->frame_4->SetText(t); });
    apply(8, [this](const QString& t) { ui->frame_3->SetText(t); });
    // Positions 9 to 14 go to duration rows 0 to 5, and positions 16 to 18 go to the three
    // light-effect items.
    for (int row = 0; row < 6; ++row)
        apply(9 + row, [this, row](const QString& t) { ui->PerformanceOpen->setItemText(row, t); });
    apply(15, [this](const QString& t) { ui->frameEffect->SetTitle(t); });
    for (int row = 0; row < 3; ++row)
        apply(16 + row, [this, row](const QString& t) { ui->frameEffect->SetItemText(row, t); });
    apply(19, [this](const QString& t) { ui->frameEffect->SetSpeedLabel(t); });
    apply(20, [this](const QString& t) { ui->frameEffect->SetBrightnessLabel(t); });
    apply(21, [this](const QString& t) { ui->label_11->setToolTip(t); });
    apply(22, [this](const QString& t) { ui->frameLOD->SetToolTip(t); });
    apply(23, [this](const QString& t) { ui->Performance->setToolTip(t); });
    apply(24, [this](const QString& t) { ui->frame_3->SetToolTip(t); });
    apply(25, [this](const QString& t) { ui->frame_4->SetToolTip(t); });
    apply(26, [this](const QString& t) { ui->frame->SetToolTip(t); });
}
