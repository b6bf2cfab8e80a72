/*
 * Runs the per-level DPI editor: each of eight levels has its own slider, spin box, check box and
 * colour button, and the check boxes form one exclusive group that picks the current level. A
 * slider change is snapped by SnapDpiToRanges, shown in its spin box and written with
 * WriteDpiLevel unless the sliders are disarmed or an import or reset runs; checking a box sets
 * the device's DPI index. Colours are kept as "#rrggbb" texts in levelColours, picked through a
 * shared colour dialog whose target level is held in colourTarget, and sent with SetDpiColor.
 * Device writes need DeviceSyncEnabled and no page refresh.
 */
#include "pages/sensor/SensorDPIB.h"
#include "ui_SensorDPIB.h"

#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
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
#include "widgets/MySlider.h"
#include "widgets/StyleUrl.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>

SensorDPIB::SensorDPIB(QWidget* parent) : DpiLevelEditor(parent), ui(new Ui::SensorDPIB)
{
    ui->setupUi(this);
    takeCountList(ui->ChooseEvent, ui->label);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Sensor/");
    // Starting colours until SetLevelColor or the dialog replaces them; the buttons show them only
    // after RestyleLevelButtons or a per-level restyle.
    const QStringList defaults{QStringLiteral("#ff0000"), QStringLiteral("#ffff00"), QStringLiteral("#ffaa00"),
                               QStringLiteral("#00ff00"), QStringLiteral("#aaffff"), QStringLiteral("#aa55ff"),
                               QStringLiteral("#9f0000"), QStringLiteral("#00d4d4")};
    for (int level = 0; level < 8; ++level)
        levelColours[level] = defaults.at(level);
    buttonColourList = ConfigIni::Instance()->GetList(QStringLiteral("Option"), QStringLiteral("ButtonColor"));
    buttonColour = QStringList(buttonColourList.mid(0, 3)).join(QLatin1Char(','));
    levelGroup = new QButtonGroup(this);
    levelGroup->setExclusive(true);
    applySkin();
    // Boxes join the group in level order.
    for (int level = 0; level < 8; ++level)
        levelGroup->addButton(checkBox(level));
}

SensorDPIB::~SensorDPIB()
{
    delete ui;
}

void SensorDPIB::applySkin()
{
    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    const QString sliderColour = OptionColour(QStringLiteral("SliderColor"));
    const QString editColour = OptionColour(QStringLiteral("LinEditColorSecond"));

    ui->label->setStyleSheet(QStringLiteral("QLabel{color: rgb(") + labelColour + QStringLiteral(");}"));
    skinCountList(pictureDir);
    // Each style sheet text is built once and shared by all eight widgets of its kind.
    const QString sliderSheet =
        QStringLiteral("QSlider::groove:horizontal { border-radius: 2px;  height: 5px;background:#ffffff}"
                       "QSlider:handle:horizontal{ border-radius: 2px;width:  6px;height: 18px;  margin-top: "
                       "-9px;margin-left: 0px; margin-bottom: -9px;margin-right: 0px; border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("HuaKuai.png")) +
        QStringLiteral(";} QSlider:sub-page:horizontal{border-radius: 2px;background-color: rgb(") + sliderColour +
        QStringLiteral(");}QSlider:add-page:horizontal{border-radius: 2px;background-color: rgb(255, 255, 255);}");
    const QString spinSheet = QStringLiteral("QSpinBox{background-color: transparent;color: rgb(") + editColour +
                              QStringLiteral(");border: 1px  solid gray;}QSpinBox:hover{background-color: "
                                             "transparent;color: rgb(") +
                              editColour + QStringLiteral(");border: 1px  solid gray;}");
    const QString checkSheet = QStringLiteral("QCheckBox{color: rgb(") + labelColour +
                               QStringLiteral(");}QCheckBox::indicator:checked{image: ") +
                               StyleUrl(pictureDir + QStringLiteral("LODCheck.png")) +
                               QStringLiteral(";}QCheckBox::indicator:unchecked{image: ") +
                               StyleUrl(pictureDir + QStringLiteral("LOD.png")) + QStringLiteral(";}");
    for (int level = 0; level < 8; ++level) {
        slider(level)->setStyleSheet(sliderSheet);
        spinBox(level)->setStyleSheet(spinSheet);
        checkBox(level)->setStyleSheet(checkSheet);
        // Red until the buttons are restyled from the levels' colours.
        restyle(level, QStringLiteral("rgb(255, 0, 0)"));
    }
}

// Each lookup maps levels 0 to 7 in slot order; any other level gives nullptr.
QCheckBox* SensorDPIB::checkBox(int level) const
{
    QCheckBox* const boxes[8] = {ui->MA, ui->MB, ui->MC, ui->MD, ui->ME, ui->MF, ui->MG, ui->MH};
    return level >= 0 && level < 8 ? boxes[level] : nullptr;
}

QToolButton* SensorDPIB::colourButton(int level) const
{
    QToolButton* const buttons[8] = {ui->BlueButtonA,      ui->BrightRedButtonA,  ui->RedButtonA,
                                     ui->YellowButtonA,    ui->GreenButtonA,      ui->PurpleButtonA,
                                     ui->LightBlueButtonA, ui->LightYellowButtonA};
    return level >= 0 && level < 8 ? buttons[level] : nullptr;
}

MySlider* SensorDPIB::slider(int level) const
{
    MySlider* const sliders[8] = {ui->horizontalSliderA, ui->horizontalSliderB, ui->horizontalSliderC,
                                  ui->horizontalSliderD, ui->horizontalSliderE, ui->horizontalSliderF,
                                  ui->horizontalSliderG, ui->horizontalSliderH};
    return level >= 0 && level < 8 ? sliders[level] : nullptr;
}

QSpinBox* SensorDPIB::spinBox(int level) const
{
    QSpinBox* const boxes[8] = {ui->spinBoxA, ui->spinBoxB, ui->spinBoxC, ui->spinBoxD,
                                ui->spinBoxE, ui->spinBoxF, ui->spinBoxG, ui->spinBoxH};
    return level >= 0 && level < 8 ? boxes[level] : nullptr;
}

bool SensorDPIB::offline() const
{
    // True only when syncing and the device is absent or not the one the image holds; without sync
    // the mouse never counts as offline here.
    return DeviceSyncEnabled &&
           !(UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData()) && ImageHoldsCurrentDevice);
}

void SensorDPIB::restyle(int level, const QString& colour)
{
    // colour goes straight into the style sheet, so it must be a CSS colour such as "#ff0000" or
    // "rgb(255, 0, 0)"; levelColours is not touched.
    colourButton(level)->setStyleSheet(QStringLiteral("QToolButton{border:0px;border-radius:3px;background-position:"
                                                      "center;background-repeat:no-repeat;background-color:") +
                                       colour + QStringLiteral(";}"));
}

void SensorDPIB::sliderChanged(int level, int value)
{
    // Offline while syncing and outside a refresh: the spin box shows the raw value and nothing is
    // snapped or written.
    if (offline() && !SensorPageRefreshing) {
        spinBox(level)->setValue(value);
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    // The page step from SnapDpiToRanges stays on that level's slider.
    int pageStep = slider(level)->pageStep();
    value = SnapDpiToRanges(value, &pageStep);
    slider(level)->setPageStep(pageStep);
    spinBox(level)->setValue(value);
    // sliderArmed is shared by all eight sliders: the first change after disarming, on any of
    // them, is shown but not written, and re-arms the flag.
    if (!sliderArmed) {
        sliderArmed = true;
        return;
    }
    if (!ImportOrResetRunning)
        WriteDpiLevel(level, value);
}

void SensorDPIB::levelToggled(int level, bool checked)
{
    // Unchecks pass through; only a check made while syncing outside a refresh moves currentLevel
    // and tells the device.
    if (checked && DeviceSyncEnabled && !SensorPageRefreshing) {
        currentLevel = level;
        SetDpiIndex(level);
    }
}

void SensorDPIB::openColourDialog(int level)
{
    // SetColor reads colourTarget, so it is set before the dialog can emit.
    colourTarget = level;
    // Opens at the level's colour, not at the last colour picked.
    if (colourDialog && colourDialogLanguage != CurrentLanguage) {
        delete colourDialog;
        colourDialog = nullptr;
    }
    if (!colourDialog) {
        // Made the first time it is asked for: most users never open it, and it weighs on the page's build.
        colourDialog = new QColorDialog(this);
        colourDialogLanguage = CurrentLanguage;
        connect(colourDialog, &QColorDialog::colorSelected, this, &SensorDPIB::SetColor);
    }
    // QColor parses the stored "#rrggbb" text directly.
    colourDialog->setCurrentColor(QColor(levelColours[level]));
    colourDialog->show();
}

// Formats the choice as two hex digits per channel, e.g. (255, 8, 0) gives "#ff0800", then parses
// that same text back for SetDpiColor, so the stored and sent colours agree.
void SensorDPIB::SetColor(const QColor& colour)
{
    const QString text = QStringLiteral("#%1%2%3")
                             .arg(colour.red(), 2, 16, QLatin1Char('0'))
                             .arg(colour.green(), 2, 16, QLatin1Char('0'))
                             .arg(colour.blue(), 2, 16, QLatin1Char('0'));
    levelColours[colourTarget] = text;
    if (DeviceSyncEnabled && !SensorPageRefreshing)
        SetDpiColor(colourTarget, text.mid(1, 2).toInt(nullptr, 16), text.mid(3, 2).toInt(nullptr, 16),
                    text.mid(5, 2).toInt(nullptr, 16));
    restyle(colourTarget, text);
}

void SensorDPIB::on_ChooseEvent_currentIndexChanged(int index)
{
    chooseLevelCount(index);
}

// The sliders stay quiet while the two levels trade: neither value is a change made by the user.
void SensorDPIB::tradeLevels(int current, int last, const std::function<void()>& store)
{
    // Both values come from the spin boxes and are read before either level changes. Example:
    // level 0 at 400 with #ff0000 and level 2 at 1600 with #ffaa00 end as 1600 with #ffaa00 and
    // 400 with #ff0000.
    BlockSliderSignals(true);
    const QString currentColour = levelColours[current];
    const int currentValue = spinBox(current)->value();
    const QString lastColour = levelColours[last];
    const int lastValue = spinBox(last)->value();
    levelColours[current] = lastColour;
    restyle(current, lastColour);
    slider(current)->setValue(lastValue);
    spinBox(current)->setValue(lastValue);
    levelColours[last] = currentColour;
    restyle(last, currentColour);
    slider(last)->setValue(currentValue);
    spinBox(last)->setValue(currentValue);
    // Checking the last level's box runs levelToggled, which may set the device index before store
    // runs.
    checkBox(last)->setChecked(true);
    store();
    BlockSliderSignals(false);
}

void SensorDPIB::BlockSliderSignals(bool block)
{
    for (int level = 0; level < 8; ++level)
        slider(level)->blockSignals(block);
}

void SensorDPIB::SetSlidersEnabled(bool enabled)
{
    for (int level = 0; level < 8; ++level)
        slider(level)->setEnabled(enabled);
}

void SensorDPIB::SetSliderMinimum(int value)
{
    for (int level = 0; level < 8; ++level)
        slider(level)->setMinimum(value);
}

void SensorDPIB::SetSliderMaximum(int value)
{
    for (int level = 0; level < 8; ++level)
        slider(level)->setMaximum(value);
}

// The level comes second here, unlike SetLevelText and SetLevelColor.
void SensorDPIB::SetSliderValue(int value, int level)
{
    if (level >= 0 && level < 8)
        slider(level)->setValue(value);
}

void SensorDPIB::SetSpinValue(int value, int level)
{
    if (level >= 0 && level < 8)
        spinBox(level)->setValue(value);
}

void SensorDPIB::SetLevelText(int level, const QString& text)
{
    if (level < 0 || level > 7)
        return;
    // A text that is not a number sets both widgets to 0, which they clamp to their minimum.
    slider(level)->setValue(text.toInt());
    spinBox(level)->setValue(text.toInt());
}

void SensorDPIB::SetLevelColor(int level, const QString& colour)
{
    // Stored as given for restyle to use; nothing is redrawn until RestyleLevelButtons or a
    // RestyleLevelButton call.
    if (level >= 0 && level < 8)
        levelColours[level] = colour;
}

void SensorDPIB::RestyleLevelButtons()
{
    for (int level = 0; level < 8; ++level)
        restyle(level, levelColours[level]);
}

void SensorDPIB::ShowFixedColours()
{
    // Paints a fixed set of colours over the buttons without changing levelColours, so
    // RestyleLevelButtons brings the stored colours back.
    const QStringList fixed{QStringLiteral("#ff0000"), QStringLiteral("#00ffff"), QStringLiteral("#00ff00"),
                            QStringLiteral("#ffffff"), QStringLiteral("#00ffff"), QStringLiteral("#ff557d"),
                            QStringLiteral("#ff00ff"), QStringLiteral("#00ffff")};
    for (int level = 0; level < 8; ++level)
        restyle(level, fixed.at(level));
}

void SensorDPIB::SelectLevel(int level)
{
    if (level >= 0 && level < 8)
        checkBox(level)->setChecked(true);
}

void SensorDPIB::SelectLevelIfOnline(int level)
{
    if (offline() && !SensorPageRefreshing) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    // Disarming makes the next slider change, on whichever level, show without being written.
    sliderArmed = false;
    if (level >= 0 && level < 8)
        checkBox(level)->setChecked(true);
}

void SensorDPIB::ShowLevels(int last)
{
    if (last < 0 || last > 7)
        return;
    // Hides every widget of the levels past last; this editor has no marker to show.
    for (int level = 0; level < 8; ++level) {
        const bool shown = level <= last;
        colourButton(level)->setVisible(shown);
        slider(level)->setVisible(shown);
        spinBox(level)->setVisible(shown);
        checkBox(level)->setVisible(shown);
    }
}

// --- By-name slots

void SensorDPIB::on_horizontalSliderA_valueChanged(int value)
{
    // Each slider, check box and colour button slot passes its fixed level, in the order of the
    // lookups above.
    sliderChanged(0, value);
}

void SensorDPIB::on_horizontalSliderB_valueChanged(int value)
{
    sliderChanged(1, value);
}

void SensorDPIB::on_horizontalSliderC_valueChanged(int value)
{
    sliderChanged(2, value);
}

void SensorDPIB::on_horizontalSliderD_valueChanged(int value)
{
    sliderChanged(3, value);
}

void SensorDPIB::on_horizontalSliderE_valueChanged(int value)
{
    sliderChanged(4, value);
}

void SensorDPIB::on_horizontalSliderF_valueChanged(int value)
{
    sliderChanged(5, value);
}

void SensorDPIB::on_horizontalSliderG_valueChanged(int value)
{
    sliderChanged(6, value);
}

void SensorDPIB::on_horizontalSliderH_valueChanged(int value)
{
    sliderChanged(7, value);
}

void SensorDPIB::on_MA_toggled(bool checked)
{
    levelToggled(0, checked);
}

void SensorDPIB::on_MB_toggled(bool checked)
{
    levelToggled(1, checked);
}

void SensorDPIB::on_MC_toggled(bool checked)
{
    levelToggled(2, checked);
}

void SensorDPIB::on_MD_toggled(bool checked)
{
    levelToggled(3, checked);
}

void SensorDPIB::on_ME_toggled(bool checked)
{
    levelToggled(4, checked);
}

void SensorDPIB::on_MF_toggled(bool checked)
{
    levelToggled(5, checked);
}

void SensorDPIB::on_MG_toggled(bool checked)
{
    levelToggled(6, checked);
}

void SensorDPIB::on_MH_toggled(bool checked)
{
    levelToggled(7, checked);
}

void SensorDPIB::on_BlueButtonA_clicked()
{
    openColourDialog(0);
}

void SensorDPIB::on_BrightRedButtonA_clicked()
{
    openColourDialog(1);
}

void SensorDPIB::on_RedButtonA_clicked()
{
    openColourDialog(2);
}

void SensorDPIB::on_YellowButtonA_clicked()
{
    openColourDialog(3);
}

void SensorDPIB::on_GreenButtonA_clicked()
{
    openColourDialog(4);
}

void SensorDPIB::on_PurpleButtonA_clicked()
{
    openColourDialog(5);
}

void SensorDPIB::on_LightBlueButtonA_clicked()
{
    openColourDialog(6);
}

void SensorDPIB::on_LightYellowButtonA_clicked()
{
    openColourDialog(7);
}

void SensorDPIB::RestyleLevelButton0()
{
    // Redraws one level's button from its stored colour.
    restyle(0, levelColours[0]);
}

void SensorDPIB::RestyleLevelButton1()
{
    restyle(1, levelColours[1]);
}

void SensorDPIB::RestyleLevelButton2()
{
    restyle(2, levelColours[2]);
}

void SensorDPIB::RestyleLevelButton3()
{
    restyle(3, levelColours[3]);
}

void SensorDPIB::RestyleLevelButton4()
{
    restyle(4, levelColours[4]);
}

void SensorDPIB::RestyleLevelButton5()
{
    restyle(5, levelColours[5]);
}

void SensorDPIB::RestyleLevelButton6()
{
    restyle(6, levelColours[6]);
}

void SensorDPIB::RestyleLevelButton7()
{
    restyle(7, levelColours[7]);
}
