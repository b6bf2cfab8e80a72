/*
 * Shows and edits what each physical button of the current mouse does. Hub signals bring in an
 * image (SlotUpDataButtonUIButton, SlotUpDataButtonUIB) or a blank state (SlotFormResetButton);
 * fillFromImage copies each button's category, value and extra into three parallel vectors, and
 * UpdateButtonLabel writes the selector labels. Choosing a selector opens the category list at the
 * button's current function, and each option handler first writes the mouse through
 * SetButtonFunction, SetButtonCombo or SetButtonMacro, then updates the vectors and the label only
 * if that write succeeded. With PendingMacros the macro handlers track which saved macros a mouse
 * has yet to receive.
 */
#include "pages/button/Buttoninterface.h"
#include "ui_Buttoninterface.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/EventLoopWait.h"
#include "app/KeyNames.h"
#include "app/LanguageTables.h"
#include "app/MacroFile.h"
#include "app/Product.h"
#include "app/SensorDpiTable.h"
#include "app/Timing.h"
#include "app/state/ButtonPageState.h"
#include "device/ConfigFile.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/ParseSensorHeader.h"
#include "device/PendingMacros.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/ButtonFunctions.h"
#include "pages/button/FireKey.h"
#include "pages/button/GroupKey.h"
#include "platform/SaveFileCommit.h"
#include "platform/Screen.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/ContainReset.h"
#include "widgets/DialogPlacement.h"
#include "widgets/KeyNumberLimit.h"
#include "widgets/LeftButtonOnly.h"
#include "widgets/MakeMacro.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/ScrollBarSkin.h"
#include "widgets/StyleUrl.h"
#include "widgets/UpDataParam.h"
#include "widgets/UpDateWarning.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <iterator>

namespace {
// Added after the dialog is centred on the page: a 200 px wide dialog on an 800 px wide page lands
// at 300 - 75 = 225 px from the page's left edge.
constexpr int DialogShiftX = -75;
constexpr int DialogShiftY = -65;
// Buttons that have a selector in the form. SelectorOf and the label and default tables stop here,
// while SetAssignment accepts any index below ImageButtons.
constexpr int LabelledButtons = 12;
// These bounds come from the array members themselves, so they follow the image and record
// layouts.
constexpr int ImageButtons = int(sizeof(FlashDataMap::buttons) / sizeof(FlashDataMap::buttons[0]));
constexpr int RecordEvents = int(sizeof(KeyRecord::events) / sizeof(KeyRecord::events[0]));
constexpr int MacroEvents = int(sizeof(MacroBlock::events) / sizeof(MacroBlock::events[0]));
// A pass of the worker may wait in a blocking emit towards this thread; the destructor serves it meanwhile.
constexpr int WorkerStopWaitMs = 5000;
// The notice of a macro bound cut, in the Limit language element.
constexpr int LimitBindText = 3;
// Shown when the language files lack the text.
const QString ExportFailedText = QStringLiteral("The configuration could not be saved.");
// Position of the notice for a macro name longer than the mouse keeps, in the Macro language element.
constexpr int MacroNameTooLongText = 30;

// Factory functions of buttons 0 to 11 as the page shows them when neither the mouse nor a cache answers.
const int DefaultCategories[LabelledButtons] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 7, 4, 0};
// Paired by index with DefaultCategories: button 10 is category 4 with value 10, button 9 is
// category 7 with value 0, and button 11 is category 0.
const int DefaultValues[LabelledButtons] = {1, 2, 4, 8, 16, 1, 2, 3, 1, 0, 10, 0};

// Selectors by button index: buttons 3 and 4 swap places in the form.
const char* const SelectorNames[LabelledButtons] = {"FireKey",    "RightKey",  "BackKey",  "TopMusic",
                                                    "StartPause", "BackMusic", "Button7",  "Button8",
                                                    "Button9",    "Button10",  "Button11", "Button12"};

// The ConfigIni group of the current device's model. It is looked up on every call, so it follows
// a device switch.
QString modelGroup()
{
    return ModelGroup(GetCurrentDevice().driveIndex);
}

// "KeyNumber" of the model, bounded by the buttons the image holds.
int modelKeyCount()
{
    bool ok = false;
    const int count = ConfigIni::Instance()->GetValue(modelGroup(), QStringLiteral("KeyNumber")).toInt(&ok);
    // A missing or non-numeric KeyNumber gives 0, and fillFromImage then fills no button; a value
    // above ImageButtons is cut down to it.
    return ok ? qBound(0, count, ImageButtons) : 0;
}

QString macroName(const MacroBlock& block)
{
    // The name field need not end in a NUL: qstrnlen stops at the field's size, so a full field
    // gives a name that many bytes long.
    return QString::fromUtf8(block.name, int(qstrnlen(block.name, sizeof(block.name))));
}

// What the page shows: the device's image, else its cached one; false when there is neither.
bool shownImage(FlashDataMap* image)
{
    // Without the live image, the result is whatever ReadDeviceCache reports for the current
    // device's cache name.
    if (!ImageHoldsCurrentDevice)
        return ReadDeviceCache(GetDeviceCacheName(), image);
    *image = CopyCurrentImage();
    return true;
}

QFont optionFont(double points)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSizeF(points);
    return font;
}
} // namespace

// Turns a usage and an event kind back into the name that a combination label shows;
// UpdateButtonLabel joins these names with '+'.
QString KeyUsageName(int usage, int kind)
{
    return CombinationEventName(usage, kind);
}

bool ExportButtonFile(const QString& path, const FlashDataMap& record)
{
    // The model's Sensor name goes into the file along with the image. on_OutputData_clicked uses
    // the return value to decide whether to show a warning.
    return WriteConfigFile(path, ConfigIni::Instance()->GetValue(modelGroup(), QStringLiteral("Sensor")), record);
}

Buttoninterface::Buttoninterface(QWidget* parent, int language) : QWidget(parent), ui(new Ui::Buttoninterface)
{
    ui->setupUi(this);
    // Runs first, on the form as setupUi built it, so the product's places and texts are in effect
    // before anything below reads the widgets.
    applyProductLayout();
    m_sixthBadgeButton = CurrentProduct().sixthBadgeButton;
    // These start hidden on every product. The product's buttonPageHidden list then hides more,
    // and any name the form lacks is skipped.
    for (QWidget* hidden :
         {static_cast<QWidget*>(ui->Number7), static_cast<QWidget*>(ui->Number8), static_cast<QWidget*>(ui->Number9),
          static_cast<QWidget*>(ui->Number10), static_cast<QWidget*>(ui->Number11), static_cast<QWidget*>(ui->Number12),
          static_cast<QWidget*>(ui->label_13), static_cast<QWidget*>(ui->BackMusic),
          static_cast<QWidget*>(ui->label_16), static_cast<QWidget*>(ui->label_17), static_cast<QWidget*>(ui->label_19),
          static_cast<QWidget*>(ui->label_20), static_cast<QWidget*>(ui->label_21), static_cast<QWidget*>(ui->Button7),
          static_cast<QWidget*>(ui->Button8), static_cast<QWidget*>(ui->Button10), static_cast<QWidget*>(ui->Button11),
          static_cast<QWidget*>(ui->Button12)})
        hidden->hide();
    for (const QString& name : CurrentProduct().buttonPageHidden) {
        if (QWidget* hidden = findChild<QWidget*>(name))
            hidden->hide();
    }

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigMouseIndex, this, &Buttoninterface::SlotMouseIndex);
    // Must be set before SlotMouseIndex, BuildMacroButtons and applySkin, because all three build
    // picture paths from it.
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Buttoninterface/");
    QDir().mkpath(platform::userFolder() + QStringLiteral("/usersetting/MainPage"));
    SlotMouseIndex(0);

    // All four groups are exclusive: at most one selector, entry, option or badge is checked at a
    // time. This is why the clearing helpers switch exclusivity off while they uncheck.
    selectorGroup = new QButtonGroup(this);
    categoryGroup = new QButtonGroup(this);
    optionGroup = new QButtonGroup(this);
    numberGroup = new QButtonGroup(this);
    for (QButtonGroup* group : {selectorGroup, categoryGroup, optionGroup, numberGroup})
        group->setExclusive(true);
    SetupButtonGroups();

    // Read before the macro buttons and the skin are built, since both put it into their style
    // sheets.
    buttonTextColor = OptionColour(QStringLiteral("ButtonColor"));
    BuildMacroButtons();
    ui->DPI_3->hide();
    ui->DPI_9->hide();
    // A negative language keeps the form's own texts; applyLanguageTexts also refuses an
    // incomplete entry.
    if (language >= 0)
        applyLanguageTexts(language);
    applySkin();

    // The sensor's DPI define names and values, kept in step by index. DpiToSensorCode and
    // SensorCodeToDpi search them.
    const SensorHeader header = ParseSensorHeader();
    defineNames = header.SensorDefineNames;
    defineValues = header.SensorDefineValues;

    // Blocking: the emitting thread waits until this slot has run here, so a worker pass does not
    // go on until the page shows the image. For the same reason the destructor has to keep serving
    // events while it waits for the worker.
    connect(hub, &PostMsg::SigUpDataLightUIButton, this, &Buttoninterface::SlotUpDataButtonUIButton,
            Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigUpDataConfigUI, this, &Buttoninterface::SlotUpDataConfigUI, Qt::BlockingQueuedConnection);
    connect(hub, &PostMsg::SigUpDataButtonUIC, this, &Buttoninterface::SlotUpDataButtonUIB);
    connect(hub, &PostMsg::SigAddMacroButton, this, &Buttoninterface::SlotAddMacroButton);
    connect(hub, &PostMsg::SigDeleteMacroButton, this, &Buttoninterface::SlotDeleteMacroButton);
    connect(hub, &PostMsg::SigUpDataMacro, this, &Buttoninterface::SlotUpDataMacro);
    connect(hub, &PostMsg::SigMacroRename, this, &Buttoninterface::SlotMacroRename);
    // Also blocking, so the blank state is in place before the emitter goes on.
    connect(hub, &PostMsg::SigFormReset, this, &Buttoninterface::SlotFormResetButton, Qt::BlockingQueuedConnection);
    // The selection and the lit entry belong to the device they were made on.
    connect(hub, &PostMsg::SigSelectMouseInfo, this, [this] { forgetSelection(); });

    // The one device thread of the program lives as long as this page.
    if (!WorkerInstance) {
        // The Worker does not take this page as its parent, so deleting the page does not delete
        // it. m_ownsWorker makes this page's destructor the one that stops and deletes it.
        WorkerInstance = new Worker(this);
        m_ownsWorker = true;
    }
    showRestingView();
    connect(hub, &PostMsg::SigAllLanguage, this, &Buttoninterface::SlotAllLanguage);
}

Buttoninterface::~Buttoninterface()
{
    // Only the page that created the device thread ends it; another page (tests) leaves it running.
    Worker* worker = m_ownsWorker ? WorkerInstance : nullptr;
    if (worker) {
        worker->Stop();
        // Serve a pass that waits in a blocking emit towards this thread, so that it can end.
        QDeadlineTimer deadline(WorkerStopWaitMs);
        // Polls in 20 ms slices for at most WorkerStopWaitMs: processEvents runs the slots a
        // blocked emit waits for, and wait(20) gives the pass time to return.
        while (worker->isRunning() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            worker->wait(20);
        }
        // Called once the waiting is over, whether or not the thread has finished.
        StopUsbChanged();
        // A pass still blocked after the wait keeps its object: deleting it would crash that thread.
        if (!worker->isRunning()) {
            // Cleared so that a later page creates a new Worker instead of reaching a deleted one.
            delete worker;
            WorkerInstance = nullptr;
        }
    }
    delete ui;
}

void Buttoninterface::applyProductLayout()
{
    const ProductDescription& product = CurrentProduct();
    // Positions and label texts come from the current product's description; object names the form
    // does not have are skipped.
    for (const WidgetPlace& place : product.buttonPagePlaces) {
        if (QWidget* moved = findChild<QWidget*>(place.object))
            moved->move(place.x, place.y);
    }
    for (const WidgetText& text : product.buttonPageTexts) {
        if (auto* label = findChild<QLabel*>(text.object))
            label->setText(text.text);
    }
}

void Buttoninterface::SetupButtonGroups()
{
    for (QAbstractButton* selector :
         {ui->FireKey, ui->RightKey, ui->BackKey, ui->StartPause, ui->TopMusic, ui->BackMusic, ui->Button7, ui->Button8,
          ui->Button9, ui->Button10, ui->Button11, ui->Button12})
        selectorGroup->addButton(selector);
    for (QAbstractButton* category :
         {static_cast<QAbstractButton*>(ui->LeftKey_3), static_cast<QAbstractButton*>(ui->RightKey_3),
          static_cast<QAbstractButton*>(ui->MidKey), static_cast<QAbstractButton*>(ui->BackKey_2),
          static_cast<QAbstractButton*>(ui->ForWardKey), static_cast<QAbstractButton*>(ui->DPI_2),
          static_cast<QAbstractButton*>(ui->DPI_3), static_cast<QAbstractButton*>(ui->DPI_4),
          static_cast<QAbstractButton*>(ui->DPI_5), static_cast<QAbstractButton*>(ui->DPI_6),
          static_cast<QAbstractButton*>(ui->DPI_7), static_cast<QAbstractButton*>(ui->DPI_8),
          static_cast<QAbstractButton*>(ui->DPI_9), static_cast<QAbstractButton*>(ui->DPI_10),
          static_cast<QAbstractButton*>(ui->DPI_11), static_cast<QAbstractButton*>(ui->DPI_12),
          static_cast<QAbstractButton*>(ui->DPI_13)})
        categoryGroup->addButton(category);
    // Every second-level option of pages 3, 4, 6, 7, 8 and 10 goes into one group, so checking an
    // option on any page unchecks the one checked before. The macro buttons join this group later,
    // in addMacroButtons.
    const QStringList options = {
        QStringLiteral("Player"),        QStringLiteral("StartPause_2"),  QStringLiteral("BackMusic_2"),
        QStringLiteral("TopMusic_2"),    QStringLiteral("Mute"),          QStringLiteral("VolumeUp"),
        QStringLiteral("VolumeDown"),    QStringLiteral("VolumeDown_3"),  QStringLiteral("VolumeDown_4"),
        QStringLiteral("VolumeDown_5"),  QStringLiteral("VolumeDown_6"),  QStringLiteral("VolumeDown_7"),
        QStringLiteral("VolumeDown_8"),  QStringLiteral("VolumeDown_9"),  QStringLiteral("VolumeDown_10"),
        QStringLiteral("VolumeDown_11"), QStringLiteral("VolumeDown_12"), QStringLiteral("VolumeDown_13"),
        QStringLiteral("VolumeUp_4"),    QStringLiteral("VolumeUp_5"),    QStringLiteral("VolumeUp_6"),
        QStringLiteral("VolumeUp_7"),    QStringLiteral("VolumeUp_11"),   QStringLiteral("VolumeUp_12"),
        QStringLiteral("VolumeUp_13"),   QStringLiteral("VolumeUp_15"),   QStringLiteral("VolumeUp_16"),
        QStringLiteral("VolumeUp_18"),   QStringLiteral("VolumeUp_19"),   QStringLiteral("VolumeUp_20"),
        QStringLiteral("VolumeUp_21"),   QStringLiteral("VolumeUp_22"),   QStringLiteral("VolumeUp_23"),
        QStringLiteral("VolumeUp_24"),   QStringLiteral("VolumeDown_2"),  QStringLiteral("VolumeUp_2"),
        QStringLiteral("VolumeUp_10"),   QStringLiteral("VolumeUp_8"),    QStringLiteral("VolumeUp_9"),
        QStringLiteral("VolumeUp_14"),   QStringLiteral("VolumeDown_14"),
    };
    for (const QString& name : options)
        optionGroup->addButton(findChild<QAbstractButton*>(name));
    // Badges Number1 to Number12, found by their names.
    for (int i = 1; i <= 12; ++i)
        numberGroup->addButton(findChild<QAbstractButton*>(QStringLiteral("Number") + QString::number(i)));
}

void Buttoninterface::BuildMacroButtons()
{
    // The panel replaces the form's contents of the macro list and keeps the size its buttons need.
    macroPanel = new QWidget(this);
    macroPanel->setObjectName(QStringLiteral("macroPanel"));
    macroPanel->setMinimumSize(205, 220);
    macroPanel->setMaximumSize(205, 220);
    macroPanel->setStyleSheet(QStringLiteral("#macroPanel{background-color:transparent;border:none;}"));
    macroLayout = new QVBoxLayout(macroPanel);
    macroLayout->setSizeConstraint(QLayout::SetFixedSize);
    ui->scrollArea_7->setWidget(macroPanel);
    // Built at font scale 1 here; SlotAddMacroButton rebuilds the buttons at the screen's scale.
    addMacroButtons(1.0);
}

void Buttoninterface::applySkin()
{
    // The pages and lists take their sheets before what they hold: the form's set-up has already polished the
    // buttons inside (a scroll area shows what it holds), and a sheet set on a page or list Qt has not polished
    // yet reaches them only when they are polished again, as their holders' sheets below do, once.
    const QString options =
        QStringLiteral("QToolButton{color: rgb(") + buttonTextColor + QStringLiteral(";);border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("CMenuTitle.png")) + QStringLiteral(";}QToolButton:checked{color: rgb(") +
        buttonTextColor + QStringLiteral(";);border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("CMenuTitleChecked.png")) + QStringLiteral("; }");
    // The second-level option pages share the CMenuTitle look, including the checked state.
    for (QWidget* page : {ui->page_3, ui->page_9, ui->page_4, ui->page_6, ui->page_7, ui->page_10, ui->page_8})
        page->setStyleSheet(options);
    const QList<QScrollArea*> lists = {ui->scrollArea_4,  ui->scrollArea_3, ui->scrollArea_7, ui->scrollArea_8,
                                       ui->scrollArea_10, ui->scrollArea_6, ui->scrollArea_9, ui->scrollArea_12};
    for (QScrollArea* area : lists)
        area->setStyleSheet(QLatin1Char('#') + area->objectName() + QStringLiteral("{border: 0;}"));
    const QString transparent = QStringLiteral("background-color:transparent;border:none;");
    for (QWidget* contents :
         {ui->scrollAreaWidgetContents_3, ui->scrollAreaWidgetContents_4, ui->scrollAreaWidgetContents_6,
          ui->scrollAreaWidgetContents_8, ui->scrollAreaWidgetContents_9, ui->scrollAreaWidgetContents_12,
          ui->scrollAreaWidgetContents_10})
        contents->setStyleSheet(transparent);
    // The lists' scroll bars were polished before the form set its own sheets.
    for (QScrollArea* area : lists)
        RepolishScrollBars(area);
    ui->scrollAreaWidgetContents_11->setStyleSheet(
        QStringLiteral("#scrollAreaWidgetContents_11{background-color:transparent;border:none;}"
                       "QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
        buttonTextColor + QStringLiteral(";);background-image: ") +
        StyleUrl(pictureDir + QStringLiteral("AMenuTitle.png")) +
        QStringLiteral(";}QToolButton:checked{background-image: ") +
        StyleUrl(pictureDir + QStringLiteral("AMenuTitleChecked.png")) +
        QStringLiteral("; }QToolButton:unchecked{background-image: ") +
        StyleUrl(pictureDir + QStringLiteral("AMenuTitle.png")) +
        QStringLiteral("; }QLabel{color: rgb(0, 0, 0);border:0px;background-position:center;"
                       "background-repeat:no-repeat;background-image: ") +
        StyleUrl(pictureDir + QStringLiteral("LabelNumber.png")) + QStringLiteral(";}"));
    ui->scrollArea_11->setFrameShape(QFrame::NoFrame);

    // Text stays black while the combo is disabled, so a profile combo that SlotUpDataConfigUI
    // disabled is still readable.
    ui->ProjectChoose->setStyleSheet(OptionComboStyle(pictureDir) +
                                     QStringLiteral("QComboBox:disabled{color: rgb(0, 0, 0);}"));
    // setView hands the view to the combo, which takes ownership, so the view needs no parent.
    auto* popup = new QListView;
    popup->setStyleSheet(OptionComboPopupStyle());
    ui->ProjectChoose->setView(popup);
    ui->ProjectChoose->SetListBackgroundOnOpen(pictureDir + QStringLiteral("ComboboxTextBack.png"));

    ui->label_3->setStyleSheet(MessageLabelStyle(OptionColour(QStringLiteral("LabelColor"))));
    const QString pageButton =
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
        buttonTextColor + QStringLiteral(";);border-image: ") + StyleUrl(pictureDir + QStringLiteral("Reset.png")) +
        QStringLiteral(";}QToolButton:hover{border-image: ") + StyleUrl(pictureDir + QStringLiteral("ResetHover.png")) +
        QStringLiteral("; }QToolButton:pressed{border-image: ") +
        StyleUrl(pictureDir + QStringLiteral("ResetClick.png")) + QStringLiteral("; }");
    for (QWidget* button : {ui->Reset, ui->ImportData, ui->OutputData})
        button->setStyleSheet(pageButton);
    const QString number = QStringLiteral("QToolButton{color: rgb(0, 0, 0);border:0px;background-position:center;"
                                          "background-repeat:no-repeat;background-image: ") +
                           StyleUrl(pictureDir + QStringLiteral("NumberOrigin.png")) +
                           QStringLiteral(";}QToolButton:hover{background-image: ") +
                           StyleUrl(pictureDir + QStringLiteral("NumberHover.png")) +
                           QStringLiteral(";}QToolButton:pressed{padding-left: 0px;background-image: ") +
                           StyleUrl(pictureDir + QStringLiteral("NumberClick.png")) + QStringLiteral(";}");
    for (QAbstractButton* button : numberGroup->buttons())
        button->setStyleSheet(number);
    // The first-level options: white text on the category strip, lit when chosen.
    auto category = [this](const QString& picture) {
        return QStringLiteral("QToolButton{border:0px;color: rgb(255,255,255);background-position:center;"
                              "background-repeat:no-repeat;background-image: ") +
               StyleUrl(pictureDir + picture + QStringLiteral(".png")) +
               QStringLiteral(";}QToolButton:checked{color: rgb(255,255,255);"
                              "background-image: ") +
               StyleUrl(pictureDir + picture + QStringLiteral("Checked.png")) + QStringLiteral(";}");
    };
    ui->LeftKey_3->setStyleSheet(category(QStringLiteral("BMenuTitle")));
    for (QWidget* button :
         {static_cast<QWidget*>(ui->RightKey_3), static_cast<QWidget*>(ui->MidKey),
          static_cast<QWidget*>(ui->BackKey_2), static_cast<QWidget*>(ui->ForWardKey), static_cast<QWidget*>(ui->DPI_2),
          static_cast<QWidget*>(ui->DPI_3), static_cast<QWidget*>(ui->DPI_6), static_cast<QWidget*>(ui->DPI_8),
          static_cast<QWidget*>(ui->DPI_5)})
        button->setStyleSheet(category(QStringLiteral("BMenuTitle")));
    // Entries that open a second-level page use the B pictures. The entries given category()
    // above, including the fire-key and combination entries that open dialogs, use BMenuTitle.
    const QString withPage = QStringLiteral("QToolButton{border:0px;color: rgb(255,255,255);background-position:center;"
                                            "background-repeat:no-repeat;background-image: ") +
                             StyleUrl(pictureDir + QStringLiteral("BMenuTitleB.png")) +
                             QStringLiteral(";}QToolButton:checked{color: rgb(255,255,255);"
                                            "background-image: ") +
                             StyleUrl(pictureDir + QStringLiteral("BMenuTitleCheckedB.png")) + QStringLiteral(";}");
    for (QWidget* button : {ui->DPI_13, ui->DPI_11, ui->DPI_10, ui->DPI_9, ui->DPI_7, ui->DPI_12, ui->DPI_4})
        button->setStyleSheet(withPage);
    ui->label->setStyleSheet(QStringLiteral("#label{border:0px;color: rgb(255, 255, 255);background-position:center;"
                                            "background-repeat:no-repeat;background-image: ") +
                             StyleUrl(pictureDir + QStringLiteral("Config.png")) + QStringLiteral(";}"));
    ui->groupBox->setStyleSheet(QStringLiteral("#groupBox {border: 0;background-image: ") +
                                StyleUrl(pictureDir + QStringLiteral("TiltleBack.png")) + QStringLiteral(";}"));
    ui->groupBox_4->setStyleSheet(QStringLiteral("#groupBox_4 {border: 0;}"));
    ui->groupBox_2->setStyleSheet(QStringLiteral("#groupBox_2 {border: 0;}"));
}

void Buttoninterface::showRestingView()
{
    // The resting view: stackedWidget goes back to page, so the category list is closed, and
    // stackedWidget_2 shows page_9, the page the table gives every function without a second
    // level.
    ui->stackedWidget->setCurrentWidget(ui->page);
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar {width:10px;}"));
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
}

void Buttoninterface::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    const int index = ui->ProjectChoose->currentIndex();
    // retranslateUi resets the form's texts. Signals stay blocked while it runs and while the
    // saved index is put back, so the profile combo reports no change.
    ui->ProjectChoose->blockSignals(true);
    ui->retranslateUi(this);
    // The product texts are applied again, because retranslateUi has just replaced them with the
    // form's own.
    for (const WidgetText& text : CurrentProduct().buttonPageTexts) {
        if (auto* label = findChild<QLabel*>(text.object))
            label->setText(text.text);
    }
    ui->ProjectChoose->setCurrentIndex(index);
    ui->ProjectChoose->blockSignals(false);
}

void Buttoninterface::SlotMouseIndex(int index)
{
    // Every model of a product shows the product's own drawing.
    Q_UNUSED(index);
    ui->widget->setStyleSheet(
        QStringLiteral("#widget{border:0px;background-position:center;background-repeat:no-repeat;"
                       "background-image: ") +
        StyleUrl(pictureDir + CurrentProduct().mousePictureFolder + QStringLiteral("mouse0.png")) +
        QStringLiteral(";}"));
}

void Buttoninterface::SetAssignment(int button, int category, int value, int extra)
{
    // Indexes outside the image's button array are ignored.
    if (button < 0 || button >= ImageButtons)
        return;
    // Grows all three vectors up to the index. Categories are padded with -1, the same value
    // ButtonCategory returns for a missing entry; the other two are padded with 0. With 5 entries
    // and button 7, each vector gets three more.
    for (QVector<int>* vector : {&buttonCategories, &buttonValues, &buttonExtras}) {
        while (vector->size() <= button)
            vector->append(vector == &buttonCategories ? -1 : 0);
    }
    buttonCategories[button] = category;
    buttonValues[button] = value;
    buttonExtras[button] = extra;
}

int Buttoninterface::ButtonCategory(int button) const
{
    // Returns -1 outside the vector, a category that FindButtonFunction matches to no row.
    return buttonCategories.value(button, -1);
}

int Buttoninterface::ButtonValue(int button) const
{
    return buttonValues.value(button, 0);
}

int Buttoninterface::ButtonExtra(int button) const
{
    return buttonExtras.value(button, 0);
}

QToolButton* Buttoninterface::SelectorOf(int button) const
{
    if (button < 0 || button >= LabelledButtons)
        return nullptr;
    // Returns nullptr outside 0 to 11, or when the form has no selector of that name.
    return findChild<QToolButton*>(QLatin1String(SelectorNames[button]));
}

QAbstractButton* Buttoninterface::formButton(const char* name) const
{
    return findChild<QAbstractButton*>(QLatin1String(name));
}

void Buttoninterface::UpdateButtonLabel(int button, int category, int value, int extra, FlashDataMap image)
{
    // A button without a selector (index 12 or above) gets no label.
    QToolButton* selector = SelectorOf(button);
    if (!selector)
        return;
    switch (FunctionCategory(category)) {
    case FunctionCategory::Key: {
        const KeyRecord& record = image.keyRecords[button];
        // A first event of kind 2 is read as a consumer key. Its row comes from the usage's low
        // byte, and a byte no consumer key has leaves the label as it was.
        if (record.events[0].kind == 2) {
            const int row = ConsumerKeyRow(record.events[0].usage & 0xFF);
            if (row >= 0)
                selector->setText(formButton(ConsumerKeys[row].option)->text());
            break;
        }
        // A record holds six events: at most three presses, whatever its count claims.
        const int presses = qMin<int>(record.eventCount, RecordEvents) / 2;
        QStringList keys;
        // Presses fill the first half of the events (see KeyNameToEvents), so events 0 to presses
        // - 1 are named in the order pressed: an eventCount of 4 names events 0 and 1.
        for (int i = 0; i < presses; ++i)
            keys.append(KeyUsageName(record.events[i].usage & 0xFF, record.events[i].kind));
        selector->setText(keys.join(QLatin1Char('+')));
        break;
    }
    case FunctionCategory::Macro: {
        // The label is the language's macro prefix followed by the name stored in the mouse's
        // macro block.
        const QString name = macroName(image.macroBlocks[button]);
        selector->setText(macroLabelPrefix + name);
        // A macro saved since this mouse last received it keeps its file: the mouse is sent the file
        // (deliverDueMacros), never the other way round.
        if (PendingMacros::instance().due(PendingMacros::currentMouse(), name) &&
            QFileInfo::exists(MacroFilePathOf(name)))
            break;
        // A name from an image becomes a file name only when it names a file of the macro folder.
        if (WriteMacroModeIni(name, QString::number(extra))) {
            PostMsg::GetInstance()->PostSigButtonToMacro(image, button);
            // The file takes the mouse's copy: the mouse holds the macro as saved, and a later save is
            // due on it.
            if (ImageHoldsCurrentDevice)
                PendingMacros::instance().received(PendingMacros::currentMouse(), name);
        }
        break;
    }
    case FunctionCategory::DpiLock:
        // Shown as the DPI_4 entry's text, a dash, and the DPI that the stored code stands for
        // under the current sensor.
        selector->setText(ui->DPI_4->text() + QLatin1Char('-') + QString::number(SensorCodeToDpi(value)));
        break;
    default:
        // A value the table does not name leaves the label as it is.
        if (const ButtonFunction* function = FindButtonFunction(category, value); function && function->option)
            selector->setText(formButton(function->option)->text());
        break;
    }
}

bool Buttoninterface::WriteMacroModeIni(QString name, QString firstLine)
{
    // An empty path means the name maps to no macro file, and nothing is written.
    const QString path = MacroFilePathOf(name);
    if (path.isEmpty())
        return false;
    // Replaced in one step, events kept: the macro page replaces those only when the mouse holds others.
    if (macrofile::writeRepeatLine(path, firstLine))
        return true;
    qWarning("The macro file %s could not be written.", qPrintable(path));
    return false;
}

void Buttoninterface::fillFromImage(const FlashDataMap& image)
{
    // The vectors are rebuilt with exactly KeyNumber entries. Labels of selectors at or above that
    // count are left as they were.
    const int count = modelKeyCount();
    buttonCategories.clear();
    buttonValues.clear();
    buttonExtras.clear();
    for (int i = 0; i < count; ++i) {
        buttonCategories.append(image.buttons[i].category);
        buttonValues.append(image.buttons[i].value);
        buttonExtras.append(image.buttons[i].extra);
    }
    // Labels are set only after the vectors are complete, one button at a time, all from the same
    // image.
    for (int i = 0; i < count; ++i)
        UpdateButtonLabel(i, buttonCategories.at(i), buttonValues.at(i), buttonExtras.at(i), image);
}

// Re-enables the page that SlotFormResetButton disabled. ButtonPageRefreshing stays set for the
// whole fill; while it is set, on_ProjectChoose_activated and the fire-key entry act as if the
// mouse were online. ButtonPageUpdated stays false until the labels and macro deliveries are done.
void Buttoninterface::SlotUpDataButtonUIButton(FlashDataMap image)
{
    setEnabled(true);
    ButtonPageUpdated = false;
    ButtonPageRefreshing = true;
    PostMsg::GetInstance()->PostSigLightToFrom(image.idleLightOffTime * 10);
    // Read before the fill, because DPI-lock labels convert codes through SensorCodeToDpi, which
    // looks up this sensor's defines.
    sensorName = ConfigIni::Instance()->GetValue(modelGroup(), QStringLiteral("Sensor"));
    fillFromImage(image);
    ui->DebunceButton->SetIndex(image.debounceTime);
    // Runs after the fill, so a delivery's SetAssignment lands in the freshly built vectors
    // instead of being overwritten by them.
    deliverDueMacros();
    ButtonPageUpdated = true;
    ButtonPageRefreshing = false;
}

// The same refresh as SlotUpDataButtonUIButton, but reached through an automatic rather than a
// blocking connection, and it leaves ButtonPageUpdated alone.
void Buttoninterface::SlotUpDataButtonUIB(FlashDataMap image)
{
    setEnabled(true);
    ButtonPageRefreshing = true;
    sensorName = ConfigIni::Instance()->GetValue(modelGroup(), QStringLiteral("Sensor"));
    PostMsg::GetInstance()->PostSigLightToFrom(image.idleLightOffTime * 10);
    fillFromImage(image);
    ui->DebunceButton->SetIndex(image.debounceTime);
    deliverDueMacros();
    ButtonPageRefreshing = false;
}

bool Buttoninterface::applyLanguageTexts(int language)
{
    // Needs at least 52 texts, since the highest position read below is 51. A shorter or missing
    // entry changes nothing and returns false.
    if (language < 0 || language >= ButtoninterfaceTexts.size() || ButtoninterfaceTexts.at(language).size() < 52)
        return false;
    const QVector<QString>& texts = ButtoninterfaceTexts.at(language);
    // Tool tips are set only for language 5 and cleared for every other language.
    ui->ImportData->setToolTip(language == 5 ? texts.at(2) : QString());
    ui->OutputData->setToolTip(language == 5 ? texts.at(3) : QString());
    // Text positions by button index. Buttons 6 and 7 have -1 because they always read DPI+ and
    // DPI-, and buttons 5 and 8 share position 9.
    const int selectorTexts[LabelledButtons] = {4, 5, 6, 8, 7, 9, -1, -1, 9, 10, 12, 14};
    for (int button = 0; button < LabelledButtons; ++button) {
        if (selectorTexts[button] >= 0)
            SelectorOf(button)->setText(texts.at(selectorTexts[button]));
    }
    ui->Button7->setText(QStringLiteral("DPI+"));
    ui->Button8->setText(QStringLiteral("DPI-"));

    ui->Reset->setText(texts.at(1));
    ui->ImportData->setText(texts.at(2));
    ui->OutputData->setText(texts.at(3));
    const struct
    {
        const char* object;
        int position;
    } placed[] = {
        {"LeftKey_3", 4},      {"RightKey_3", 5},     {"MidKey", 6},         {"ForWardKey", 7},
        {"BackKey_2", 8},      {"VolumeUp_8", 9},     {"DPI_2", 10},         {"DPI_3", 11},
        {"DPI_6", 12},         {"DPI_8", 13},         {"DPI_5", 14},         {"DPI_13", 15},
        {"DPI_11", 16},        {"DPI_10", 17},        {"DPI_9", 18},         {"DPI_7", 19},
        {"DPI_12", 20},        {"DPI_4", 21},         {"Player", 22},        {"StartPause_2", 23},
        {"BackMusic_2", 24},   {"TopMusic_2", 25},    {"Mute", 26},          {"VolumeUp", 27},
        {"VolumeDown", 28},    {"VolumeDown_4", 29},  {"VolumeDown_5", 30},  {"VolumeDown_6", 31},
        {"VolumeDown_3", 32},  {"VolumeDown_9", 33},  {"VolumeDown_7", 34},  {"VolumeDown_10", 35},
        {"VolumeDown_12", 36}, {"VolumeDown_13", 37}, {"VolumeDown_11", 38}, {"VolumeUp_4", 39},
        {"VolumeUp_5", 40},    {"VolumeUp_6", 41},    {"VolumeUp_7", 42},    {"label_3", 43},
        {"VolumeUp_2", 44},    {"VolumeDown_2", 45},  {"VolumeUp_14", 46},   {"VolumeDown_14", 47},
        {"VolumeDown_8", 51},
    };
    for (const auto& entry : placed) {
        QWidget* widget = findChild<QWidget*>(QLatin1String(entry.object));
        // Each object takes its text whether it is a button or a label; a name the form lacks is
        // passed over.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(texts.at(entry.position));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(texts.at(entry.position));
    }
    // Kept for later use, because macro labels and profile names are built from these.
    macroLabelPrefix = texts.at(48);
    profileWord = texts.at(49);
    // All sixteen debounce items get the same text.
    for (int i = 0; i < 16; ++i)
        ui->DebunceButton->SetItemText(i, texts.at(50));

    return true;
}

void Buttoninterface::SlotAllLanguage(int language)
{
    // A language without a complete entry keeps the texts the page shows.
    if (!applyLanguageTexts(language))
        return;
    // 7 pt for language 4 and 9 pt otherwise. While scaleOptionFont is non-zero, the size is
    // divided by the screen scale, so 9 pt at 144 logical DPI becomes 6 pt.
    double points = language == 4 ? 7 : 9;
    if (scaleOptionFont)
        points /= platform::logicalDpiX() / 96.0;
    const QFont font = optionFont(points);
    for (QWidget* option :
         {static_cast<QWidget*>(ui->LeftKey_3), static_cast<QWidget*>(ui->RightKey_3),
          static_cast<QWidget*>(ui->MidKey), static_cast<QWidget*>(ui->BackKey_2),
          static_cast<QWidget*>(ui->ForWardKey), static_cast<QWidget*>(ui->DPI_2), static_cast<QWidget*>(ui->DPI_3),
          static_cast<QWidget*>(ui->DPI_6), static_cast<QWidget*>(ui->DPI_8), static_cast<QWidget*>(ui->DPI_5),
          static_cast<QWidget*>(ui->DPI_13), static_cast<QWidget*>(ui->DPI_11), static_cast<QWidget*>(ui->DPI_4),
          static_cast<QWidget*>(ui->DPI_9), static_cast<QWidget*>(ui->DPI_7), static_cast<QWidget*>(ui->DPI_12),
          static_cast<QWidget*>(ui->DPI_10)})
        option->setFont(font);
    // Set after the font pass, so every later call scales the size.
    scaleOptionFont = 1;

    FlashDataMap cache{};
    // With no cache, the labels and profile names keep the previous language even when the mouse
    // is online.
    if (!ReadDeviceCache(GetDeviceCacheName(), &cache))
        return;
    // The live image is used when online, else the cache, to relabel every button in the new
    // language.
    fillFromImage(DeviceOnline ? CopyCurrentImage() : cache);

    // Profiles are renamed in place, with the same count and current index. Signals are blocked so
    // the rebuild is not taken as a choice.
    const int count = ui->ProjectChoose->count();
    const int current = ui->ProjectChoose->currentIndex();
    ui->ProjectChoose->blockSignals(true);
    ui->ProjectChoose->clear();
    for (int j = 0; j < count; ++j)
        ui->ProjectChoose->addItem(profileWord + QString::number(j + 1));
    ui->ProjectChoose->setCurrentIndex(current);
    ui->ProjectChoose->blockSignals(false);
}

KeyRecord Buttoninterface::KeyNameToEvents(const QString& name, int index, int count, KeyRecord record) const
{
    // Positions outside a record of at most three presses leave the record unchanged.
    if (count < 1 || count > RecordEvents / 2 || index < 0 || index >= count)
        return record;
    KeyEvent& press = record.events[index];
    // Releases mirror the presses, so keys are let go in reverse order: with a count of 3, the
    // presses are at 0, 1 and 2 and their releases at 5, 4 and 3.
    KeyEvent& release = record.events[2 * count - 1 - index];
    press.action = 0;
    release.action = 1;
    press.delayMs = 10;
    release.delayMs = 10;
    const int bit = CombinationModifierBit(name);
    const int usage = KeyUsage(name);
    // A modifier name is written as kind 0 with its bit number as the usage, and a key name as
    // kind 1 with its usage. An unknown name becomes kind 1 with the usage left as the record had
    // it, which is 0 for a fresh record.
    if (bit >= 0) {
        press.kind = release.kind = 0;
        press.usage = release.usage = uint16_t(bit);
    } else if (usage >= 0) {
        press.kind = release.kind = 1;
        press.usage = release.usage = uint16_t(usage);
    } else {
        press.kind = release.kind = 1;
    }
    return record;
}

KeyRecord Buttoninterface::ParseKeyCombination(QString text) const
{
    // "+" joins the names, and keypad plus is itself "Num+": "Ctrl+Num+" is Ctrl and keypad plus.
    QStringList names;
    QString name;
    // A '+' right after the name Num joins it, giving "Num+"; any other '+' ends the current name.
    // A text that ends in '+' after another name leaves an empty last name.
    for (const QChar c : text) {
        if (c != QLatin1Char('+')) {
            name += c;
        } else if (name == QLatin1String("Num")) {
            name += c;
        } else {
            names.append(name);
            name.clear();
        }
    }
    names.append(name);
    // A record holds three presses and their releases; the key dialog never offers more.
    names = names.mid(0, RecordEvents / 2);
    KeyRecord record{};
    for (int i = 0; i < names.size(); ++i)
        record = KeyNameToEvents(names.at(i), i, names.size(), record);
    // Two events per name: three names give 6.
    record.eventCount = uint8_t(2 * names.size());
    return record;
}

void Buttoninterface::KeyNameToEvent(const QString& name, int index, MacroBlock* block) const
{
    // Indexes beyond the block's events are ignored.
    if (index < 0 || index >= MacroEvents)
        return;
    // The macro codec's lookup: a name means the same event on both pages.
    EncodeMacroKey(name, index, block);
}

// The define looked up is SENSOR_<sensor>_DPI_<dpi>. When the sensor has no table, 800 DPI gives
// 800 / 50 - 1 = 15.
int Buttoninterface::DpiToSensorCode(int dpi) const
{
    const QString exact = QStringLiteral("SENSOR_") + sensorName + QStringLiteral("_DPI_") + QString::number(dpi);
    const int at = defineNames.indexOf(exact);
    // A table value that does not fit the byte is no code: its damaged file has lost it.
    if (at >= 0 && at < defineValues.size())
        return IsDpiCode(defineValues.at(at)) ? defineValues.at(at) : -1;
    // A table without the DPI's line has lost it: the step would be another DPI's code in that table.
    if (HasDpiCodeTable(sensorName, defineNames))
        return -1;
    // No table: coded in steps of 50 DPI, (code + 1) * 50.
    return dpi / 50 - 1;
}

int Buttoninterface::SensorCodeToDpi(int code) const
{
    const int dpi = DpiOfTableCode(sensorName, defineNames, defineValues, code);
    // A code the sensor's table does not give falls back to the step rule, so code 15 reads as 800
    // DPI.
    return dpi >= 0 ? dpi : (code + 1) * 50;
}

// A mouse the program has never read (asleep, nothing cached): no button shows a function and the page
// takes no edit until the mouse's own configuration fills it. The vectors keep the factory assignment
// only so that nothing reads past them.
void Buttoninterface::SlotFormResetButton()
{
    ButtonPageRefreshing = true;
    // Stays disabled until SlotUpDataButtonUIButton or SlotUpDataButtonUIB re-enables it with a
    // real image.
    setEnabled(false);
    SlotMouseIndex(0);
    PostMsg* hub = PostMsg::GetInstance();
    // Also posted to the hub, whose SigMouseIndex reaches this page's SlotMouseIndex and any other
    // listener.
    hub->PostSigMouseIndex(0);
    showRestingView();
    buttonCategories.clear();
    buttonValues.clear();
    buttonExtras.clear();
    // Only the twelve labelled buttons get factory entries. buttonExtras stays empty, so
    // ButtonExtra reads 0 for every button.
    for (int i = 0; i < LabelledButtons; ++i) {
        buttonCategories.append(DefaultCategories[i]);
        buttonValues.append(DefaultValues[i]);
        if (QToolButton* selector = SelectorOf(i))
            selector->setText(QString());
    }
    ui->DebunceButton->ClearIndex();
    // The profile comes from the mouse's own answer (SlotUpDataConfigUI), never from the mouse before it.
    ui->ProjectChoose->clear();
    ButtonPageRefreshing = false;
}

void Buttoninterface::SlotUpDataConfigUI(int total, int current, bool enabled)
{
    ui->ProjectChoose->clear();
    ui->ProjectChoose->blockSignals(true);
    // A positive total lists that many profiles, 0 lists one, and a negative total leaves the
    // combo empty.
    if (total > 0) {
        for (int i = 0; i < total; ++i)
            ui->ProjectChoose->addItem(profileWord + QString::number(i + 1));
    } else if (total == 0) {
        ui->ProjectChoose->addItem(profileWord + QStringLiteral("1"));
    }
    ui->ProjectChoose->blockSignals(false);
    ui->ProjectChoose->setEnabled(enabled);
    // Set after signals are unblocked. A change of index made in code emits currentIndexChanged,
    // whose slot does nothing, but never activated, so no profile is written to the mouse. An
    // out-of-range current shows no selection.
    if (total > 0)
        ui->ProjectChoose->setCurrentIndex(current >= 0 && current < total ? current : -1);
}

void Buttoninterface::on_ProjectChoose_currentIndexChanged(int index)
{
    Q_UNUSED(index);
}

void Buttoninterface::on_ProjectChoose_activated(int index)
{
    // The profile is written when the mouse is online or while an image fill is under way.
    if (UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData()) || ButtonPageRefreshing) {
        UsbServer_SetCurrentConfig(uint8_t(index));
        return;
    }
    // Offline, the combo goes back to pressedIndex and the offline message is posted.
    ui->ProjectChoose->setCurrentIndex(ui->ProjectChoose->pressedIndex);
    PostMsg::GetInstance()->PostSigMouseOffLineo(0);
}

void Buttoninterface::placeOverPage(QWidget* dialog) const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    dialog->move(origin.x() + (width() - dialog->width()) / 2 + DialogShiftX,
                 origin.y() + (height() - dialog->height()) / 2 + DialogShiftY);
}

void Buttoninterface::on_ImportData_clicked()
{
    if (!UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData())) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    // Set for the whole import, file dialog included, and cleared again after a cancelled dialog
    // too.
    ImportOrResetRunning = true;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("SelectFile"), QDir::homePath(),
                                                      QStringLiteral("File(*.bin)"));
    if (!path.isEmpty()) {
        // WaitTextIndex 1 selects the wait dialog's import text; it goes back to 0 when the dialog
        // closes.
        WaitTextIndex = 1;
        {
            // In import mode the wait dialog carries out the import from the chosen path; the
            // scope ends the dialog before the flag is cleared.
            UpDataParam wait(nullptr);
            wait.StartCloseTimer();
            wait.ImportMode = true;
            wait.ImportFilePath = path;
            placeOverPage(&wait);
            wait.exec();
            WaitTextIndex = 0;
        }
    }
    ImportOrResetRunning = false;
}

void Buttoninterface::on_Reset_clicked()
{
    if (!UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData())) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    ContainReset question(nullptr);
    placeOverPage(&question);
    question.exec();
    // Declining the question leaves the mouse untouched.
    if (!question.confirmed)
        return;
    ImportOrResetRunning = true;
    // The online check pauses for the whole reset and restarts at the end.
    WorkerInstance->OnlineCheckTimer->stop();
    UsbServer_SetBatteryOptimizeEnable(false);
    SendCurrentImage();
    UsbServer_SetClearSetting();
    {
        UpDataParam wait(nullptr);
        wait.StartCloseTimer();
        wait.RefreshWaitMode = true;
        // Set before start: a pass does work only when WorkerRunRequested is set, and the pass
        // consumes the flag, so without this the start below would run a pass that does nothing.
        WorkerRunRequested = true;
        WorkerInstance->start(QThread::InheritPriority);
        placeOverPage(&wait);
        wait.exec();
    }
    ImportOrResetRunning = false;
    WorkerInstance->OnlineCheckTimer->start();
}

namespace {

// A typed name without a suffix gets ".bin" before the dialog checks it, so it asks before replacing
// "name.bin". Qt's own default suffix goes only on a path with no dot at all, so a folder such as
// "/home/j.doe" left a bare name bare.
class ExportFileDialog : public QFileDialog
{
  public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // fileNameEdit is the name field of Qt's own dialog, which is present because
        // on_OutputData_clicked sets DontUseNativeDialog.
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const QString typed = edit->text();
            const QFileInfo file(directory(), typed);
            // "config" becomes "config.bin", while "config.v2", a blank field, and the name of a
            // folder in the current directory are left alone.
            if (!typed.trimmed().isEmpty() && !file.isDir() && !file.fileName().contains(QLatin1Char('.')))
                edit->setText(typed + QStringLiteral(".bin"));
        }
        QFileDialog::accept();
    }
};

} // namespace

void Buttoninterface::on_OutputData_clicked()
{
    // Without an image of this mouse there is nothing to save until it answers.
    FlashDataMap record{};
    if (!shownImage(&record)) {
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
        return;
    }
    ExportFileDialog dialog(this, QStringLiteral("FileSave"), QDir::homePath(), QStringLiteral("File(*.bin)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog, whose name the suffix is added to; a native one would check the name without it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelled, or nothing selected: nothing is written and no warning is shown.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Taken again: the image may have changed while the dialog was open.
    if (shownImage(&record) && ExportButtonFile(path, record))
        return;
    // A full disk or a folder that cannot be written: the file the user chose was not written.
    UpDateWarning warning;
    // Text 2 of the import-failure texts in the current language, or the built-in English text
    // when that is missing.
    warning.SetMessage(LanguageTextOr(InportFailTexts, CurrentLanguage, 2, ExportFailedText));
    MoveOverOpener(&warning, this);
    warning.exec();
}

void Buttoninterface::on_stackedWidget_currentChanged(int index)
{
    // The open list is raised while it is shown, and the selector list otherwise.
    if (index != 0)
        ui->stackedWidget->raise();
    else
        ui->scrollArea_11->raise();
}

void Buttoninterface::on_stackedWidget_2_currentChanged(int index)
{
    Q_UNUSED(index);
}

void Buttoninterface::on_checkBox_clicked() {}

void Buttoninterface::on_pushButton_clicked() {}

// ---- Selecting a physical button ----

namespace {
// The order in which the assign handlers ask the selectors: StartPause (4) before TopMusic (3).
const int TestOrder[LabelledButtons] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11};
// Pixels per list row, used to turn rows into scroll positions: category row 13 scrolls to 195.
constexpr int RowHeight = 15;
// The offset runModal gives notices relative to their opener's placement.
const QPoint NoticeShift(-50, -70);
const QString WideScrollBar = QStringLiteral("QScrollBar {width:10px;}");

// A press and a release of one consumer usage, 10 ms each.
KeyRecord consumerRecord(int usage)
{
    // A press and a release of one consumer usage, in the shape that UpdateButtonLabel and
    // functionOf recognise from the first event.
    KeyRecord record{};
    record.eventCount = 2;
    record.events[0] = {0, 2, uint16_t(usage), 10};
    record.events[1] = {1, 2, uint16_t(usage), 10};
    return record;
}

void scrollTo(QScrollArea* area, int position)
{
    area->verticalScrollBar()->setValue(position);
}

void setBlockName(MacroBlock* block, const QString& name)
{
    // The whole name field is zeroed first, so a shorter new name leaves none of the old bytes
    // behind; nameLength counts the bytes actually copied.
    const QByteArray bytes = macrofile::nameBytes(name);
    std::memset(block->name, 0, sizeof(block->name));
    std::memcpy(block->name, bytes.constData(), size_t(bytes.size()));
    block->nameLength = uint8_t(bytes.size());
}
} // namespace

int Buttoninterface::SelectedButton() const
{
    // Asked in TestOrder. The exclusive group keeps at most one selector checked, and -1 means
    // none is.
    for (int button : TestOrder) {
        if (SelectorOf(button)->isChecked())
            return button;
    }
    return -1;
}

void Buttoninterface::deselect()
{
    // An exclusive group keeps its checked button checked when that button is unchecked directly,
    // so exclusivity is off while clearing.
    selectorGroup->setExclusive(false);
    for (QAbstractButton* selector : selectorGroup->buttons())
        selector->setChecked(false);
    selectorGroup->setExclusive(true);
}

const ButtonFunction* Buttoninterface::functionOf(int button, int* consumerRow) const
{
    const int category = ButtonCategory(button);
    int value = ButtonValue(button);
    *consumerRow = -1;
    // The stored value does not tell the two key entries apart; the key record in the current
    // image does.
    if (category == int(FunctionCategory::Key)) {
        // Told apart by the low byte of the first event's usage alone.
        *consumerRow = ConsumerKeyRow(CopyCurrentImage().keyRecords[button].events[0].usage & 0xFF);
        // A first usage of 0x0E2 finds row 5 and the DPI_12 consumer entry. A low byte that no
        // consumer key has means a combination, which is the DPI_8 entry.
        value = *consumerRow >= 0 ? ConsumerKeyValue : KeyCombinationValue;
    }
    return FindButtonFunction(category, value);
}

QAbstractButton* Buttoninterface::categoryEntryOf(int button) const
{
    int consumerRow = -1;
    const ButtonFunction* function = functionOf(button, &consumerRow);
    // nullptr when the button's function has no first-level entry in the table.
    return function && function->entry ? formButton(function->entry) : nullptr;
}

void Buttoninterface::showCategoryOf(int button)
{
    categoryGroup->setExclusive(false);
    for (QAbstractButton* entry : categoryGroup->buttons())
        entry->setChecked(false);
    categoryGroup->setExclusive(true);
    // -1, or a function without an entry, leaves every entry unchecked.
    if (QAbstractButton* entry = button >= 0 ? categoryEntryOf(button) : nullptr)
        entry->setChecked(true);
}

void Buttoninterface::forgetSelection()
{
    // The selection, the lit entry and the checked option are all dropped, and the lists close.
    deselect();
    showCategoryOf(-1);
    ClearOptionChecks();
    showRestingView();
}

void Buttoninterface::ClearOptionChecks()
{
    optionGroup->setExclusive(false);
    for (QAbstractButton* option : optionGroup->buttons())
        option->setChecked(false);
    optionGroup->setExclusive(true);
}

void Buttoninterface::runModal(QDialog* dialog)
{
    MoveOverOpener(dialog, this, NoticeShift);
    dialog->exec();
}

bool Buttoninterface::isOnlyLeftClick(int button) const
{
    // Counted from the labels, not the vectors: true only when exactly one selector reads as left
    // click and it is this one. If two selectors are labelled left click, neither is the only one.
    const QString left = ui->LeftKey_3->text();
    int count = 0;
    for (int i = 0; i < LabelledButtons; ++i)
        count += SelectorOf(i)->text() == left ? 1 : 0;
    return count == 1 && SelectorOf(button)->text() == left;
}

// Allowed when another button keeps the left click, or when the new function is left click itself
// (category 1, value 1). Otherwise the selection is dropped, the notice is shown, and false is
// returned.
bool Buttoninterface::mayAssign(int button, int category, int value)
{
    // A badge selects without the selection's guard; a mouse left without a left click cannot undo it.
    if (!isOnlyLeftClick(button) || (category == 1 && value == 1))
        return true;
    deselect();
    LeftButtonOnly notice(nullptr);
    runModal(&notice);
    return false;
}

void Buttoninterface::selectButton(int button, const char* scrollBarStyle)
{
    // Selecting the only left-click button does not open the list at all: the panes go back to
    // rest and the notice explains why.
    if (isOnlyLeftClick(button)) {
        ui->stackedWidget->setCurrentWidget(ui->page);
        ui->stackedWidget_2->setCurrentWidget(ui->page_9);
        deselect();
        LeftButtonOnly notice(nullptr);
        runModal(&notice);
        return;
    }
    // Each selector passes its own scroll-bar width for the selector list.
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(QLatin1String(scrollBarStyle));
    int consumerRow = -1;
    const ButtonFunction* function = functionOf(button, &consumerRow);
    int lockRow = 0;
    // Unknown, or a button the vectors hold nothing for: the pages stay as they are.
    if (function) {
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        ui->stackedWidget_2->setCurrentWidget(findChild<QWidget*>(QLatin1String(function->page)));
        // Lights the entry and, for first-level functions, the option as well; a null name is
        // skipped.
        for (const char* name : {function->entry, function->option}) {
            if (name)
                formButton(name)->setChecked(true);
        }
        switch (function->category) {
        // For a key, the consumer row, if any, is lit and scrolled to; the return skips resetting
        // the DPI-lock list.
        case FunctionCategory::Key:
            if (consumerRow >= 0)
                formButton(ConsumerKeys[consumerRow].option)->setChecked(true);
            // A combination scrolls the consumer list back to the top.
            scrollTo(ui->scrollArea_3, RowHeight * qMax(consumerRow, 0));
            scrollTo(ui->scrollArea_4, RowHeight * function->row);
            return;
        case FunctionCategory::Macro:
            showMacroOf(button);
            break;
        case FunctionCategory::DpiLock:
            lockRow = showLockOf(button);
            break;
        default:
            break;
        }
    }
    // lockRow stays 0 unless a DPI lock was shown, so the lock list goes back to the top.
    scrollTo(ui->scrollArea_10, RowHeight * lockRow);
    scrollTo(ui->scrollArea_4, RowHeight * (function ? function->row : 0));
}

void Buttoninterface::showMacroOf(int button)
{
    // Selector labels may carry NUL characters from the mouse's name field, so they are removed
    // before comparing with the prefix plus the macro name.
    const QString label = SelectorOf(button)->text().remove(QChar(0));
    for (int k = 0; k < macroButtons.size(); ++k) {
        if (macroLabelPrefix + macroButtons.at(k)->text() == label) {
            macroButtons.at(k)->setChecked(true);
            // Scrolls one row past the macro's index: macro 0 scrolls to 15.
            scrollTo(ui->scrollArea_7, RowHeight * (k + 1));
        }
    }
}

int Buttoninterface::showLockOf(int button)
{
    const int dpi = SensorCodeToDpi(ButtonValue(button));
    // Only 100 to 1200 DPI in steps of 100 have a lock option. Any other DPI lights nothing and
    // returns row 0.
    if (dpi < DpiLockStep || dpi > DpiLockStep * int(std::size(DpiLockOptions)) || dpi % DpiLockStep != 0)
        return 0;
    // 400 DPI gives row 3, the option VolumeUp_16.
    const int row = dpi / DpiLockStep - 1;
    formButton(DpiLockOptions[row])->setChecked(true);
    return row;
}

void Buttoninterface::on_StartPause_clicked()
{
    // Selectors pass their button index, StartPause being 4 and TopMusic 3. FireKey and buttons 6
    // to 11 keep the 10 px scroll bar, and the others hide it.
    selectButton(4, "QScrollBar {width:0px;}");
}

void Buttoninterface::on_FireKey_clicked()
{
    selectButton(0, "QScrollBar {width:10px;}");
}

void Buttoninterface::on_TopMusic_clicked()
{
    selectButton(3, "QScrollBar {width:0px;}");
}

void Buttoninterface::on_RightKey_clicked()
{
    selectButton(1, "QScrollBar {width:0px;}");
}

void Buttoninterface::on_BackKey_clicked()
{
    selectButton(2, "QScrollBar {width:0px;}");
}

void Buttoninterface::on_BackMusic_clicked()
{
    selectButton(5, "QScrollBar {width:0px;}");
}

void Buttoninterface::on_Button7_clicked()
{
    selectButton(6, "QScrollBar {width:10px;}");
}

void Buttoninterface::on_Button8_clicked()
{
    selectButton(7, "QScrollBar {width:10px;}");
}

void Buttoninterface::on_Button9_clicked()
{
    selectButton(8, "QScrollBar {width:10px;}");
}

void Buttoninterface::on_Button10_clicked()
{
    selectButton(9, "QScrollBar {width:10px;}");
}

void Buttoninterface::on_Button11_clicked()
{
    selectButton(10, "QScrollBar {width:10px;}");
}

void Buttoninterface::on_Button12_clicked()
{
    selectButton(11, "QScrollBar {width:10px;}");
}

void Buttoninterface::quickSelect(QToolButton* selector, int position)
{
    // Offline the message comes up; the badge selects all the same.
    CheckDeviceOnline();
    // setChecked emits no clicked signal, so selectButton does not run: the badge only checks the
    // selector and scrolls the selector list.
    selector->setChecked(true);
    // Badges are 20 px apart in the list, so badge n scrolls to 20 × (n - 1).
    ui->scrollArea_11->verticalScrollBar()->setValue(position);
}

void Buttoninterface::on_Number1_clicked()
{
    quickSelect(ui->FireKey, 0);
}

void Buttoninterface::on_Number2_clicked()
{
    quickSelect(ui->RightKey, 20);
}

void Buttoninterface::on_Number3_clicked()
{
    quickSelect(ui->BackKey, 40);
}

void Buttoninterface::on_Number4_clicked()
{
    quickSelect(ui->StartPause, 60);
}

void Buttoninterface::on_Number5_clicked()
{
    quickSelect(ui->TopMusic, 80);
}

void Buttoninterface::on_Number6_clicked()
{
    // The sixth badge goes to the selector the product names, not to a fixed one.
    quickSelect(SelectorOf(m_sixthBadgeButton), 100);
}

void Buttoninterface::on_Number7_clicked()
{
    quickSelect(ui->Button7, 120);
}

void Buttoninterface::on_Number8_clicked()
{
    quickSelect(ui->Button8, 140);
}

void Buttoninterface::on_Number9_clicked()
{
    quickSelect(ui->Button9, 160);
}

void Buttoninterface::on_Number10_clicked()
{
    quickSelect(ui->Button10, 180);
}

void Buttoninterface::on_Number11_clicked()
{
    quickSelect(ui->Button11, 200);
}

void Buttoninterface::on_Number12_clicked()
{
    quickSelect(ui->Button12, 220);
}

void Buttoninterface::mousePressEvent(QMouseEvent* event)
{
    // Only a left press closes anything.
    if (event->type() != QEvent::MouseButtonPress || event->button() != Qt::LeftButton)
        return;
    // The rectangles are the form's, each in its own parent's coordinates, as the page always compared them.
    const QPoint p = event->pos();
    // The same point in stackedWidget's parent coordinates, 340 px higher: a press at (100, 400)
    // is tested there as (100, 60).
    const QPoint q(p.x(), p.y() - 340);
    auto listOpen = [this] { return ui->stackedWidget->currentWidget() == ui->page_2; };
    auto onPage9 = [this] { return ui->stackedWidget_2->currentWidget() == ui->page_9; };
    auto inside = [](QWidget* widget, const QPoint& point) { return widget->geometry().contains(point); };
    auto close = [this](bool alsoDeselect) {
        if (alsoDeselect)
            deselect();
        showRestingView();
    };

    // When the list is open beside an option page, a press outside groupBox closes it but keeps
    // the selection.
    if (listOpen() && !onPage9()) {
        if (!inside(ui->groupBox, p))
            close(false);
    } else if (listOpen() && onPage9()) {
        // When the list is open beside page_9, it closes only for a press outside both the
        // selector list and the list pane.
        if (!inside(ui->scrollArea_11, p) && !inside(ui->stackedWidget, q))
            close(false);
    }

    // The state is read again after the block above, which may have closed the list. A press that
    // closed it is then tested as closed on page_9, and deselects when it is outside the selector
    // list or inside the list pane.
    if (!listOpen() && onPage9()) {
        if (!inside(ui->scrollArea_11, p) || inside(ui->stackedWidget, q))
            close(true);
    } else if (listOpen() && onPage9()) {
        if (!inside(ui->groupBox, p))
            close(true);
    } else if (listOpen() && !onPage9()) {
        if (!inside(ui->scrollArea_11, p) && !inside(ui->stackedWidget, p) && !inside(ui->stackedWidget_2, p))
            close(true);
    }

    // A press on the mouse drawing closes the list and deselects in every state.
    if (inside(ui->widget, p))
        close(true);
}

// ---- Category entries that bring up an option page ----

void Buttoninterface::on_DPI_11_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_4);
}

void Buttoninterface::on_DPI_10_clicked()
{
    // With no macros, the macro page is not shown: page_9 comes back and the MakeMacro notice
    // opens.
    if (!macroButtons.isEmpty()) {
        ui->stackedWidget_2->setCurrentWidget(ui->page_5);
        return;
    }
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    MakeMacro notice(nullptr);
    runModal(&notice);
}

void Buttoninterface::on_DPI_9_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_6);
}

void Buttoninterface::on_DPI_7_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_7);
}

void Buttoninterface::on_DPI_12_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_3);
}

void Buttoninterface::on_DPI_4_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_8);
}

void Buttoninterface::on_DPI_4_clicked(bool checked)
{
    Q_UNUSED(checked);
}

void Buttoninterface::on_DPI_13_clicked()
{
    ui->stackedWidget_2->setCurrentWidget(ui->page_10);
}

// ---- Functions of one value ----

void Buttoninterface::assignFunction(bool checked, QAbstractButton* option, QScrollArea* styledArea)
{
    // Found by the option's object name. An unchecked click, or an option not in the table, does
    // nothing.
    const ButtonFunction* function = ButtonFunctionOfOption(option->objectName());
    if (!checked || !function)
        return;
    // A function of the first level (its option is its entry) leaves no option of the second checked.
    if (qstrcmp(function->option, function->entry) == 0)
        ClearOptionChecks();
    const int category = int(function->category);
    // A category's AnyValue row writes 0, the value a category with a single function stores.
    const int value = function->value == AnyValue ? 0 : function->value;
    const int button = SelectedButton();
    // The mouse is written first, and the label and vectors change only if that write succeeds, so
    // after a failed write the page still matches the mouse. For example, VolumeUp_9 writes
    // category 2, value 2, extra 0.
    if (button >= 0 && mayAssign(button, category, value) && SetButtonFunction(button, category, value, 0)) {
        SelectorOf(button)->setText(option->text());
        SetAssignment(button, category, value, 0);
    }
    // In every case the list closes, and styledArea (scrollArea_11 when none is passed) gets the
    // 10 px scroll bar.
    ui->stackedWidget->setCurrentWidget(ui->page);
    (styledArea ? styledArea : ui->scrollArea_11)->verticalScrollBar()->setStyleSheet(WideScrollBar);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
}

void Buttoninterface::on_LeftKey_3_clicked(bool checked)
{
    // Switches to page_9 before assigning, since left click has no second level.
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    assignFunction(checked, ui->LeftKey_3);
}

void Buttoninterface::on_RightKey_3_clicked(bool checked)
{
    assignFunction(checked, ui->RightKey_3);
}

void Buttoninterface::on_MidKey_clicked(bool checked)
{
    assignFunction(checked, ui->MidKey);
}

void Buttoninterface::on_BackKey_2_clicked(bool checked)
{
    assignFunction(checked, ui->BackKey_2);
}

void Buttoninterface::on_ForWardKey_clicked(bool checked)
{
    assignFunction(checked, ui->ForWardKey);
}

void Buttoninterface::on_DPI_2_clicked(bool checked)
{
    assignFunction(checked, ui->DPI_2);
}

void Buttoninterface::on_DPI_3_clicked(bool checked)
{
    assignFunction(checked, ui->DPI_3);
}

void Buttoninterface::on_DPI_5_clicked(bool checked)
{
    assignFunction(checked, ui->DPI_5);
}

void Buttoninterface::on_VolumeDown_2_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeDown_2);
}

void Buttoninterface::on_VolumeDown_14_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeDown_14, ui->scrollArea_12);
}

void Buttoninterface::on_VolumeUp_2_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_2);
}

void Buttoninterface::on_VolumeUp_14_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_14, ui->scrollArea_12);
}

void Buttoninterface::on_VolumeUp_8_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_8);
}

void Buttoninterface::on_VolumeUp_9_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_9);
}

void Buttoninterface::on_VolumeUp_10_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_10);
}

void Buttoninterface::on_VolumeUp_4_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_4);
}

void Buttoninterface::on_VolumeUp_5_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_5);
}

void Buttoninterface::on_VolumeUp_6_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_6);
}

void Buttoninterface::on_VolumeUp_7_clicked(bool checked)
{
    assignFunction(checked, ui->VolumeUp_7);
}

// ---- DPI lock ----

void Buttoninterface::assignDpiLock(bool checked, QAbstractButton* option)
{
    if (!checked)
        return;
    // The largest lock, 1200 DPI, coded by the step rule is 1200 / 50 - 1 = 23, which must not
    // exceed MaxDpiCode.
    static_assert(DpiLockStep * int(std::size(DpiLockOptions)) / 50 - 1 <= MaxDpiCode, "a step code fits the byte");
    // Goes from option to DPI to code: VolumeUp_13 gives 300 DPI and, without a sensor table, code
    // 5.
    const int code = DpiToSensorCode(DpiLockOf(option->objectName()));
    const int button = SelectedButton();
    // Without a code the button keeps what it has; the reader has named the damaged file already.
    if (button >= 0 && mayAssign(button, 10, code) && IsDpiCode(code) && SetButtonFunction(button, 10, code, 0)) {
        // Labelled with the option's own text, not with the DPI read back from the code.
        SelectorOf(button)->setText(ui->DPI_4->text() + QLatin1Char('-') + option->text());
        SetAssignment(button, 10, code, 0);
    }
    showRestingView();
}

void Buttoninterface::on_VolumeUp_11_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_11);
}

void Buttoninterface::on_VolumeUp_12_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_12);
}

void Buttoninterface::on_VolumeUp_13_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_13);
}

void Buttoninterface::on_VolumeUp_16_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_16);
}

void Buttoninterface::on_VolumeUp_15_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_15);
}

void Buttoninterface::on_VolumeUp_19_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_19);
}

void Buttoninterface::on_VolumeUp_20_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_20);
}

void Buttoninterface::on_VolumeUp_22_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_22);
}

void Buttoninterface::on_VolumeUp_18_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_18);
}

void Buttoninterface::on_VolumeUp_24_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_24);
}

void Buttoninterface::on_VolumeUp_23_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_23);
}

void Buttoninterface::on_VolumeUp_21_clicked(bool checked)
{
    assignDpiLock(checked, ui->VolumeUp_21);
}

// ---- Media and browser keys ----

void Buttoninterface::assignConsumer(bool checked, QAbstractButton* option)
{
    // Consumer options are found in ConsumerKeys by object name; unchecked clicks and unknown
    // names do nothing.
    const int row = ConsumerKeyRowOf(option->objectName());
    if (!checked || row < 0)
        return;
    const int button = SelectedButton();
    // Category 5 with value 0 goes in together with a press-and-release record of the usage: Mute
    // writes usage 0x0B7.
    if (button >= 0 && mayAssign(button, 5, 0)) {
        const ButtonAssignment assignment{5, 0, 0};
        const KeyRecord record = consumerRecord(ConsumerKeys[row].usage);
        // The vectors and the label change only when SetButtonCombo succeeds.
        if (SetButtonCombo(button, &assignment, &record)) {
            SetAssignment(button, 5, 0, 0);
            SelectorOf(button)->setText(option->text());
        }
    }
    showRestingView();
}

void Buttoninterface::on_Player_clicked(bool checked)
{
    assignConsumer(checked, ui->Player);
}

void Buttoninterface::on_StartPause_2_clicked(bool checked)
{
    assignConsumer(checked, ui->StartPause_2);
}

void Buttoninterface::on_BackMusic_2_clicked(bool checked)
{
    assignConsumer(checked, ui->BackMusic_2);
}

void Buttoninterface::on_TopMusic_2_clicked(bool checked)
{
    assignConsumer(checked, ui->TopMusic_2);
}

void Buttoninterface::on_Mute_clicked(bool checked)
{
    assignConsumer(checked, ui->Mute);
}

void Buttoninterface::on_VolumeUp_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeUp);
}

void Buttoninterface::on_VolumeDown_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown);
}

void Buttoninterface::on_VolumeDown_4_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_4);
}

void Buttoninterface::on_VolumeDown_5_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_5);
}

void Buttoninterface::on_VolumeDown_6_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_6);
}

void Buttoninterface::on_VolumeDown_3_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_3);
}

void Buttoninterface::on_VolumeDown_8_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_8);
}

void Buttoninterface::on_VolumeDown_9_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_9);
}

void Buttoninterface::on_VolumeDown_7_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_7);
}

void Buttoninterface::on_VolumeDown_10_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_10);
}

void Buttoninterface::on_VolumeDown_12_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_12);
}

void Buttoninterface::on_VolumeDown_13_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_13);
}

void Buttoninterface::on_VolumeDown_11_clicked(bool checked)
{
    assignConsumer(checked, ui->VolumeDown_11);
}

// ---- Fire key and key combination ----

void Buttoninterface::on_DPI_6_clicked(bool checked)
{
    if (!checked)
        return;
    // The fire key is a first-level function, so no second-level option stays checked.
    ClearOptionChecks();
    const int button = SelectedButton();
    // The interval is stored as the value and the count as the extra, both taken from the last
    // accepted FireKey dialog.
    if (button >= 0 && mayAssign(button, 4, fireInterval) && SetButtonFunction(button, 4, fireInterval, fireCount)) {
        SelectorOf(button)->setText(ui->DPI_6->text());
        SetAssignment(button, 4, fireInterval, fireCount);
    } else {
        // After a refused or failed write, the entry of the button's current function is lit
        // again.
        showCategoryOf(SelectedButton());
    }
    showRestingView();
}

void Buttoninterface::on_DPI_6_clicked()
{
    // Offline and not refreshing: no dialog opens, the lists close, and the current function's
    // entry is lit again.
    if (!UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData()) && !ButtonPageRefreshing) {
        ui->stackedWidget->setCurrentWidget(ui->page);
        ui->stackedWidget_2->setCurrentWidget(ui->page_9);
        showCategoryOf(SelectedButton());
        return;
    }
    const int button = SelectedButton();
    // The dialog starts from the button's own settings only when the button's label already reads
    // as the fire key.
    const bool fireButton = button >= 0 && SelectorOf(button)->text() == ui->DPI_6->text();
    FireKey dialog(nullptr);
    // A fire-key button the vectors hold nothing for (after the factory-reset fill) opens with the defaults.
    if (fireButton && button < buttonValues.size() && button < buttonExtras.size()) {
        dialog.SetInterval(buttonValues.at(button));
        dialog.SetCount(buttonExtras.at(button));
    } else {
        // Defaults are an interval of 10 and a count of 3.
        dialog.SetInterval(10);
        dialog.SetCount(3);
    }
    runModal(&dialog);
    if (!dialog.accepted) {
        // The press lit the entry; the button still does what it did.
        showCategoryOf(SelectedButton());
        return;
    }
    fireCount = dialog.count;
    fireInterval = dialog.interval;
    // Keeps the dialog's values and writes them through the overload that takes a checked state.
    on_DPI_6_clicked(true);
}

void Buttoninterface::on_DPI_8_clicked()
{
    GroupKey dialog(nullptr);
    runModal(&dialog);
    // Nothing typed and nothing ticked would be a press and release of no key: the button would go dead.
    if (!dialog.accepted || dialog.keyText.isEmpty()) {
        // The press lit the entry; the button still does what it did.
        showCategoryOf(SelectedButton());
        return;
    }
    // The combination is written from the dialog's text; afterwards the list is open again on
    // page_9, whether or not the write worked.
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    ClearOptionChecks();
    const int button = SelectedButton();
    bool assigned = false;
    if (button >= 0 && mayAssign(button, 5, 0)) {
        const ButtonAssignment assignment{5, 0, 0};
        // Parsed into at most three presses and their releases. The label shows the typed text,
        // not the parsed record.
        const KeyRecord record = ParseKeyCombination(dialog.keyText);
        if (SetButtonCombo(button, &assignment, &record)) {
            SetAssignment(button, 5, 0, 0);
            SelectorOf(button)->setText(dialog.keyText);
            assigned = true;
        }
    }
    if (!assigned)
        showCategoryOf(SelectedButton());
    ui->stackedWidget->setCurrentWidget(ui->page_2);
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(WideScrollBar);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
}

// ---- Default keys ----

void Buttoninterface::AssignConsumerKeyToButton(int button, int code)
{
    // The code is the usage's low byte, compared whole: 0x183 itself matches nothing.
    const int row = ConsumerKeyRow(code);
    // Unlike the option handlers, there is no selection or left-click guard here: the caller names
    // the button. For example, 0xE9 finds row 6, VolumeDown.
    QToolButton* selector = SelectorOf(button);
    if (row < 0 || !selector)
        return;
    const ButtonAssignment assignment{5, 0, 0};
    const KeyRecord record = consumerRecord(ConsumerKeys[row].usage);
    if (!SetButtonCombo(button, &assignment, &record))
        return;
    SetAssignment(button, 5, 0, 0);
    selector->setText(formButton(ConsumerKeys[row].option)->text());
}

void Buttoninterface::AssignKeyComboToButton(int button, QString text)
{
    // The same steps as the combination entry, without its dialog or guard; the list is left open
    // on page_9.
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
    ClearOptionChecks();
    const ButtonAssignment assignment{5, 0, 0};
    const KeyRecord record = ParseKeyCombination(text);
    QToolButton* selector = SelectorOf(button);
    if (selector && SetButtonCombo(button, &assignment, &record)) {
        SetAssignment(button, 5, 0, 0);
        selector->setText(text);
    }
    ui->stackedWidget->setCurrentWidget(ui->page_2);
    ui->scrollArea_11->verticalScrollBar()->setStyleSheet(WideScrollBar);
    ui->stackedWidget_2->setCurrentWidget(ui->page_9);
}

// ---- Macro buttons and binding ----

void Buttoninterface::addMacroButtons(double fontScale)
{
    const QString style = QStringLiteral("QToolButton{color: rgb(") + buttonTextColor +
                          QStringLiteral(";);border-image: ") +
                          StyleUrl(pictureDir + QStringLiteral("CMenuTitle.png")) +
                          QStringLiteral(";}QToolButton:hover{background-image: none;}"
                                         "QToolButton:checked{border-image: ") +
                          StyleUrl(pictureDir + QStringLiteral("CMenuTitleChecked.png")) + QStringLiteral(";}");
    // The macro page lists the same macros.
    for (const QString& name : ListedMacroNames()) {
        auto* button = new QToolButton(macroPanel);
        button->setText(name);
        button->setStyleSheet(style);
        QFont font(QStringLiteral("微软雅黑"));
        // 9 pt divided by the scale, so at 144 logical DPI (scale 1.5) the size is 6 pt.
        font.setPointSizeF(9 / fontScale);
        button->setFont(font);
        button->setMinimumSize(174, 22);
        button->setCheckable(true);
        macroLayout->addWidget(button);
        // In optionGroup, so checking a macro unchecks any other option, and ClearOptionChecks
        // clears macros too.
        optionGroup->addButton(button);
        macroButtons.append(button);
        connect(button, &QAbstractButton::clicked, this, &Buttoninterface::slotButtonClicked);
    }
}

void Buttoninterface::SlotAddMacroButton()
{
    // A macro button's click may still be on the stack (a nested loop of the offline message): take the
    // old buttons out of everything now and let the event loop delete them.
    for (QToolButton* button : macroButtons) {
        macroLayout->removeWidget(button);
        optionGroup->removeButton(button);
        button->hide();
        button->deleteLater();
    }
    macroButtons.clear();
    // Rebuilt from the current macro list at the screen's scale.
    addMacroButtons(platform::logicalDpiX() / 96.0);
}

MacroBlock Buttoninterface::LoadMacroRecord(QString name, bool* ok) const
{
    return macroRecord(name, ok, nullptr);
}

MacroBlock Buttoninterface::macroRecord(QString name, bool* ok, int* keptKeys) const
{
    // Defaults are set before any early return: an empty block, ok false, keptKeys -1.
    MacroBlock block{};
    if (ok)
        *ok = false;
    if (keptKeys)
        *keptKeys = -1;
    // With device sync off, nothing is read and ok stays false.
    if (!DeviceSyncEnabled)
        return block;
    macrofile::Content content;
    if (!macrofile::read(MacroFilePathOf(name), &content))
        return block;
    if (ok)
        *ok = true;
    // Each key and pause by its kind; a file longer than the block is cut where no key is left held.
    bool cut = false;
    block = macrofile::block(name.remove(QChar(0)), content.events, &cut);
    // keptKeys is set only for a cut block, to the count macrofile::blockKeyCount reports.
    if (keptKeys && cut)
        *keptKeys = macrofile::blockKeyCount(content.events);
    return block;
}

QString Buttoninterface::ReadMacroFileHead(QString name) const
{
    macrofile::Content content;
    // An unreadable file reads as repeat code 0.
    if (!macrofile::read(MacroFilePathOf(name), &content))
        return QStringLiteral("0");
    // The page shows the same reading of line 1.
    return QString::number(macrofile::repeatCode(content));
}

void Buttoninterface::slotButtonClicked(bool checked)
{
    if (!checked)
        return;
    // Only a macro button's clicked signal carries on; any other sender is ignored.
    auto* macroButton = qobject_cast<QToolButton*>(sender());
    if (!macroButton)
        return;
    // The button may be gone after the write (a rebuild inside the offline message): only its name is used.
    const QString name = macroButton->text();
    const int button = SelectedButton();
    int keptKeys = -1;
    // A name the mouse cannot keep whole is refused with a notice before anything is written.
    if (button >= 0 && !macrofile::keepsWholeName(name)) {
        // The mouse would hand it back cut, as the macro of another name, whose file would take its events.
        UpDateWarning warning;
        warning.SetMessage(LanguageTextOr(MacroTexts, CurrentLanguage, MacroNameTooLongText, QString()));
        runModal(&warning);
    } else if (button >= 0 && mayAssign(button, 6, button)) {
        bool ok = false;
        const MacroBlock block = macroRecord(name, &ok, &keptKeys);
        if (ok) {
            // Only the low byte of the repeat code is sent: a code of 300 sends 44.
            const int repeat = ReadMacroFileHead(name).toInt() & 0xFF;
            const ButtonAssignment assignment{6, uint8_t(button), uint8_t(repeat)};
            if (SetButtonMacro(button, &assignment, &block)) {
                SelectorOf(button)->setText(macroLabelPrefix + name);
                SetAssignment(button, 6, button, repeat);
                // The mouse now holds the macro: a later save is due on it.
                noteIfReceived(PendingMacros::currentMouse(), name, buttonsBoundTo(name));
            } else {
                // A failed write shows no cut notice, since nothing was bound.
                keptKeys = -1;
            }
        }
    }
    showRestingView();
    // A file longer than the block (placed by hand, or from an older build) is bound cut: said here, once.
    if (keptKeys >= 0) {
        KeyNumberLimit notice(nullptr);
        notice.ShowTextAt(LimitBindText, keptKeys);
        runModal(&notice);
    }
}

QList<int> Buttoninterface::buttonsBoundTo(const QString& name) const
{
    // The whole label, prefix included: a macro named like a function ("DPI+") does not take over the
    // buttons that merely show that function.
    QList<int> bound;
    for (int button : TestOrder) {
        if (SelectorOf(button)->text().remove(QChar(0)) == macroLabelPrefix + name)
            bound.append(button);
    }
    return bound;
}

void Buttoninterface::SlotUpDataMacro(QString name, int button)
{
    // `button` says what changed: 0 the events, 1 the repeat mode. The buttons are those of the mouse
    // open at the save, and only that mouse is written.
    const QList<int> bound = buttonsBoundTo(name);
    const QString mouse = PendingMacros::currentMouse();
    // For 0, after waiting for the macro page, each bound button's new events are posted for
    // download. For 1, each bound button's block is rewritten with the new repeat code as the
    // extra, keeping the category and value from the image.
    if (button == 0) {
        // The macro page answers each signal with the block of the macro's file as it is then.
        WaitProcessingEvents(timing::MacroPageAnswer.ms());
        // Another mouse opened meanwhile, or none is open: this one gets the macro when next opened.
        if (PendingMacros::currentMouse() != mouse || ConnectionActive == 0)
            return;
        for (int index : bound)
            PostMsg::GetInstance()->PostSigMacroDownLoadData(name, index);
        noteIfReceived(mouse, name, bound);
    } else if (button == 1) {
        const int repeat = ReadMacroFileHead(name).toInt() & 0xFF;
        for (int index : bound) {
            const FlashDataMap image = CopyCurrentImage();
            const ButtonAssignment assignment{image.buttons[index].category, image.buttons[index].value,
                                              uint8_t(repeat)};
            const MacroBlock block = image.macroBlocks[index];
            SetButtonMacro(index, &assignment, &block);
        }
        noteIfReceived(mouse, name, bound);
    }
}

bool Buttoninterface::holdsMacroFile(const FlashDataMap& image, int button, const QString& name) const
{
    // The very block a send of the file writes, as the mouse stores it. A shorter copy the file begins with
    // (an older macro of the name, an earlier build's cut) keeps the file at a read, but is not the save.
    bool ok = false;
    const MacroBlock sent = LoadMacroRecord(name, &ok);
    // Four checks: the button holds a macro, under this name, with the file's repeat code, and
    // with a block the mouse holds as the file's.
    return ok && image.buttons[button].category == 6 && macroName(image.macroBlocks[button]) == name &&
           image.buttons[button].extra == uint8_t(ReadMacroFileHead(name).toInt() & 0xFF) &&
           macrofile::mouseHolds(image.macroBlocks[button], sent);
}

void Buttoninterface::noteIfReceived(const QString& mouse, const QString& name, const QList<int>& buttons)
{
    // Applies only to the mouse open now, and only with its live image.
    if (buttons.isEmpty() || !ImageHoldsCurrentDevice || PendingMacros::currentMouse() != mouse)
        return;
    const FlashDataMap image = CopyCurrentImage();
    for (int button : buttons) {
        // All or nothing: one button that does not hold the file keeps the macro due. For example,
        // with the macro bound to buttons 2 and 7 and the write to 7 failed, nothing is noted.
        if (!holdsMacroFile(image, button, name))
            return;
    }
    PendingMacros::instance().received(mouse, name);
}

void Buttoninterface::deliverMacro(const QString& mouse, const QString& name, const QList<int>& buttons)
{
    bool ok = false;
    const MacroBlock block = LoadMacroRecord(name, &ok);
    // An unreadable file delivers nothing.
    if (!ok)
        return;
    const uint8_t repeat = uint8_t(ReadMacroFileHead(name).toInt() & 0xFF);
    for (int button : buttons) {
        const FlashDataMap image = CopyCurrentImage();
        // Buttons that already hold the file are skipped; the image is copied afresh for each
        // button.
        if (holdsMacroFile(image, button, name))
            continue;
        const ButtonAssignment assignment{image.buttons[button].category, image.buttons[button].value, repeat};
        // The first failed write stops the delivery, and the macro stays due.
        if (!SetButtonMacro(button, &assignment, &block))
            return;
        SetAssignment(button, assignment.category, assignment.value, repeat);
    }
    // Checked again over all the buttons, the skipped ones included.
    noteIfReceived(mouse, name, buttons);
}

void Buttoninterface::deliverDueMacros()
{
    // Without the live image, no mouse can be checked.
    if (!ImageHoldsCurrentDevice)
        return;
    const QString mouse = PendingMacros::currentMouse();
    const FlashDataMap image = CopyCurrentImage();
    QStringList names;
    QHash<QString, QList<int>> holding;
    // Buttons are grouped by macro name in the order first seen, so each due macro is delivered
    // once, to every button that has it.
    for (int button = 0; button < modelKeyCount(); ++button) {
        if (FunctionCategory(image.buttons[button].category) != FunctionCategory::Macro)
            continue;
        const QString name = macroName(image.macroBlocks[button]);
        if (!PendingMacros::instance().due(mouse, name))
            continue;
        if (!holding.contains(name))
            names.append(name);
        holding[name].append(button);
    }
    for (const QString& name : names)
        deliverMacro(mouse, name, holding.value(name));
}

void Buttoninterface::SlotMacroRename(QString oldName, QString newName)
{
    // Each button showing the old name is relabelled, and its block is rewritten with the new
    // name; the category, value and extra stay as in the image.
    for (int index : buttonsBoundTo(oldName)) {
        SelectorOf(index)->setText(macroLabelPrefix + newName);
        const FlashDataMap image = CopyCurrentImage();
        MacroBlock block = image.macroBlocks[index];
        setBlockName(&block, newName);
        SetButtonMacro(index, &image.buttons[index], &block);
    }
}

void Buttoninterface::SlotDeleteMacroButton(QString name)
{
    QStringList labels;
    // Labels with NULs removed, compared whole against the name.
    for (int i = 0; i < LabelledButtons; ++i)
        labels.append(SelectorOf(i)->text().remove(QChar(0)));
    // Config.ini's key defaults of buttons 0 to 5: lists that start with 0x05.
    QVector<QStringList> keyDefaults(6);
    // KeyParam1 to KeyParam6 belong to buttons 0 to 5; a list that does not start with 0x05 is
    // ignored.
    for (int j = 1; j <= 6; ++j) {
        const QStringList list =
            ConfigIni::Instance()->GetList(modelGroup(), QStringLiteral("KeyParam") + QString::number(j));
        if (!list.isEmpty() && list.first().trimmed() == QLatin1String("0x05"))
            keyDefaults[j - 1] = list;
    }
    struct Fallback
    {
        QAbstractButton* option;
        void (Buttoninterface::*handler)(bool);
    };
    // For each button index, the option re-assigned when the button has no key default. Buttons 8
    // and 9 both fall back to DPI_2, and button 10 falls back to the fire key with the page's
    // current fire settings.
    const Fallback fallbacks[LabelledButtons] = {
        {ui->LeftKey_3, &Buttoninterface::on_LeftKey_3_clicked},
        {ui->RightKey_3, &Buttoninterface::on_RightKey_3_clicked},
        {ui->MidKey, &Buttoninterface::on_MidKey_clicked},
        {ui->BackKey_2, &Buttoninterface::on_BackKey_2_clicked},
        {ui->ForWardKey, &Buttoninterface::on_ForWardKey_clicked},
        {ui->VolumeUp_8, &Buttoninterface::on_VolumeUp_8_clicked},
        {ui->VolumeUp_9, &Buttoninterface::on_VolumeUp_9_clicked},
        {ui->VolumeUp_10, &Buttoninterface::on_VolumeUp_10_clicked},
        {ui->DPI_2, &Buttoninterface::on_DPI_2_clicked},
        {ui->DPI_2, &Buttoninterface::on_DPI_2_clicked},
        {ui->DPI_6, static_cast<void (Buttoninterface::*)(bool)>(&Buttoninterface::on_DPI_6_clicked)},
        {ui->DPI_5, &Buttoninterface::on_DPI_5_clicked},
    };

    QVector<int> clearedRecords;
    for (int button : TestOrder) {
        if (labels.at(button) != name)
            continue;
        // Checked so that the handlers' SelectedButton finds this button.
        SelectorOf(button)->setChecked(true);
        const QStringList keyDefault = button < 6 ? keyDefaults.at(button) : QStringList();
        bool keyWritten = false;
        if (!keyDefault.isEmpty()) {
            // Three items give a consumer key from the third, read as hex; four items give a
            // combination from the fourth. A list of any other length writes nothing, and its
            // record is cleared below.
            if (keyDefault.size() == 3) {
                AssignConsumerKeyToButton(button, keyDefault.at(2).trimmed().toInt(nullptr, 16));
                keyWritten = true;
            } else if (keyDefault.size() == 4) {
                AssignKeyComboToButton(button, keyDefault.at(3));
                keyWritten = true;
            }
        } else {
            const auto& fallback = fallbacks[qBound(0, button, LabelledButtons - 1)];
            // The option is checked to show the choice, then its handler runs as if it had been
            // clicked on.
            fallback.option->setChecked(true);
            const auto handler = fallback.handler;
            (this->*handler)(true);
        }
        // Each button that had no key default written gets its key record cleared.
        if (!keyWritten)
            clearedRecords.append(button);
    }
    deselect();
    showRestingView();
    // The fallen-back buttons' key records go with the last image, in one send.
    ChangeAndSendCurrentImage([clearedRecords](FlashDataMap& image) {
        for (int i = 0; i < clearedRecords.size(); ++i)
            std::memset(&image.keyRecords[clearedRecords.at(i)], 0, sizeof(KeyRecord));
    });
}
