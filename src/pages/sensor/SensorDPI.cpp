/*
 * Runs the single-slider DPI editor: eight level buttons with a colour bar under each, one slider
 * and spin box for the checked level, plus and minus buttons, a level-count list and a draggable
 * marker label. Checking a level button checks its bar, and the bar's toggle styles both, loads
 * the level's value into the slider and, when syncing, sets the device's DPI index. Slider changes
 * are snapped by SnapDpiToRanges, shown on the checked button and written with WriteDpiLevel
 * unless the slider is disarmed. Colours are kept as "r,g,b" texts in levelColours and sent
 * through SetDpiColor, and device writes need DeviceSyncEnabled and no page refresh.
 */
#include "pages/sensor/SensorDPI.h"
#include "ui_SensorDPI.h"

#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/Product.h"
#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/SensorHeader.h"
#include "pages/sensor/DpiCodec.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/StyleUrl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

// Resting x of the marker over each of the eight levels, about 91 px apart, which is the distance
// dropMarker moves it per level; all share MarkerY.
const int MarkerX[8] = {27, 118, 209, 300, 391, 483, 573, 664};
const int MarkerY = 154;
// Right end of the marker's travel for each count index (the last level shown).
const int MarkerLimit[7] = {69, 160, 251, 342, 433, 524, 612};

// A range of drop distances in x from the marker's base, low to high inclusive, that moves the
// marker by step levels; negative windows move it left, and a distance in a gap between windows
// moves it nowhere. Example: a drop 100 px right of the base falls in {1, 78, 129} and moves one
// level.
struct StepWindow
{
    int step;
    int low;
    int high;
};
// How far the marker must be dropped from the current level to move it by a number of levels.
const StepWindow StepWindows[] = {{1, 78, 129},     {2, 168, 214},    {3, 264, 317},    {4, 361, 389},
                                  {5, 443, 495},    {6, 538, 591},    {7, 623, 669},    {-1, -102, -51},
                                  {-2, -192, -144}, {-3, -284, -236}, {-4, -369, -327}, {-5, -465, -411},
                                  {-6, -556, -504}, {-7, -646, -599}};

// One row of DpiRangeStrings as numbers: DPI values from min to max, moved by step with the plus
// and minus buttons.
struct Range
{
    int min;
    int max;
    int step;
};

// The ranges as the range texts read now; none unless one to four ranges are set.
QVector<Range> currentRanges()
{
    QVector<Range> ranges;
    // With an empty list the plus and minus buttons find no range and set the slider to the value
    // it already has.
    if (DpiRangeCount < 1 || DpiRangeCount > 4)
        return ranges;
    // Each row holds min, max and step texts; a text that is not a number reads as 0 through
    // toInt.
    for (int r = 0; r < DpiRangeCount; ++r)
        ranges.append({DpiRangeStrings[r][0].toInt(), DpiRangeStrings[r][1].toInt(), DpiRangeStrings[r][2].toInt()});
    return ranges;
}

} // namespace

SensorDPI::SensorDPI(QWidget* parent) : DpiLevelEditor(parent), ui(new Ui::SensorDPI)
{
    ui->setupUi(this);
    takeCountList(ui->ChooseEvent, ui->label);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Sensor/");
    for (int level = 0; level < 8; ++level) {
        markerPositions[level] = QPoint(MarkerX[level], MarkerY);
        // Starting colours come from the current product until LoadProfileColors or SetLevelColor
        // replaces them.
        levelColours[level] = CurrentProduct().dpiColors.value(level);
    }
    buttonColourList = ConfigIni::Instance()->GetList(QStringLiteral("Option"), QStringLiteral("ButtonColor"));
    // Only the first three entries, joined as "r,g,b", colour the level buttons' text.
    buttonColour = QStringList(buttonColourList.mid(0, 3)).join(QLatin1Char(','));

    levelButtonGroup = new QButtonGroup(this);
    levelButtonGroup->setExclusive(true);
    colorBarGroup = new QButtonGroup(this);
    colorBarGroup->setExclusive(true);

    applySkin();

    // These widgets keep their space when hidden, so hiding them, as SetSpinVisible does, does not
    // shift the layout.
    for (QWidget* widget : QList<QWidget*>{ui->horizontalSliderC, ui->spinBoxA, ui->AddLevelA, ui->ReduceLevelA}) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
    for (int level = 0; level < 8; ++level) {
        QSizePolicy policy = levelButton(level)->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        levelButton(level)->setSizePolicy(policy);
        // The geometries recorded here are the unselected sizes that styleLevelButton and styleBar
        // grow from and return to.
        levelButtonRects[level] = levelButton(level)->geometry();
        colorBarRects[level] = colourBar(level)->geometry();
    }
    // Buttons go into the groups in level order, which SetColor and showColourDialog rely on when
    // they turn the checked bar back into a level index.
    for (int level = 0; level < 8; ++level) {
        levelButtonGroup->addButton(levelButton(level));
        colorBarGroup->addButton(colourBar(level));
    }
    // The marker follows the pointer only inside this rectangle; leaving it ends the drag through
    // dropMarker.
    dragArea = QRect(0, 0, 728, 194);
}

SensorDPI::~SensorDPI()
{
    delete ui;
}

// Reads the skin colours from the options and sets every fixed style sheet, each picture coming
// from pictureDir through StyleUrl; level buttons start with the small image.
void SensorDPI::applySkin()
{
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    const QString sliderColour = OptionColour(QStringLiteral("SliderColor"));
    const QString editColour = OptionColour(QStringLiteral("LinEditColorSecond"));

    ui->label->setStyleSheet(QStringLiteral("QLabel{color: rgb(") + labelColour + QStringLiteral(";);}"));
    // The marker label swaps its image on hover.
    ui->label_8->setStyleSheet(
        QStringLiteral(
            "#label_8{border:0px;background-position:center;background-repeat:no-repeat;background-image: ") +
        StyleUrl(pictureDir + QStringLiteral("Level.png")) +
        QStringLiteral(";}#label_8:hover{border:0px;background-position:center;background-"
                       "repeat:no-repeat;background-image: ") +
        StyleUrl(pictureDir + QStringLiteral("LevelHover.png")) + QStringLiteral(";}"));
    skinCountList(pictureDir);
    ui->horizontalSliderC->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { border-radius: 2px;  height: 5px;background:#ffffff}"
                       "QSlider:handle:horizontal{ border-radius: 2px;width:  6px;height: 18px;  margin-top: "
                       "-9px;margin-left: 0px; margin-bottom: -9px;margin-right: 0px; border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("HuaKuai.png")) +
        QStringLiteral(";} QSlider:sub-page:horizontal{border-radius: 2px;background-color: rgb(") + sliderColour +
        QStringLiteral(";);}QSlider:add-page:horizontal{border-radius: 2px;background-color: rgb(255, 255, 255);}"));
    ui->spinBoxA->setStyleSheet(QStringLiteral("QSpinBox{background-color: transparent;color: rgb(") + editColour +
                                QStringLiteral(";);border: 1px  solid gray;}QSpinBox:hover{background-color: "
                                               "transparent;color: rgb(") +
                                editColour + QStringLiteral(";);border: 1px  solid gray;}"));
    ui->ReduceLevelA->setStyleSheet(QStringLiteral("#ReduceLevelA{background-image: ") +
                                    StyleUrl(pictureDir + QStringLiteral("Reduce.png")) +
                                    QStringLiteral(";border:0px;background-position:center;background-"
                                                   "repeat:no-repeat;}"));
    ui->AddLevelA->setStyleSheet(QStringLiteral("#AddLevelA{background-image: ") +
                                 StyleUrl(pictureDir + QStringLiteral("Add.png")) +
                                 QStringLiteral(";border:0px;background-position:center;background-repeat:"
                                                "no-repeat;}"));
    for (int level = 0; level < 8; ++level) {
        levelButton(level)->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: "
                           "rgb(") +
            buttonColour + QStringLiteral(";);background-image: ") + StyleUrl(pictureDir + QStringLiteral("MinA.png")) +
            QStringLiteral(";}"));
        // Red until the page gives the bars their levels' colours.
        colourBar(level)->setStyleSheet(
            QLatin1Char('#') + colourBar(level)->objectName() +
            QStringLiteral("{border:0px;border-radius:3px;background-position:center;background-repeat:no-repeat;"
                           "background-color: rgb(255, 0, 0);background-image: ") +
            StyleUrl(pictureDir + QStringLiteral("MinB.png")) + QStringLiteral(";}"));
    }
}

// Maps a level 0 to 7 to its button in the order the by-name slots use; any other level gives
// nullptr.
QToolButton* SensorDPI::levelButton(int level) const
{
    QToolButton* const buttons[8] = {ui->BlueButton,  ui->BrightRedButton, ui->RedButton,       ui->YellowButton,
                                     ui->GreenButton, ui->PurpleButton,    ui->LightBlueButton, ui->LightYellowButton};
    return level >= 0 && level < 8 ? buttons[level] : nullptr;
}

QToolButton* SensorDPI::colourBar(int level) const
{
    QToolButton* const bars[8] = {ui->BlueButtonA,  ui->BrightRedButtonA, ui->RedButtonA,       ui->YellowButtonA,
                                  ui->GreenButtonA, ui->PurpleButtonA,    ui->LightBlueButtonA, ui->LightYellowButtonA};
    return level >= 0 && level < 8 ? bars[level] : nullptr;
}

// A level's DPI is whatever its button text reads; a text that is not a number gives 0.
int SensorDPI::levelValue(int level) const
{
    return levelButton(level)->text().toInt();
}

// Online only when the USB layer reports the current device path present and the image holds that
// device.
bool SensorDPI::mouseOnline() const
{
    return UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData()) && ImageHoldsCurrentDevice;
}

namespace {

// A style sheet set again restyles its widget even when the text is the same, and a level chosen by
// the mouse's DPI button reaches its bar's style twice.
void setStyleIfChanged(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

// A selected button moves 7 px left and up into a 68 x 70 box with the large image; unselected it
// returns to the rect recorded in the constructor.
void SensorDPI::styleLevelButton(int level, bool selected)
{
    QToolButton* button = levelButton(level);
    const QRect normal = levelButtonRects[level];
    button->setGeometry(selected ? QRect(normal.x() - 7, normal.y() - 7, 68, 70) : normal);
    setStyleIfChanged(button,
                      QStringLiteral("QToolButton{border:0px;border-radius:3px;background-position:center;"
                                     "background-repeat:no-repeat;color: rgb(") +
                          buttonColour + QStringLiteral(";);background-image: ") +
                          StyleUrl(pictureDir + (selected ? QStringLiteral("MaxA.png") : QStringLiteral("MinA.png"))) +
                          QStringLiteral(";}"));
}

// Applies the level's current colour with the image that matches the bar's checked state, leaving
// its geometry alone; used after a level's colour changes.
void SensorDPI::restyleBar(int level)
{
    colourBar(level)->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;border-radius:3px;background-position:center;background-repeat:no-"
                       "repeat;background-color:rgb(") +
        levelColours[level] + QStringLiteral(");background-image: ") +
        StyleUrl(pictureDir +
                 (colourBar(level)->isChecked() ? QStringLiteral("MaxB.png") : QStringLiteral("MinB.png"))) +
        QStringLiteral(";}"));
}

// Selected: moved 8 px left and 6 px down, sized 66 x 14 and given the large image; unselected it
// takes back its recorded rect and small image.
void SensorDPI::styleBar(int level, bool selected)
{
    const QRect normal = colorBarRects[level];
    colourBar(level)->setGeometry(selected ? QRect(normal.x() - 8, normal.y() + 6, 66, 14) : normal);
    setStyleIfChanged(
        colourBar(level),
        QStringLiteral("QToolButton{border:0px;border-radius:3px;background-position:center;background-repeat:no-"
                       "repeat;background-color:rgb(") +
            levelColours[level] + QStringLiteral(");background-image: ") +
            StyleUrl(pictureDir + (selected ? QStringLiteral("MaxB.png") : QStringLiteral("MinB.png"))) +
            QStringLiteral(";}"));
}

// --- Selecting a level

void SensorDPI::levelToggled(int level, bool checked)
{
    // Both states restyle, since the exclusive group unchecks the old level as it checks the new
    // one.
    styleLevelButton(level, checked);
    if (!checked)
        return;
    // Checking the bar runs barToggled, which loads this level's value into the slider; its own
    // setChecked on this already checked button emits nothing, so the chain stops there.
    colourBar(level)->setChecked(true);
    // The current level, marker and device index follow only changes made while syncing and
    // outside a page refresh.
    if (DeviceSyncEnabled && !SensorPageRefreshing) {
        currentLevel = level;
        ui->label_8->move(markerPositions[level]);
        SetDpiIndex(level);
    }
}

void SensorDPI::levelClicked(int level)
{
    // If the value differs from the slider's, its valueChanged slot runs and may write the level.
    ui->horizontalSliderC->setValue(levelValue(level));
}

void SensorDPI::barToggled(int level, bool checked)
{
    if (!checked) {
        styleBar(level, false);
        return;
    }
    const QRect normal = colorBarRects[level];
    colourBar(level)->setGeometry(QRect(normal.x() - 8, normal.y() + 6, 66, 14));
    // Keeps the level button in step when the bar itself was the one clicked.
    levelButton(level)->setChecked(true);
    styleBar(level, true);
    loadLevelValue(level);
}

// Showing a level's value is not a change of it: the slider is disarmed for that one change.
void SensorDPI::loadLevelValue(int level)
{
    sliderArmed = false;
    ui->horizontalSliderC->setValue(levelValue(level));
    sliderArmed = true;
}

// barToggled is called directly so the bar's look and the slider value are set even when the bar
// was already checked and no toggled signal fires.
void SensorDPI::SelectLevel(int level)
{
    if (level < 0 || level > 7)
        return;
    levelButton(level)->setChecked(true);
    barToggled(level, true);
}

void SensorDPI::SelectLevelIfOnline(int level)
{
    // The offline check only applies while syncing and outside a refresh; otherwise the level is
    // checked and levelToggled decides whether the device is told.
    if (DeviceSyncEnabled && !mouseOnline() && !SensorPageRefreshing) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    if (level >= 0 && level < 8)
        levelButton(level)->setChecked(true);
}

// Receives the colour dialog's choice for the level whose bar is checked; with no bar checked,
// indexOf gives -1 and nothing changes. Example: QColor(255, 128, 0) is stored as "255,128,0".
void SensorDPI::SetColor(const QColor& colour)
{
    const int level = colorBarGroup->buttons().indexOf(colorBarGroup->checkedButton());
    if (level < 0 || level > 7)
        return;
    levelColours[level] = QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    if (DeviceSyncEnabled && !SensorPageRefreshing)
        SetDpiColor(level, colour.red(), colour.green(), colour.blue());
    restyleBar(level);
}

// --- The value

int SensorDPI::snap(int value)
{
    // SnapDpiToRanges may hand back another page step for the value's range, and the slider keeps
    // it for its page moves.
    int pageStep = ui->horizontalSliderC->pageStep();
    value = SnapDpiToRanges(value, &pageStep);
    ui->horizontalSliderC->setPageStep(pageStep);
    return value;
}

void SensorDPI::on_horizontalSliderC_valueChanged(int value)
{
    // Offline while syncing: the spin box still shows the raw value, nothing is snapped or written
    // and the offline message is posted.
    if (DeviceSyncEnabled && !SensorPageRefreshing && !mouseOnline()) {
        ui->spinBoxA->setValue(value);
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    value = snap(value);
    // The first checked level button takes the snapped value; with none checked, level stays -1
    // and no button text changes.
    int level = -1;
    for (int k = 0; k < 8; ++k) {
        if (levelButton(k)->isChecked()) {
            level = k;
            break;
        }
    }
    if (level >= 0)
        levelButton(level)->setText(QString::number(value));
    ui->spinBoxA->setValue(value);
    // A disarmed slider shows the value but skips the write and re-arms itself for the next
    // change.
    if (!sliderArmed) {
        sliderArmed = true;
        return;
    }
    // Values set while an import or reset runs are shown but not written.
    if (!ImportOrResetRunning)
        WriteDpiLevel(level, value);
}

// While dragging, the spin box follows the snapped value; the write comes through valueChanged.
void SensorDPI::on_horizontalSliderC_sliderMoved(int value)
{
    ui->spinBoxA->setValue(snap(value));
}

// Raises the value by the step of the range that holds it. In every range but the last the max is
// excluded, so a value from a range's max up to below the next range's min jumps to that min.
// Example with 100-1000 step 50 and 1100-2000 step 100: 500 gives 550, 1000 gives 1100, and 2000
// gives 2100, which the slider clamps to its maximum.
void SensorDPI::on_AddLevelA_clicked()
{
    if (DeviceSyncEnabled && !mouseOnline()) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    const int value = ui->spinBoxA->value();
    const QVector<Range> ranges = currentRanges();
    int next = value;
    for (int r = 0; r < ranges.size(); ++r) {
        const Range& range = ranges.at(r);
        const bool last = r + 1 == ranges.size();
        if (last ? (value >= range.min && value <= range.max) : (value >= range.min && value < range.max)) {
            next = value + range.step;
            break;
        }
        if (!last && value >= range.max && value < ranges.at(r + 1).min) {
            next = ranges.at(r + 1).min;
            break;
        }
    }
    // Armed so this change is written like any slider move.
    sliderArmed = true;
    ui->horizontalSliderC->setValue(next);
}

// Lowers the value by the step of the range that holds it, max included. Example with 100-1000
// step 50 and 1100-2000 step 100: 1000 gives 950 and 1100 gives 1000.
void SensorDPI::on_ReduceLevelA_clicked()
{
    if (DeviceSyncEnabled && !mouseOnline()) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    const int value = ui->spinBoxA->value();
    const QVector<Range> ranges = currentRanges();
    int next = value;
    for (int r = 0; r < ranges.size(); ++r) {
        const Range& range = ranges.at(r);
        if (value >= range.min && value <= range.max) {
            next = value - range.step;
            break;
        }
        if (r + 1 < ranges.size() && value > range.max && value < ranges.at(r + 1).min) {
            next = ranges.at(r + 1).min;
            break;
        }
    }
    sliderArmed = true;
    ui->horizontalSliderC->setValue(next);
}

// --- Level count

void SensorDPI::on_ChooseEvent_currentIndexChanged(int index)
{
    // Count changes go to chooseLevelCount of DpiLevelEditor.
    chooseLevelCount(index);
}

// Swaps value and colour between level current and level last, moves the marker to last and checks
// it, then lets store persist the result. Both values are read before any text changes. Example:
// level 1 at 800 and level 3 at 1600 become 1600 and 800.
void SensorDPI::tradeLevels(int current, int last, const std::function<void()>& store)
{
    const int currentValue = levelValue(current);
    const int lastValue = levelValue(last);
    const QString currentColour = levelColours[current];
    levelColours[current] = levelColours[last];
    restyleBar(current);
    levelButton(current)->setText(QString::number(lastValue));
    levelColours[last] = currentColour;
    restyleBar(last);
    ui->label_8->move(markerPositions[last]);
    levelButton(last)->setText(QString::number(currentValue));
    // Checking last runs levelToggled and, through its bar, loads its new value into the slider.
    levelButton(last)->setChecked(true);
    store();
}

// --- Marker drag

void SensorDPI::mousePressEvent(QMouseEvent* event)
{
    // A drag starts only on a press inside the marker; the offset keeps the grab point under the
    // pointer while it moves.
    if (event->buttons() != Qt::NoButton && ui->label_8->geometry().contains(event->pos())) {
        dragging = true;
        dragOffset = event->pos() - ui->label_8->pos();
    }
}

void SensorDPI::mouseMoveEvent(QMouseEvent* event)
{
    // Moves with no button held or with no drag under way are ignored.
    if (event->buttons() == Qt::NoButton || !dragging)
        return;
    // Leaving dragArea ends the drag at once, as a release would.
    if (dragArea.contains(event->pos()))
        ui->label_8->move(event->pos() - dragOffset);
    else
        dropMarker(event->pos());
}

void SensorDPI::mouseReleaseEvent(QMouseEvent* event)
{
    // Every release goes to dropMarker, even with no drag under way; a release off the marker just
    // puts it back at its base.
    dropMarker(event->pos());
}

// Turns where the marker was dropped into a new current level. The pointer must still be on the
// marker; a drop near either end, past the last level the count shows, or outside every step
// window puts it back at its base. Example: current level 2 (base x 209), drop at x 330, count
// index 3 (limit 342): distance 121 falls in {1, 78, 129}, the marker moves to x 300 and level 3
// is selected.
void SensorDPI::dropMarker(const QPoint& position)
{
    dragging = false;
    const bool levelKnown = currentLevel >= 0 && currentLevel < 8;
    // With no known level the base is the widget's origin.
    const QPoint base = levelKnown ? markerPositions[currentLevel] : QPoint(0, 0);
    if (!ui->label_8->geometry().contains(position)) {
        ui->label_8->move(base);
        return;
    }
    if (position.x() < 15 || position.x() > 706) {
        if (levelKnown)
            ui->label_8->move(base);
        return;
    }
    const int countIndex = ui->ChooseEvent->currentIndex();
    // Past the last shown level the marker returns and, when syncing, the device is given the
    // current level again.
    if (countIndex >= 0 && countIndex < 7 && position.x() > MarkerLimit[countIndex]) {
        ui->label_8->move(base);
        if (DeviceSyncEnabled)
            SetDpiIndex(currentLevel);
        return;
    }
    const int distance = position.x() - base.x();
    int step = 0;
    for (const StepWindow& window : StepWindows) {
        if (distance >= window.low && distance <= window.high) {
            step = window.step;
            break;
        }
    }
    // A level outside the eight is no place to go.
    if (step == 0 || currentLevel + step < 0 || currentLevel + step > 7) {
        ui->label_8->move(base);
        return;
    }
    // The new x is offset from the base, keeping the marker on MarkerY.
    ui->label_8->move(base.x() + 91 * step, base.y());
    currentLevel += step;
    // Checks the new level unless the mouse is offline while syncing, which posts the offline
    // message instead; SetDpiIndex is still called afterwards.
    SelectLevelIfOnline(currentLevel);
    if (DeviceSyncEnabled)
        SetDpiIndex(currentLevel);
}

// --- Accessors

void SensorDPI::BlockSliderSignals(bool block)
{
    ui->horizontalSliderC->blockSignals(block);
}

void SensorDPI::SetSliderEnabled(bool enabled)
{
    ui->horizontalSliderC->setEnabled(enabled);
}

void SensorDPI::SetSliderMinimum(int value)
{
    ui->horizontalSliderC->setMinimum(value);
}

void SensorDPI::SetSliderMaximum(int value)
{
    ui->horizontalSliderC->setMaximum(value);
}

void SensorDPI::SetSliderValue(int value)
{
    ui->horizontalSliderC->setValue(value);
}

void SensorDPI::SetSpinValue(int value)
{
    ui->spinBoxA->setValue(value);
}

void SensorDPI::SetLevelText(int level, const QString& text)
{
    if (level >= 0 && level < 8)
        levelButton(level)->setText(text);
}

// Turns "#rrggbb" into the "r,g,b" form levelColours keeps, e.g. "#ff8000" gives "255,128,0";
// shorter texts are ignored, and the bar is not restyled here.
void SensorDPI::SetLevelColor(int level, const QString& colour)
{
    if (level < 0 || level > 7 || colour.size() < 7)
        return;
    const int red = colour.mid(1, 2).toInt(nullptr, 16);
    const int green = colour.mid(3, 2).toInt(nullptr, 16);
    const int blue = colour.mid(5, 2).toInt(nullptr, 16);
    levelColours[level] = QStringLiteral("%1,%2,%3").arg(red).arg(green).arg(blue);
}

// Gives level the large bar image and every other level the unselected look, checking no bar; a
// level outside 0 to 7 leaves all eight unselected.
void SensorDPI::MarkColorBar(int level)
{
    for (int t = 0; t < 8; ++t) {
        if (t != level) {
            styleBar(t, false);
            continue;
        }
        setStyleIfChanged(
            colourBar(t),
            QStringLiteral("QToolButton{border:0px;border-radius:3px;background-position:center;background-repeat:"
                           "no-repeat;background-color:rgb(") +
                levelColours[t] + QStringLiteral(");background-image: ") +
                StyleUrl(pictureDir + QStringLiteral("MaxB.png")) + QStringLiteral(";}"));
    }
}

void SensorDPI::ShowLevels(int last)
{
    if (last < 0 || last > 7)
        return;
    for (int level = 0; level < 8; ++level) {
        levelButton(level)->setVisible(level <= last);
        colourBar(level)->setVisible(level <= last);
    }
    ui->label_8->show();
    // Clearing the special value text lets the spin box show its minimum as a number again.
    ui->spinBoxA->setSpecialValueText(QString());
}

void SensorDPI::ShowNoLevels()
{
    ClearCountItems();
    for (QButtonGroup* group : {levelButtonGroup, colorBarGroup}) {
        // An exclusive group keeps one button checked, so exclusivity is lifted while every button
        // is unchecked, then restored.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            button->setChecked(false);
            button->hide();
        }
        group->setExclusive(true);
    }
    ui->label_8->hide();
    // The blockers keep these resets from reaching the value slots, so nothing is written.
    const QSignalBlocker slider(ui->horizontalSliderC);
    const QSignalBlocker spin(ui->spinBoxA);
    ui->horizontalSliderC->setValue(ui->horizontalSliderC->minimum());
    // Shown in place of the minimum, which here stands for no value.
    ui->spinBoxA->setSpecialValueText(QStringLiteral(" "));
    ui->spinBoxA->setValue(ui->spinBoxA->minimum());
}

void SensorDPI::MoveMarker(int position)
{
    // Takes a 1-based position: 1 moves the marker over level 0, 8 over level 7; others are
    // ignored.
    if (position >= 1 && position <= 8)
        ui->label_8->move(markerPositions[position - 1]);
}

void SensorDPI::LoadProfileColors()
{
    // Reads colours and DPI values of the current drive group from the config. Example: 24 colour
    // entries fill all eight levels, 7 entries fill levels 0 and 1.
    const QString group = CurrentDriveGroup();
    const QStringList colours = ConfigIni::Instance()->GetList(group, QStringLiteral("DPIColor"));
    // Only complete triplets count; a cut list leaves the rest of the levels as they are.
    for (int t = 0; t < 8 && 3 * t + 2 < colours.size(); ++t)
        levelColours[t] = QStringList(colours.mid(3 * t, 3)).join(QLatin1Char(','));
    const QStringList grades = ConfigIni::Instance()->GetList(group, QStringLiteral("DPIGrade"));
    // Fewer than eight grades leaves bar sizes, styles and button texts as they are, though
    // colours read above are kept.
    if (grades.size() < 8)
        return;
    for (int t = 0; t < 8; ++t) {
        // Every bar is reset to its recorded corner at 50 x 12; only the last level gets the large
        // image.
        colourBar(t)->setGeometry(QRect(colorBarRects[t].topLeft(), QSize(50, 12)));
        colourBar(t)->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;border-radius:3px;background-position:center;background-repeat:"
                           "no-repeat;background-color:rgb(") +
            levelColours[t] + QStringLiteral(");background-image: ") +
            StyleUrl(pictureDir + (t == 7 ? QStringLiteral("MaxB.png") : QStringLiteral("MinB.png"))) +
            QStringLiteral(";}"));
        levelButton(t)->setText(grades.at(t));
    }
}

void SensorDPI::BlockEditSignals(bool block)
{
    // Unlike BlockSelectionSignals, this also quiets the spin box but leaves the count list live.
    for (int level = 0; level < 8; ++level) {
        levelButton(level)->blockSignals(block);
        colourBar(level)->blockSignals(block);
    }
    ui->horizontalSliderC->blockSignals(block);
    ui->spinBoxA->blockSignals(block);
}

void SensorDPI::BlockSelectionSignals(bool block)
{
    // Quiets the count list as well, but not the spin box.
    ui->horizontalSliderC->blockSignals(block);
    ui->ChooseEvent->blockSignals(block);
    for (int level = 0; level < 8; ++level) {
        levelButton(level)->blockSignals(block);
        colourBar(level)->blockSignals(block);
    }
}

void SensorDPI::SetSpinVisible(bool visible)
{
    ui->spinBoxA->setVisible(visible);
}

// --- By-name slots

void SensorDPI::on_BlueButton_toggled(bool checked)
{
    // Each level button's toggled and clicked slots pass its fixed level, in the order levelButton
    // uses.
    levelToggled(0, checked);
}

void SensorDPI::on_BrightRedButton_toggled(bool checked)
{
    levelToggled(1, checked);
}

void SensorDPI::on_RedButton_toggled(bool checked)
{
    levelToggled(2, checked);
}

void SensorDPI::on_YellowButton_toggled(bool checked)
{
    levelToggled(3, checked);
}

void SensorDPI::on_GreenButton_toggled(bool checked)
{
    levelToggled(4, checked);
}

void SensorDPI::on_PurpleButton_toggled(bool checked)
{
    levelToggled(5, checked);
}

void SensorDPI::on_LightBlueButton_toggled(bool checked)
{
    levelToggled(6, checked);
}

void SensorDPI::on_LightYellowButton_toggled(bool checked)
{
    levelToggled(7, checked);
}

void SensorDPI::on_BlueButton_clicked()
{
    levelClicked(0);
}

void SensorDPI::on_BrightRedButton_clicked()
{
    levelClicked(1);
}

void SensorDPI::on_RedButton_clicked()
{
    levelClicked(2);
}

void SensorDPI::on_YellowButton_clicked()
{
    levelClicked(3);
}

void SensorDPI::on_GreenButton_clicked()
{
    levelClicked(4);
}

void SensorDPI::on_PurpleButton_clicked()
{
    levelClicked(5);
}

void SensorDPI::on_LightBlueButton_clicked()
{
    levelClicked(6);
}

void SensorDPI::on_LightYellowButton_clicked()
{
    levelClicked(7);
}

void SensorDPI::on_BlueButtonA_toggled(bool checked)
{
    // Bar toggles go to barToggled with the same level order as colourBar.
    barToggled(0, checked);
}

void SensorDPI::on_BrightRedButtonA_toggled(bool checked)
{
    barToggled(1, checked);
}

void SensorDPI::on_RedButtonA_toggled(bool checked)
{
    barToggled(2, checked);
}

void SensorDPI::on_YellowButtonA_toggled(bool checked)
{
    barToggled(3, checked);
}

void SensorDPI::on_GreenButtonA_toggled(bool checked)
{
    barToggled(4, checked);
}

void SensorDPI::on_PurpleButtonA_toggled(bool checked)
{
    barToggled(5, checked);
}

void SensorDPI::on_LightBlueButtonA_toggled(bool checked)
{
    barToggled(6, checked);
}

void SensorDPI::on_LightYellowButtonA_toggled(bool checked)
{
    barToggled(7, checked);
}

// Made the first time it is asked for: most users never open it, and it weighs on the page's build.
QColorDialog* SensorDPI::ensureColourDialog()
{
    // colorSelected is connected once for each new dialog, so one choice calls SetColor once.
    if (colourDialog && colourDialogLanguage != CurrentLanguage) {
        delete colourDialog;
        colourDialog = nullptr;
    }
    if (!colourDialog) {
        colourDialog = new QColorDialog(this);
        colourDialogLanguage = CurrentLanguage;
        connect(colourDialog, &QColorDialog::colorSelected, this, &SensorDPI::SetColor);
    }
    return colourDialog;
}

// Opens at the colour of the level whose bar was clicked, not at the last colour picked.
void SensorDPI::showColourDialog()
{
    // With no bar checked the level is -1, LevelColour gives an empty text, the split has one part
    // and the dialog keeps its current colour.
    const int level = colorBarGroup->buttons().indexOf(colorBarGroup->checkedButton());
    const QStringList rgb = LevelColour(level).split(QLatin1Char(','));
    QColorDialog* dialog = ensureColourDialog();
    if (rgb.size() == 3)
        dialog->setCurrentColor(QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt()));
    dialog->show();
}

void SensorDPI::on_BlueButtonA_clicked()
{
    // Every bar's click slot opens the same dialog; which level it edits is decided from the
    // checked bar.
    showColourDialog();
}

void SensorDPI::on_BrightRedButtonA_clicked()
{
    showColourDialog();
}

void SensorDPI::on_RedButtonA_clicked()
{
    showColourDialog();
}

void SensorDPI::on_YellowButtonA_clicked()
{
    showColourDialog();
}

void SensorDPI::on_GreenButtonA_clicked()
{
    showColourDialog();
}

void SensorDPI::on_PurpleButtonA_clicked()
{
    showColourDialog();
}

void SensorDPI::on_LightBlueButtonA_clicked()
{
    showColourDialog();
}

void SensorDPI::on_LightYellowButtonA_clicked()
{
    showColourDialog();
}
