/*
 * Runs the macro page: a list of macros, each kept as a file in the macro folder, and the event
 * list of the one shown, edited through dialogs, the right-click menu or keys recorded by a
 * keyboard hook. shownEvents and the rows of listWidgetKey are changed only together, by
 * insertEvent, removeEvent, replaceEvent and clearEvents, so row i always shows shownEvents[i],
 * and shownMacro names the macro they belong to. Most edits set EventsModified or RepeatModified
 * and enable Save; Save rewrites the file and posts one hub signal for each changed part. The hub
 * in turn asks for a macro's block for a button or hands over a block read from the mouse, and
 * renamedTo maps old names to new so that a late request still finds its file. Export and import
 * go through ini files that hold entries with their pictures.
 */
#include "pages/macro/Macro.h"
#include "ui_Macro.h"

#include "app/ConfigIni.h"
#include "app/EventLoopWait.h"
#include "app/LanguageTables.h"
#include "app/MacroFile.h"
#include "app/Timing.h"
#include "app/state/MacroRecordingState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PendingMacros.h"
#include "device/PostMsg.h"
#include "pages/macro/MacroKeyNames.h"
#include "pages/macro/QuestionDialog.h"
#include "platform/keycapture/KeyboardHook.h"
#include "widgets/AddDelayTime.h"
#include "widgets/DeleteConfirm.h"
#include "widgets/DialogPlacement.h"
#include "widgets/ExeIsRun.h"
#include "widgets/KeyNumberLimit.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/SameMacro.h"
#include "widgets/ScrollBarSkin.h"
#include "widgets/StyleUrl.h"
#include "widgets/UpDataParam.h"
#include "widgets/UpDateWarning.h"
#include "widgets/addKey.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include <utility>

namespace {

// Positions of the failure texts in the Macro language element.
constexpr int SaveFailedText = 25;
constexpr int ExportFailedText = 26;
constexpr int NameRefusedText = 27;
constexpr int ImportDamagedText = 28;
constexpr int RecordUnwrittenText = 29;
// Positions of the notices in the Limit language element.
constexpr int LimitInsertText = 1;
constexpr int LimitImportText = 2;

} // namespace

Macro::Macro(QWidget* parent) : QWidget(parent), ui(new Ui::Macro)
{
    ui->setupUi(this);
    // Made here but installed only by on_StartRecord_clicked, and removed by leaveRecordingLayout,
    // by a full block and by the destructor.
    hook = new KeyboardHook(KeyboardHook::Recorder);
    MacroPictureFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Macro/");
    MacroFolderPath = MacroFolder();

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigButtonToMacro, this, &Macro::SlotButtonToMacro);
    connect(hub, &PostMsg::SigMacroDownLoadData, this, &Macro::SlotMacroDownLoadData);
    connect(hub, &PostMsg::SigSetMacroPage, this, &Macro::SlotSetMacroPage);

    LoadMacroList();

    // Exclusive groups make the two delay choices and the four repeat choices behave like radio
    // buttons: checking one unchecks the others.
    DelayGroup = new QButtonGroup(this);
    DelayGroup->setExclusive(true);
    DelayGroup->addButton(ui->AutoInsertDelay);
    DelayGroup->addButton(ui->DefaultDelay);
    RepeatGroup = new QButtonGroup(this);
    RepeatGroup->setExclusive(true);
    RepeatGroup->addButton(ui->ReUntilLoose);
    RepeatGroup->addButton(ui->ReUntilClick);
    RepeatGroup->addButton(ui->ReNumber);
    RepeatGroup->addButton(ui->ReUntil);
    ui->StartRecord->setFocusPolicy(Qt::NoFocus);

    ui->StopRecord->hide();
    // Recording times its pauses by default; DelayGroup has no slot connected, so this marks
    // nothing as modified.
    ui->AutoInsertDelay->setChecked(true);
    // Empty parts are dropped, so "1,,2" gives two entries.
    buttonColours = ConfigIni::Instance()
                        ->GetValue(QStringLiteral("Option"), QStringLiteral("ButtonColor"))
                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
    ButtonTextColor = OptionColour(QStringLiteral("ButtonColor"));
    // Any toggle of a repeat choice, on or off, marks the repeat setting changed; switching
    // between two choices toggles twice with the same result. Loading a macro blocks RepeatGroup's
    // signals so that a setting read from a file does not count as an edit.
    connect(
        RepeatGroup, &QButtonGroup::idToggled, this, [this](int, bool) { RepeatGroupToggled(); }, Qt::DirectConnection);
    // Texts before the skin: styling lays out the event list, and the form's own entries are Chinese.
    SlotAllLanguage(CurrentLanguage);
    applySkin();
    // Save starts grey and disabled until an edit enables it.
    DisableSave();

    // Connected only after the first call, so later language changes are the only ones that arrive
    // through the hub.
    connect(hub, &PostMsg::SigAllLanguage, this, &Macro::SlotAllLanguage);
}

Macro::~Macro()
{
    // The hook is removed before it is deleted, whether or not recording is on.
    hook->RemoveKeyHook();
    delete hook;
    delete ui;
}

// ---- Page

void Macro::applySkin()
{
    const QString& f = MacroPictureFolder;
    // One sheet for both lists: an orange selected row, and a 20px vertical scroll bar whose 25px
    // margins hold the Up.png and Down.png arrow areas.
    const QString list =
        QStringLiteral("QListWidget{background: transparent;border: 1px solid rgb(58, 62, 68);border-radius: 4px;"
                       "color: white;outline: 0px;}"
                       "QListWidget::item{height: 26px;padding-left: 4px;}"
                       "QListWidget::item:hover{background: transparent;}"
                       "QListWidget::item:selected, QListWidget::item:selected:!active{background: #ff6a00;"
                       "color: white;}"
                       "QScrollBar:vertical{width: 20px;background: rgb(30, 30, 30);margin: 25px 0px 25px 0px;}"
                       "QScrollBar::handle:vertical{background: rgb(117, 117, 117);border-radius: 4px;"
                       "min-height: 30px;margin: 0px 4px;}"
                       "QScrollBar::sub-line:vertical{height: 25px;subcontrol-position: top;"
                       "subcontrol-origin: margin;border-image: ") +
        StyleUrl(f + QStringLiteral("Up.png")) +
        QStringLiteral(";}QScrollBar::add-line:vertical{height: 25px;subcontrol-position: bottom;"
                       "subcontrol-origin: margin;border-image: ") +
        StyleUrl(f + QStringLiteral("Down.png")) +
        QStringLiteral(";}QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{"
                       "background: transparent;}");
    ui->MacroPage->setStyleSheet(
        QStringLiteral("#MacroPage{border: 0px;}QScrollBar{background: rgb(30, 30, 30);width: 13px;}"
                       "QScrollBar::handle{background: rgb(117, 117, 117);}"
                       "QScrollBar::add-page, QScrollBar::sub-page, QScrollBar::add-line, QScrollBar::sub-line{"
                       "background: transparent;}"));
    // The lists made their scroll bars, and polished them, before any of these sheets.
    for (QListWidget* view : {ui->listWidgetHong, ui->listWidgetKey}) {
        view->setStyleSheet(list);
        RepolishScrollBars(view);
    }

    const QString text = OptionColour(QStringLiteral("ComboxTextColor"));
    const QString select = OptionColour(QStringLiteral("ComboxSelectColor"));
    ui->ChooseEvent->setStyleSheet(
        QStringLiteral("QComboBox{border: 1px solid gray;color: rgb(") + text + QStringLiteral(");border-image: ") +
        StyleUrl(f + QStringLiteral("ComboboxBack.png")) +
        QStringLiteral(";}QComboBox::drop-down:button{border-radius: 5px;background: rgb(") +
        OptionColour(QStringLiteral("ComboxBackGroundColor")) + QStringLiteral(");}QComboBox::down-arrow{image: ") +
        StyleUrl(f + QStringLiteral("Menu.png")) + QStringLiteral(";right: 8px;}QComboBox::down-arrow:on{image: ") +
        StyleUrl(f + QStringLiteral("MenuClicked.png")) +
        QStringLiteral(";}QComboBox QAbstractItemView::item{height: 25px;}"
                       "QComboBox QAbstractItemView{outline: 0px solid gray;border: 1px solid gray;color: rgb(") +
        text + QStringLiteral(");selection-background-color: rgb(") + select + QStringLiteral(");}"));
    // setView hands the view to the combo box, which takes ownership of it; its sheet gives
    // selected and hovered rows the same colour.
    auto* view = new QListView;
    view->setStyleSheet(QStringLiteral("QListView::item:selected{background-color: rgb(") + select +
                        QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select +
                        QStringLiteral(");}"));
    ui->ChooseEvent->setView(view);
    ui->ChooseEvent->SetListBackgroundOnOpen(f + QStringLiteral("ComboboxTextBack.png"));
    ui->ChooseEvent->setMaxVisibleItems(5);

    const QString label =
        QStringLiteral("QLabel{color: rgb(") + OptionColour(QStringLiteral("LabelColor")) + QStringLiteral(");}");
    for (QLabel* l : {ui->label, ui->label_2, ui->label_3, ui->AutoInsertDelayLabel, ui->ReUntilLabel,
                      ui->ReUntilClickLabel, ui->ReUntilLooseLabel})
        l->setStyleSheet(label);
    const QString check = QStringLiteral("QCheckBox{color: rgb(") + OptionColour(QStringLiteral("LabelColor")) +
                          QStringLiteral(");}QCheckBox::indicator{width: 14px;height: 14px;}"
                                         "QCheckBox::indicator:unchecked{image: ") +
                          StyleUrl(f + QStringLiteral("CheckBox.png")) +
                          QStringLiteral(";}QCheckBox::indicator:checked{image: ") +
                          StyleUrl(f + QStringLiteral("CheckBoxCheck.png")) + QStringLiteral(";}");
    for (QCheckBox* c :
         {ui->AutoInsertDelay, ui->DefaultDelay, ui->ReUntilLoose, ui->ReUntilClick, ui->ReUntil, ui->ReNumber})
        c->setStyleSheet(check);

    const QString button =
        QStringLiteral("QToolButton{border: 0px;color: rgb(") + ButtonTextColor + QStringLiteral(");border-image: ") +
        StyleUrl(f + QStringLiteral("Button.png")) + QStringLiteral(";}QToolButton:hover{border-image: ") +
        StyleUrl(f + QStringLiteral("ButtonHover.png")) + QStringLiteral(";}QToolButton:pressed{border-image: ") +
        StyleUrl(f + QStringLiteral("ButtonClick.png")) + QStringLiteral(";}");
    for (QToolButton* b : {ui->NewHong, ui->DeleteHong, ui->Amend, ui->DeleteKey})
        b->setStyleSheet(button);
    // record("Record") gives a button drawn with Record.png and, on hover, RecordHover.png.
    const auto record = [&](const QString& picture) {
        return QStringLiteral("QPushButton{border: 0px;color: rgb(") + ButtonTextColor +
               QStringLiteral(");border-image: ") + StyleUrl(f + picture + QStringLiteral(".png")) +
               QStringLiteral(";}QPushButton:hover{border-image: ") +
               StyleUrl(f + picture + QStringLiteral("Hover.png")) + QStringLiteral(";}");
    };
    ui->StartRecord->setStyleSheet(record(QStringLiteral("Record")));
    ui->StopRecord->setStyleSheet(record(QStringLiteral("Stop")));

    const QString spin = QStringLiteral("QSpinBox{background-color: rgb(63, 63, 63);border: 0px;color: rgb(") +
                         OptionColour(QStringLiteral("LinEditColorSecond")) + QStringLiteral(");}");
    ui->DelayTime->setStyleSheet(spin);
    ui->NumberEdit->setStyleSheet(spin);
}

// Puts the normal button sheet back over the grey one from DisableSave; the two functions set look
// and enabled state together, so the button's look follows whether it can be pressed.
void Macro::EnableSave()
{
    const QString& f = MacroPictureFolder;
    ui->Save->setStyleSheet(
        QStringLiteral("QToolButton{border: 0px;color: rgb(") + ButtonTextColor + QStringLiteral(");border-image: ") +
        StyleUrl(f + QStringLiteral("Button.png")) + QStringLiteral(";}QToolButton:hover{border-image: ") +
        StyleUrl(f + QStringLiteral("ButtonHover.png")) + QStringLiteral(";}QToolButton:pressed{border-image: ") +
        StyleUrl(f + QStringLiteral("ButtonClick.png")) + QStringLiteral(";}"));
    ui->Save->setEnabled(true);
}

void Macro::DisableSave()
{
    ui->Save->setStyleSheet(QStringLiteral("QToolButton{border: 0px;color: rgb(127, 127, 127);border-image: ") +
                            StyleUrl(MacroPictureFolder + QStringLiteral("Button.png")) + QStringLiteral(";}"));
    ui->Save->setEnabled(false);
}

void Macro::RepeatGroupToggled()
{
    RepeatModified = true;
    EnableSave();
}

// Dialogs are moved over the page by MoveOverOpener with a fixed offset; event dialogs use a
// different offset, set in PlaceEventDialog.
void Macro::PlaceOnPage(QWidget* dialog)
{
    MoveOverOpener(dialog, this, QPoint(-100, -50));
}

void Macro::PlaceEventDialog(QWidget* dialog)
{
    MoveOverOpener(dialog, this, QPoint(-50, -70));
}

// Shown modally whenever an action is refused because recording is on.
void Macro::WarnWhileRecording()
{
    ExeIsRun warning(nullptr);
    warning.ShowPleaseStopText();
    PlaceOnPage(&warning);
    warning.exec();
}

void Macro::SlotAllLanguage(int index)
{
    // Each text comes from the Macro language table at a fixed position, with the widget's present
    // text passed as the fallback. Positions 0–14 are labels and buttons, 15–17 the combo items
    // 1–3, 18 Save, 19 the prefix for a deleted macro's button name, 20–24 the context-menu
    // entries.
    const auto text = [index](int position, const QString& current) {
        return LanguageTextOr(MacroTexts, index, position, current);
    };
    ui->label->setText(text(0, ui->label->text()));
    ui->label_2->setText(text(1, ui->label_2->text()));
    ui->NewHong->setText(text(2, ui->NewHong->text()));
    ui->NewHong->setToolTip(QString());
    ui->DeleteHong->setText(text(3, ui->DeleteHong->text()));
    ui->Amend->setText(text(4, ui->Amend->text()));
    ui->DeleteKey->setText(text(5, ui->DeleteKey->text()));
    ui->StartRecord->setText(text(6, ui->StartRecord->text()));
    ui->StopRecord->setText(text(7, ui->StopRecord->text()));
    ui->AutoInsertDelayLabel->setText(text(8, ui->AutoInsertDelayLabel->text()));
    ui->DefaultDelay->setText(text(9, ui->DefaultDelay->text()));
    ui->ReUntilLooseLabel->setText(text(10, ui->ReUntilLooseLabel->text()));
    ui->ReUntilClickLabel->setText(text(11, ui->ReUntilClickLabel->text()));
    ui->ReUntilLabel->setText(text(12, ui->ReUntilLabel->text()));
    ui->ReNumber->setText(text(13, ui->ReNumber->text()));
    ui->label_3->setText(text(14, ui->label_3->text()));
    // Item i takes position 14 + i, so item 1 takes 15 and item 3 takes 17.
    for (int i = 1; i <= 3; ++i)
        ui->ChooseEvent->setItemText(i, text(14 + i, ui->ChooseEvent->itemText(i)));
    // Left, right, middle, forward, back.
    for (int i = 0; i < 5; ++i) {
        // The button page's table gives the five names at positions 4–8; they fill combo items 4–8
        // and are the names InsertMouseClick receives, so the names kept here are updated as well
        // as the items.
        MacroMouseButtonNames[i] = LanguageTextOr(ButtoninterfaceTexts, index, 4 + i, MacroMouseButtonNames[i]);
        ui->ChooseEvent->setItemText(4 + i, MacroMouseButtonNames[i]);
    }
    ui->Save->setText(text(18, ui->Save->text()));
    MacroRealText = text(19, MacroRealText);
    for (int i = 0; i < 5; ++i)
        menuTexts[i] = text(20 + i, menuTexts[i]);
}

void Macro::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    // The combo's index and both spin values are read before retranslateUi and set again after it,
    // with signals blocked, so neither step reaches on_NumberEdit_valueChanged (which would mark
    // the repeat as changed and enable Save) or the delay cap.
    const int chosen = ui->ChooseEvent->currentIndex();
    const int delay = ui->DelayTime->value();
    const int count = ui->NumberEdit->value();
    const bool blockedChoose = ui->ChooseEvent->blockSignals(true);
    const bool blockedDelay = ui->DelayTime->blockSignals(true);
    const bool blockedCount = ui->NumberEdit->blockSignals(true);
    ui->retranslateUi(this);
    ui->DelayTime->setValue(delay);
    ui->NumberEdit->setValue(count);
    ui->ChooseEvent->setCurrentIndex(chosen);
    ui->ChooseEvent->blockSignals(blockedChoose);
    ui->DelayTime->blockSignals(blockedDelay);
    ui->NumberEdit->blockSignals(blockedCount);
}

// Escape and F12 are returned on without the base handler, which would ignore them and pass them
// to the parent; the event stays accepted and stops here.
void Macro::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F12)
        return;
    QWidget::keyPressEvent(event);
}

void Macro::mousePressEvent(QMouseEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return;
    // The press point is mapped into MacroPage's coordinates, the frame the spin boxes' geometry
    // is compared in. A press elsewhere on the page takes focus from both spin boxes, so an edit
    // in progress is finished there.
    const QPoint at = ui->MacroPage->mapFrom(this, event->pos());
    if (ui->DelayTime->geometry().contains(at) || ui->NumberEdit->geometry().contains(at))
        return;
    ui->DelayTime->clearFocus();
    ui->NumberEdit->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

// Slots the form's by-name connection reaches; they do nothing, as the choices are read from the
// widgets when Save, export or recording needs them.
void Macro::on_NumberEdit_editingFinished() {}
void Macro::on_ReUntilLoose_released() {}
void Macro::on_ReUntilClick_released() {}
void Macro::on_ReNumber_released() {}
void Macro::on_InsertEvent_released() {}
void Macro::on_AutoInsertDelay_released() {}
void Macro::on_pushButton_clicked() {}

// ---- Macro files and the event list

bool Macro::macroSelected() const
{
    // Unlike macroShown, this is true for a selected macro whose events were never loaded, for
    // example one made current by the keyboard.
    return ui->listWidgetHong->currentRow() != -1 && ui->listWidgetHong->currentItem();
}

bool Macro::macroShown() const
{
    // Set when a macro's events are loaded, created, recorded or imported, and updated on rename;
    // cleared on delete and after a mouse block is taken in. Empty means the event list belongs to
    // no macro.
    return !shownMacro.isEmpty();
}

QString Macro::currentNameOf(QString name) const
{
    // Follows the chain of renames, at most one step per entry, so a cycle in the map cannot loop
    // forever. With a→b and b→c, "a" becomes "b" and then "c" in two steps.
    for (int i = 0; i < renamedTo.size() && renamedTo.contains(name); ++i)
        name = renamedTo.value(name);
    return name;
}

void Macro::takeName(const QString& name)
{
    // A macro of that name exists again: it is not an old name of another one.
    renamedTo.remove(name);
}

QString Macro::currentMacroName() const
{
    const QListWidgetItem* item = ui->listWidgetHong->currentItem();
    return item ? item->text() : QString();
}

bool Macro::macroExists(const QString& name) const
{
    // A name counts as taken when the list holds it exactly, case-sensitively, or when its file
    // exists on disk, so a file missing from the list still blocks the name.
    if (!ui->listWidgetHong->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        return true;
    const QString path = MacroFilePathOf(name);
    // A name with no file path is treated as free unless the list holds it.
    return !path.isEmpty() && QFileInfo::exists(path);
}

void Macro::showSameMacro()
{
    SameMacro notice(nullptr);
    PlaceOnPage(&notice);
    notice.exec();
}

void Macro::showNotice(const QString& text)
{
    UpDateWarning warning(nullptr);
    warning.SetMessage(text);
    PlaceOnPage(&warning);
    warning.exec();
}

void Macro::refuseName()
{
    showNotice(LanguageTextOr(MacroTexts, CurrentLanguage, NameRefusedText, QString()));
}

void Macro::LoadMacroList()
{
    // The button page lists the same macros.
    ui->listWidgetHong->addItems(ListedMacroNames());
}

void Macro::on_listWidgetHong_clicked(QModelIndex index)
{
    Q_UNUSED(index);
    DisableSave();
    clearEvents();
    // Signals are blocked while the file's repeat setting is shown, so that loading it neither
    // marks RepeatModified nor enables Save.
    const bool blockedGroup = RepeatGroup->blockSignals(true);
    const bool blockedCount = ui->NumberEdit->blockSignals(true);
    LoadMacroFile();
    RepeatGroup->blockSignals(blockedGroup);
    ui->NumberEdit->blockSignals(blockedCount);
}

void Macro::LoadMacroFile()
{
    // With nothing selected the list, already cleared by the click, stays empty.
    if (!macroSelected())
        return;
    const QString name = currentMacroName();
    clearEvents();
    // Set before the read, so a file that cannot be read still leaves this macro shown, with an
    // empty event list.
    shownMacro = name;
    MacroFilePath = MacroFilePathOf(name);
    macrofile::Content content;
    if (!macrofile::read(MacroFilePath, &content))
        return;
    // The reading the mouse gets too, also for a file never saved (no line 1).
    showRepeat(macrofile::repeatCode(content));
    showEvents(content.events);
}

void Macro::showRepeat(int code)
{
    // Anything but the three special codes is a repeat count: 3 checks ReNumber and sets
    // NumberEdit to 3, and QSpinBox clamps a value outside its range.
    if (code == macrofile::RepeatWhileHeld) {
        ui->ReUntilLoose->setChecked(true);
    } else if (code == macrofile::RepeatUntilClick) {
        ui->ReUntilClick->setChecked(true);
    } else if (code == macrofile::RepeatUntil) {
        ui->ReUntil->setChecked(true);
    } else {
        ui->ReNumber->setChecked(true);
        ui->NumberEdit->setValue(code);
    }
}

void Macro::on_NumberEdit_valueChanged(int value)
{
    Q_UNUSED(value);
    // Any value change marks the repeat changed, even while ReNumber is not the checked choice.
    RepeatModified = true;
    EnableSave();
}

int Macro::repeatCode() const
{
    // The code written to the file and sent to the mouse: 254 for ReUntilLoose, 255 for
    // ReUntilClick, 253 for ReUntil, otherwise the count itself, which is also used when none of
    // the four is checked.
    if (ui->ReUntilLoose->isChecked())
        return 254;
    if (ui->ReUntilClick->isChecked())
        return 255;
    if (ui->ReUntil->isChecked())
        return 253;
    return ui->NumberEdit->value();
}

void Macro::on_Save_clicked()
{
    if (MacroRecording) {
        WarnWhileRecording();
        return;
    }
    // Greyed before the shown check, so a Save with no shown macro still disables the button; a
    // failed write enables it again so that the user can retry.
    DisableSave();
    // The macro whose events are shown, whichever macro the keyboard or a right click made current since.
    if (!macroShown())
        return;
    // The whole file is built from what the page shows now and replaces the old one in one step, so a
    // failed write leaves the old macro rather than an emptied one.
    const QString name = shownMacro;
    const QVector<macrofile::Event> events = shownEvents;
    macrofile::Content content;
    content.repeat = QString::number(repeatCode());
    content.events = events;
    MacroFilePath = MacroFilePathOf(name);
    if (!macrofile::write(MacroFilePath, content)) {
        EnableSave();
        UpDateWarning warning(nullptr);
        warning.SetMessage(LanguageTextOr(MacroTexts, CurrentLanguage, SaveFailedText, QString()));
        PlaceOnPage(&warning);
        warning.exec();
        return;
    }
    // saved() reports whether the pending record took this save; false brings the
    // RecordUnwrittenText notice after the signals are posted.
    const bool noted = PendingMacros::instance().saved(name);
    takeName(name);
    // Cleared before the button page's wait inside the first signal: an edit made during it is one for
    // the next save.
    const bool eventsChanged = std::exchange(EventsModified, false);
    const bool repeatChanged = std::exchange(RepeatModified, false);
    // The second argument is 0 for an events change and 1 for a repeat change; when both changed,
    // both signals go out in that order.
    if (eventsChanged)
        PostMsg::GetInstance()->PostSigUpDataMacro(name, 0);
    if (repeatChanged)
        PostMsg::GetInstance()->PostSigUpDataMacro(name, 1);
    if (!noted)
        showNotice(LanguageTextOr(MacroTexts, CurrentLanguage, RecordUnwrittenText, QString()));
}

bool Macro::AppendMacroEvents(const QString& name)
{
    // After the repeat line that the button page has just written: the list's events, in place of any
    // that followed it.
    MacroFilePath = MacroFilePathOf(name);
    macrofile::Content content;
    if (!macrofile::read(MacroFilePath, &content))
        return false;
    content.events = shownEvents;
    return macrofile::write(MacroFilePath, content, "\n");
}

void Macro::CreateMacroFile()
{
    // Uses the current list item, so a caller must make the new item current first; an existing
    // file at that path would be truncated, which the callers' macroExists check comes before.
    const QString path = MacroFilePathOf(currentMacroName());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

void Macro::on_NewHong_clicked()
{
    CreateMewMacro();
}

void Macro::CreateMewMacro()
{
    if (MacroRecording) {
        WarnWhileRecording();
        return;
    }
    QString name;
    {
        QuestionDialog question(nullptr);
        question.SetRenameMode(false);
        PlaceOnPage(&question);
        question.exec();
        name = question.result;
    }
    // An empty answer is a cancel; a name no file can carry is refused with the reason.
    if (name.isEmpty())
        return;
    if (!IsSafeMacroName(name)) {
        refuseName();
        return;
    }
    if (macroExists(name)) {
        showSameMacro();
        return;
    }
    ui->listWidgetHong->addItem(name);
    // The new row is made current before CreateMacroFile, which takes its name from the current
    // item.
    ui->listWidgetHong->setCurrentRow(ui->listWidgetHong->count() - 1);
    CreateMacroFile();
    clearEvents();
    shownMacro = name;
    takeName(name);
    // New macros start as one run. These go through the usual slots, so a change made here marks
    // the repeat as changed and enables Save.
    ui->ReNumber->setChecked(true);
    ui->NumberEdit->setValue(1);
}

void Macro::RenameMacro()
{
    QListWidgetItem* item = ui->listWidgetHong->currentItem();
    if (!item)
        return;
    QString newName;
    {
        QuestionDialog question(nullptr);
        question.SetRenameMode(true);
        PlaceOnPage(&question);
        question.exec();
        newName = question.result;
    }
    if (newName.isEmpty())
        return;
    if (!IsSafeMacroName(newName)) {
        refuseName();
        return;
    }
    if (macroExists(newName)) {
        showSameMacro();
        return;
    }
    // Nothing is changed on the page or in the maps until the file rename succeeds; a failed
    // rename leaves the old name everywhere.
    const QString oldName = item->text();
    const QString oldPath = MacroFilePathOf(oldName);
    // The buttons follow the new name only when the file carries it.
    if (oldPath.isEmpty() || !QFile::rename(oldPath, MacroFilePathOf(newName)))
        return;
    item->setText(newName);
    if (shownMacro == oldName)
        shownMacro = newName;
    // Pending records, the rename map and the button page all move from the old name to the new
    // one.
    PendingMacros::instance().renamed(oldName, newName);
    // A send of the old name still waiting in the button page goes out under the new one.
    renamedTo.remove(newName);
    renamedTo.insert(oldName, newName);
    PostMsg::GetInstance()->PostSigMacroRename(oldName, newName);
}

void Macro::on_DeleteHong_clicked()
{
    DeleteMacro();
}

void Macro::DeleteMacro()
{
    if (MacroRecording) {
        WarnWhileRecording();
        return;
    }
    if (!macroSelected())
        return;
    {
        DeleteConfirm confirm(nullptr);
        PlaceOnPage(&confirm);
        confirm.exec();
        if (!confirm.confirmed)
            return;
    }
    QListWidgetItem* item = ui->listWidgetHong->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    const QString path = MacroFilePathOf(name);
    // A name with no file path removes no file, yet the macro still leaves the list and the
    // buttons.
    if (!path.isEmpty())
        QFile::remove(path);
    PendingMacros::instance().removed(name);
    // The button page is told the name with the language's macro prefix, as its buttons show it.
    PostMsg::GetInstance()->PostSigDeleteMacroButton(MacroRealText + name);
    // takeItem hands the item back to the caller, so it is deleted here.
    delete ui->listWidgetHong->takeItem(ui->listWidgetHong->row(item));
    clearEvents();
    shownMacro.clear();
    // Nothing stays selected, so macroSelected is false until the user picks a macro.
    ui->listWidgetHong->setCurrentRow(-1);
}

void Macro::on_listWidgetHong_customContextMenuRequested(QPoint pos)
{
    auto* menu = new QMenu(this);
    // Each right click makes a new menu, deleted when it closes together with its actions.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu{background-color: rgb(36, 40, 46);color: white;"
                                       "border: 1px solid rgb(58, 64, 73);padding: 2px;}"
                                       "QMenu::item{padding: 5px 18px;}"
                                       "QMenu::item:selected{background-color: #ff6a00;color: white;}"));
    const auto add = [&](const QString& text, void (Macro::*slot)()) {
        // The menu's own: it deletes them when it closes, each right-click makes new ones.
        auto* action = new QAction(text, menu);
        action->setFont(ui->listWidgetHong->font());
        // Queued: the entry's dialog must not run inside the menu's own click, or the menu deletes itself
        // (on close) under its handler.
        connect(action, &QAction::triggered, this, slot, Qt::QueuedConnection);
        menu->addAction(action);
    };
    // A click on a row offers export, rename and delete, which act on the list's current item; a
    // click on empty space offers new and import.
    if (ui->listWidgetHong->itemAt(pos)) {
        add(menuTexts[0], &Macro::ExPortMacro);
        add(menuTexts[1], &Macro::RenameMacro);
        add(menuTexts[2], &Macro::DeleteMacro);
    } else {
        add(menuTexts[3], &Macro::CreateMewMacro);
        add(menuTexts[4], &Macro::InPortMacro);
    }
    menu->popup(QCursor::pos());
}

QIcon Macro::eventIcon(const macrofile::Event& event) const
{
    // Kept lines, which send nothing, get no picture.
    if (event.isKept())
        return QIcon();
    const char* picture = event.isPause() ? "MacroTime.png" : event.release ? "MacroUp.png" : "MacroDown.png";
    return QIcon(MacroPictureFolder + QLatin1String(picture));
}

QListWidgetItem* Macro::eventItem(const macrofile::Event& event) const
{
    // The item type is 1 for a key release and 0 for everything else, so rows can be told apart by
    // type.
    return new QListWidgetItem(eventIcon(event), event.text(), nullptr, event.isKey() && event.release ? 1 : 0);
}

void Macro::insertEvent(int row, const macrofile::Event& event)
{
    // The row is clamped into range, so 7 with 5 events becomes 5 and the event is appended.
    row = qBound(0, row, shownEvents.size());
    shownEvents.insert(row, event);
    ui->listWidgetKey->insertItem(row, eventItem(event));
}

void Macro::removeEvent(int row)
{
    // An out-of-range row is ignored, leaving both the events and the list as they are.
    if (row < 0 || row >= shownEvents.size())
        return;
    shownEvents.remove(row);
    delete ui->listWidgetKey->takeItem(row);
}

void Macro::replaceEvent(int row, const macrofile::Event& event)
{
    if (row < 0 || row >= shownEvents.size())
        return;
    // The old event is copied before the assignment because the icon test below compares against
    // it.
    const macrofile::Event before = shownEvents.at(row);
    shownEvents[row] = event;
    QListWidgetItem* item = ui->listWidgetKey->item(row);
    // The picture only when the kind of row changes: an unchanged item reports no change.
    if (before.type != event.type || before.release != event.release)
        item->setIcon(eventIcon(event));
    item->setText(event.text());
}

void Macro::clearEvents()
{
    shownEvents.clear();
    ui->listWidgetKey->clear();
}

void Macro::showEvents(const QVector<macrofile::Event>& events)
{
    // Blocked so that refilling the list raises none of its signals, such as itemChanged, which
    // marks the events modified.
    const bool blocked = ui->listWidgetKey->blockSignals(true);
    clearEvents();
    for (const macrofile::Event& event : events)
        insertEvent(shownEvents.size(), event);
    ui->listWidgetKey->blockSignals(blocked);
}

bool Macro::isPauseRow(int row) const
{
    return row >= 0 && row < shownEvents.size() && shownEvents.at(row).isPause();
}

macrofile::Event Macro::keyEvent(const QString& name, bool press)
{
    macrofile::Event event;
    // Every dialog and the recorder name keys of the table; anything else would be a press of no key.
    if (!macrofile::Event::fromName(name, !press, &event))
        event = macrofile::Event::key(1, 0, !press);
    return event;
}

void Macro::AddKeyEventItem(const QString& name, bool press)
{
    if (!macroSelected())
        return;
    insertEvent(shownEvents.size(), keyEvent(name, press));
    // The new key row becomes the selection.
    ui->listWidgetKey->setCurrentRow(ui->listWidgetKey->count() - 1);
}

void Macro::AddDelayItem(double ms)
{
    if (!macroSelected())
        return;
    // Milliseconds are rounded and negatives become 0: 12.6 gives a pause of 13, and -4 gives 0.
    insertEvent(shownEvents.size(), macrofile::Event::pause(quint64(qMax<qint64>(0, qRound64(ms)))));
    ui->listWidgetKey->setCurrentRow(ui->listWidgetKey->count() - 2);
}

void Macro::Delay(int ms)
{
    WaitProcessingEvents(ms);
}

// ---- Event editing

bool Macro::roomForKeys(int keys)
{
    // Keys added after the last event take one block event each.
    QVector<macrofile::Event> after = shownEvents;
    // The count is tried on a copy with placeholder key presses appended; the real list is not
    // touched.
    after.insert(after.size(), keys, macrofile::Event::key(1, 0, false));
    return roomFor(after);
}

bool Macro::roomFor(const QVector<macrofile::Event>& after)
{
    // When the events do not fit, the limit notice is shown and false is returned; the caller then
    // changes nothing.
    if (macrofile::fitsBlock(after))
        return true;
    KeyNumberLimit notice(nullptr);
    notice.ShowTextAt(LimitInsertText);
    PlaceOnPage(&notice);
    notice.exec();
    return false;
}

bool Macro::insertEvents(const QVector<QPair<int, macrofile::Event>>& inserts)
{
    // Where they go matters: a pause before the first key takes a block event of its own.
    QVector<macrofile::Event> after = shownEvents;
    // The inserts are tried on a copy in the same order and at the same clamped positions as the
    // real ones below, so the fit test sees exactly the result, and a refusal leaves the list
    // unchanged.
    for (const auto& insert : inserts)
        after.insert(qBound(0, insert.first, after.size()), insert.second);
    if (!roomFor(after))
        return false;
    for (const auto& insert : inserts)
        insertEvent(insert.first, insert.second);
    return true;
}

bool Macro::InsertKeyEvent(const QString& name, bool press)
{
    QListWidget* list = ui->listWidgetKey;
    const int n = list->count();
    const int r = list->currentRow();
    int keyAt = 0;
    int delayAt = 0;
    // Where the key and its 10 ms pause go, for current row r of n rows: r 0 puts them after rows
    // 0 and 1; no selection appends key then pause; the last row appends pause then key; a pause
    // row puts them just after it; a key row puts them after the key and its pause. With n 4 and
    // row 1 a pause, the key goes to 2 and the pause to 3.
    if (r == 0) {
        keyAt = 2;
        delayAt = 3;
    } else if (r == -1) {
        keyAt = n;
        delayAt = n + 1;
    } else if (r == n - 1) {
        keyAt = n + 1;
        delayAt = n;
    } else if (isPauseRow(r)) {
        keyAt = r + 1;
        delayAt = r + 2;
    } else {
        keyAt = r + 2;
        delayAt = r + 3;
    }
    const macrofile::Event key = keyEvent(name, press);
    const macrofile::Event pause = macrofile::Event::pause(10);
    // Insert the lower position first so that the other keeps its meaning.
    const QVector<QPair<int, macrofile::Event>> inserts =
        keyAt < delayAt ? QVector<QPair<int, macrofile::Event>>{{keyAt, key}, {delayAt, pause}}
                        : QVector<QPair<int, macrofile::Event>>{{delayAt, pause}, {keyAt, key}};
    // Every insert lands after row r, so selecting r again keeps the row the user had chosen.
    const bool blocked = list->blockSignals(true);
    const bool inserted = insertEvents(inserts);
    if (inserted && r >= 0)
        list->setCurrentRow(r);
    list->blockSignals(blocked);
    return inserted;
}

bool Macro::InsertMouseClick(const QString& name)
{
    QListWidget* list = ui->listWidgetKey;
    const int n = list->count();
    const int r = list->currentRow();
    // A click is a press (P) and a release (R) of the button, with 10 ms pauses (D) between or
    // around them, placed at consecutive rows from one position. An empty list gives P,D,R at rows
    // 0–2; a selected key row 3 of 8 gives D,P,D,R at rows 4–7.
    enum Piece { P, D, R };
    QVector<Piece> pieces;
    int at = 0;
    if (r == 0) {
        at = 2;
        pieces = {P, D, R, D};
    } else if (r == -1 && n == 0) {
        at = 0;
        pieces = {P, D, R};
    } else if (r == -1 || r == n - 1) {
        at = n;
        pieces = {D, P, D, R};
    } else if (isPauseRow(r)) {
        at = r + 1;
        pieces = {P, D, R, D};
    } else {
        at = r + 1;
        pieces = {D, P, D, R};
    }
    QVector<QPair<int, macrofile::Event>> inserts;
    for (const Piece piece : pieces)
        inserts.append({at++, piece == D ? macrofile::Event::pause(10) : keyEvent(name, piece == P)});
    const bool blocked = list->blockSignals(true);
    const bool inserted = insertEvents(inserts);
    if (inserted && r >= 0)
        list->setCurrentRow(r);
    list->blockSignals(blocked);
    return inserted;
}

bool Macro::SetDelayItem(double ms)
{
    QListWidget* list = ui->listWidgetKey;
    const int r = list->currentRow();
    // A row of 0 or less changes nothing yet reports success, so the caller still marks the events
    // as changed; the first row never gets a pause here.
    if (r <= 0)
        return true;
    const macrofile::Event pause = macrofile::Event::pause(quint64(qMax<qint64>(0, qRound64(ms))));
    int row = r;
    bool replaces = true;
    // The selected pause, or the pause just above a selected key, is replaced; with neither, the
    // new pause goes in before the selected key. With rows K,P,K and row 2 selected, row 1 becomes
    // the new pause.
    if (isPauseRow(r))
        row = r;
    else if (isPauseRow(r - 1))
        row = r - 1;
    else
        replaces = false;
    // A new pause with no key before it takes a block event of its own.
    QVector<macrofile::Event> after = shownEvents;
    if (replaces)
        after[row] = pause;
    else
        after.insert(row, pause);
    // Checked before any change, so a refusal leaves the list as it was.
    if (!roomFor(after))
        return false;
    // A replacement is a remove followed by an insert at the same row, which gives the row a new
    // item and icon; the row is then selected.
    if (replaces)
        removeEvent(row);
    insertEvent(row, pause);
    list->setCurrentRow(row);
    return true;
}

void Macro::on_ChooseEvent_activated(int index)
{
    // Item 1 inserts a key press, 2 a key release, 3 a pause, 4–8 a mouse button click; item 0
    // does nothing.
    if (index == 1 || index == 2) {
        // Checked before the dialog opens so the user is not asked for a key that cannot fit;
        // InsertKeyEvent checks again at the real positions.
        if (macroShown() && !roomForKeys(1))
            return;
        QString name;
        bool taken = false;
        {
            addKey dialog(nullptr);
            PlaceEventDialog(&dialog);
            const int answer = dialog.exec();
            // The key is taken only when exec returns Accepted and the dialog also set its own
            // accepted flag.
            taken = answer == QDialog::Accepted && dialog.accepted;
            name = dialog.keyText;
        }
        // OK without a key: the event would be a press of no key.
        if (taken && !name.isEmpty() && macroShown() && InsertKeyEvent(name, index == 1)) {
            EventsModified = true;
            EnableSave();
        }
    } else if (index == 3) {
        bool taken = false;
        int delay = 0;
        {
            AddDelayTime dialog(nullptr);
            PlaceEventDialog(&dialog);
            dialog.exec();
            taken = dialog.accepted;
            delay = dialog.delay;
        }
        // A pause needs a selected row to go next to.
        if (taken && macroShown() && ui->listWidgetKey->currentRow() != -1 && SetDelayItem(delay)) {
            EventsModified = true;
            EnableSave();
        }
    } else if (index >= 4 && index <= 8) {
        // Two block events are checked for, for the press and the release of the click.
        if (macroShown() && roomForKeys(2) && InsertMouseClick(MacroMouseButtonNames[index - 4])) {
            EventsModified = true;
            EnableSave();
        }
    }
}

void Macro::on_Amend_clicked()
{
    if (MacroRecording) {
        WarnWhileRecording();
        return;
    }
    const int row = ui->listWidgetKey->currentRow();
    if (row < 0 || row >= shownEvents.size())
        return;
    if (!isPauseRow(row)) {
        // A kept line that becomes a key takes a block event, as an inserted key does.
        if (shownEvents.at(row).isKept()) {
            // Tried on a copy, with a placeholder key in that row, before the dialog opens.
            QVector<macrofile::Event> after = shownEvents;
            after[row] = macrofile::Event::key(1, 0, false);
            if (!roomFor(after))
                return;
        }
        QString name;
        bool taken = false;
        {
            addKey dialog(nullptr);
            PlaceEventDialog(&dialog);
            const int answer = dialog.exec();
            taken = answer == QDialog::Accepted && dialog.accepted;
            name = dialog.keyText;
        }
        // A key keeps its press or release; a kept line becomes a press.
        if (taken && !name.isEmpty()) {
            replaceEvent(row, keyEvent(name, !shownEvents.at(row).release));
            EnableSave();
        }
        return;
    }
    bool taken = false;
    int delay = 0;
    {
        AddDelayTime dialog(nullptr);
        PlaceEventDialog(&dialog);
        dialog.exec();
        taken = dialog.accepted;
        delay = dialog.delay;
    }
    if (taken) {
        // A negative delay from the dialog becomes a pause of 0.
        replaceEvent(row, macrofile::Event::pause(quint64(qMax(0, delay))));
        EnableSave();
    }
}

void Macro::on_DeleteKey_clicked()
{
    if (MacroRecording) {
        WarnWhileRecording();
        return;
    }
    if (!macroShown())
        return;
    QListWidget* list = ui->listWidgetKey;
    const int n = list->count();
    const int r = list->currentRow();
    const bool kept = r >= 0 && r < shownEvents.size() && shownEvents.at(r).isKept();
    // With fewer than four rows and no kept line selected, the whole list is cleared, whichever
    // row is selected, even none.
    if (n < 4 && !kept) {
        clearEvents();
        EventsModified = true;
        EnableSave();
        return;
    }
    if (r == -1)
        return;
    // A key and its following pause go together. With rows K,P,K,P, selecting row 2 or row 3
    // removes rows 2–3, and selecting row 1 removes rows 0–1.
    int first = r;
    if (r == n - 1)
        first = r - 1;
    else if (isPauseRow(r))
        first = r - 1;
    // A key goes with its pause; a kept line is neither and goes alone, nor is it taken with a key or pause.
    // A delay in the first row has no key before it: it goes alone too.
    int count = 2;
    if (kept || first < 0 || shownEvents.at(first).isKept() || shownEvents.at(first + 1).isKept()) {
        first = r;
        count = 1;
    }
    const bool blocked = list->blockSignals(true);
    for (int i = 0; i < count; ++i)
        removeEvent(first);
    list->blockSignals(blocked);
    // The row that now holds the next event is selected, or the last row if the removal was at the
    // end; on an empty list this is -1, which selects nothing.
    list->setCurrentRow(qMin(first, list->count() - 1));
    EventsModified = true;
    EnableSave();
}

void Macro::on_DelayTime_valueChanged(int value)
{
    // Caps the delay at 65535; setting the same value again emits no further change.
    if (value >= 65535)
        ui->DelayTime->setValue(65535);
}

void Macro::on_listWidgetKey_itemChanged(QListWidgetItem* item)
{
    Q_UNUSED(item);
    // Marks the events as changed but leaves the Save button as it is.
    EventsModified = true;
}

// ---- Recording

void Macro::on_StartRecord_clicked()
{
    if (!macroSelected()) {
        ExeIsRun notice(nullptr);
        notice.ShowLabel2Text();
        PlaceOnPage(&notice);
        notice.exec();
        return;
    }
    // The hub is told recording starts with 0; leaveRecordingLayout sends 1 when it ends.
    PostMsg::GetInstance()->PostSigStartRecord(0);
    RecordedKeyCount = 0;
    ui->ChooseEvent->setEnabled(false);
    EventsModified = true;
    hook->InstallKeyHook();
    hook->keyCallback() = [this](int keyCode, bool down, bool repeat) { UpdateCapslockTip(keyCode, down, repeat); };
    ui->StartRecord->hide();
    ui->StopRecord->show();
    MacroRecording = true;
    // The first key adds no pause before it: the timer only starts at that key.
    SkipNextDelay = true;
    clearEvents();
    // Recorded events belong to the current macro, even if its events were never shown.
    shownMacro = currentMacroName();
    ui->DelayTime->hide();
    ui->NumberEdit->hide();
    ui->listWidgetHong->setEnabled(false);
    LastRecordedKey = -1;
}

void Macro::UpdateCapslockTip(int keyCode, bool down, bool repeat)
{
    Q_UNUSED(repeat);
    if (!MacroRecording)
        return;
    // Auto-repeat is dropped: repeated presses of the key last seen are ignored, and its release
    // sets the last key to 0 so that the next press of it counts. A down, A down, A up records one
    // press and one release.
    if (keyCode == LastRecordedKey) {
        if (down)
            return;
        LastRecordedKey = 0;
    } else {
        LastRecordedKey = keyCode;
    }
    if (SkipNextDelay) {
        RecordTimer.restart();
        SkipNextDelay = false;
    } else {
        // The pause is the measured time since the last key with AutoInsertDelay, otherwise the
        // DelayTime value.
        const double delay =
            ui->AutoInsertDelay->isChecked() ? double(RecordTimer.elapsed()) : double(ui->DelayTime->value());
        AddDelayItem(delay);
        RecordTimer.restart();
    }
    bool known = false;
    const QString name = RecorderKeyName(keyCode, &known);
    // A key with no name adds no event; the pause already added stays, and the next key restarts
    // the timer without adding a pause of its own.
    if (!known) {
        SkipNextDelay = true;
        return;
    }
    ++RecordedKeyCount;
    AddKeyEventItem(name, down);
    // Full when the block is: the list, not the keys counted, says what the block takes.
    if (macrofile::blockEventCount(shownEvents) >= macrofile::MaxKeyEvents) {
        MacroRecording = false;
        RecordedKeyCount = 0;
        hook->RemoveKeyHook();
        KeyNumberLimit notice(nullptr);
        PlaceOnPage(&notice);
        notice.exec();
    }
}

// Shared by Stop and by the hub's page request, so the hook, the layout and the recording flags
// are reset the same way in both.
void Macro::leaveRecordingLayout()
{
    PostMsg::GetInstance()->PostSigStartRecord(1);
    hook->RemoveKeyHook();
    ui->StopRecord->hide();
    ui->StartRecord->show();
    ui->DelayTime->show();
    ui->NumberEdit->show();
    ui->listWidgetHong->setEnabled(true);
    ui->ChooseEvent->setEnabled(true);
    MacroRecording = false;
    LastRecordedKey = -1;
}

void Macro::on_StopRecord_clicked()
{
    leaveRecordingLayout();
    RecordedKeyCount = 0;
    // Recording changed the events, so Save is enabled.
    EnableSave();
}

void Macro::SlotSetMacroPage()
{
    // The hub's request also ends recording, but leaves Save grey.
    leaveRecordingLayout();
    DisableSave();
}

// ---- Device image

void Macro::SlotMacroDownLoadData(QString name, int button)
{
    // NUL characters are stripped before the name is used to look up a file.
    name.remove(QChar(0));
    // Nothing is done while device sync is off or for a button index outside the device image's
    // button table.
    if (!DeviceSyncEnabled || button < 0 ||
        button >= int(sizeof(CurrentFlashDataMap.buttons) / sizeof(CurrentFlashDataMap.buttons[0])))
        return;
    // The button page asks by the name the macro had when it was saved; it may have been renamed while
    // the button page waited.
    name = currentNameOf(name);
    // What the macro's file holds now: the mouse holds what the file holds.
    macrofile::Content content;
    if (!macrofile::read(MacroFilePathOf(name), &content))
        return;
    const MacroBlock block = macrofile::block(name, content.events);
    // The button's assignment is copied from the current device image and passed with the block
    // made from the file's events.
    const ButtonAssignment assignment = CurrentFlashDataMap.buttons[button];
    SetButtonMacro(button, &assignment, &block);
}

void Macro::SlotButtonToMacro(FlashDataMap image, int button)
{
    // The button index must fall inside the image's table of macro blocks.
    if (button < 0 || button >= int(sizeof(image.macroBlocks) / sizeof(image.macroBlocks[0])))
        return;
    const MacroBlock& block = image.macroBlocks[button];
    // The length is bounded by the field size, so a name that fills the field with no terminator
    // is still read only to the field's end.
    const QString name = QString::fromUtf8(block.name, int(qstrnlen(block.name, sizeof(block.name))));
    // A name that cannot be a file of the macro folder adds nothing.
    if (!IsSafeMacroName(name))
        return;
    QListWidget* macros = ui->listWidgetHong;
    clearEvents();
    const QList<QListWidgetItem*> found = macros->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!found.isEmpty()) {
        macros->setCurrentItem(found.first());
    } else {
        // A new name goes just after the selected macro, or at the end; it is selected only when
        // nothing was.
        const int at = macros->currentRow() >= 0 ? macros->currentRow() + 1 : macros->count();
        macros->insertItem(at, name);
        takeName(name);
        if (macros->currentRow() < 0)
            macros->setCurrentRow(at);
    }
    // Each event decoded through the key names, as every reader of a block does.
    showEvents(macrofile::eventsOf(block));
    // A file that the mouse holds, as the mouse stores it, stays as it is: it may hold more than a block does
    // (a long macro is bound as its first keys, by this build or cut otherwise by an earlier one, a pause
    // longer than the mouse's 16 bits, lines that send nothing) or the same events written otherwise.
    macrofile::Content content;
    if (!macrofile::read(MacroFilePathOf(name), &content) || !macrofile::mouseHoldsFile(block, content.events))
        AppendMacroEvents(name);
    // The page ends showing no macro, and the button page is told a macro was added.
    macros->setCurrentRow(-1);
    PostMsg::GetInstance()->PostSigAddMacroButton();
    clearEvents();
    shownMacro.clear();
}

// ---- Export file

void Macro::ExPortMacro()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("FileSave"), QDir::homePath(), QStringLiteral("File(*.ini)"));
    if (path.isEmpty() || !macroSelected())
        return;
    // The macro of the menu: as shown when its events are shown, else as its file holds it.
    macrofile::Export file;
    file.name = currentMacroName();
    QVector<macrofile::Event> events;
    // The shown macro is exported as the page shows it, unsaved edits included; any other is
    // exported from its file.
    if (file.name == shownMacro) {
        file.repeat = QString::number(repeatCode());
        events = shownEvents;
    } else {
        macrofile::Content content;
        if (!macrofile::read(MacroFilePathOf(file.name), &content))
            return;
        file.repeat = QString::number(macrofile::repeatCode(content));
        events = content.events;
    }
    for (int row = 0; row < events.size(); ++row) {
        macrofile::ExportEntry entry = macrofile::ExportEntry::of(events.at(row));
        // Rows of the shown macro export their list icons, which may be pictures from an import;
        // other macros use the page's own pictures.
        const QListWidgetItem* item = file.name == shownMacro ? ui->listWidgetKey->item(row) : nullptr;
        const QIcon icon = item ? item->icon() : eventIcon(events.at(row));
        // Each size the icon holds is stored as an image; an icon with no picture adds none.
        for (const QSize& size : icon.availableSizes())
            entry.pictures.append(icon.pixmap(size).toImage());
        file.entries.append(entry);
    }
    if (macrofile::writeExport(path, file))
        return;
    showNotice(LanguageTextOr(MacroTexts, CurrentLanguage, ExportFailedText, QString()));
}

void Macro::InPortMacro()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("SelectFile"), QDir::homePath(),
                                                      QStringLiteral("File(*.ini)"));
    if (path.isEmpty())
        return;
    macrofile::Export file;
    if (!macrofile::readExport(path, &file))
        return;
    // The name as the mouse keeps it, so that reading the mouse back finds this macro.
    const QString name = macrofile::fittedName(file.name);
    if (!IsSafeMacroName(name)) {
        refuseName();
        return;
    }
    if (macroExists(name)) {
        showSameMacro();
        return;
    }
    // The tag is checked after the name checks, so a wrong-tagged file with a taken or refused
    // name still shows that notice.
    if (file.tag != QLatin1String(macrofile::ExportTag))
        return;

    // The events as the macro file will read them back, the same on the page, in the file and in the mouse.
    QVector<int> sources;
    // sources maps each row of the result to the index of the entry it came from.
    const macrofile::Content content = macrofile::imported(file, &sources);
    // The file is written whole before the macro is listed: a file that cannot be written (a full disk)
    // leaves no empty macro behind, and the user is told as at a failed Save.
    MacroFilePath = MacroFilePathOf(name);
    if (!macrofile::write(MacroFilePath, content)) {
        showNotice(LanguageTextOr(MacroTexts, CurrentLanguage, SaveFailedText, QString()));
        return;
    }
    // A macro file written from an import is a save: the mice's older copies of that name must not
    // replace it.
    const bool noted = PendingMacros::instance().saved(name);

    // Only listed after the write succeeds, and it becomes the shown macro with its events.
    ui->listWidgetHong->addItem(name);
    ui->listWidgetHong->setCurrentRow(ui->listWidgetHong->count() - 1);
    takeName(name);
    shownMacro = name;
    showEvents(content.events);
    // The pictures the file holds for an entry that stays what it says, else the page's own.
    for (int row = 0; row < content.events.size(); ++row) {
        const macrofile::ExportEntry& entry = file.entries.at(sources.at(row));
        // A file's pictures are used only where the entry still gives the same event as the row;
        // otherwise the row keeps the page's picture.
        if (!(entry.event() == content.events.at(row)))
            continue;
        QIcon icon;
        for (const QImage& picture : entry.pictures)
            icon.addPixmap(QPixmap::fromImage(picture));
        if (!icon.isNull())
            ui->listWidgetKey->item(row)->setIcon(icon);
    }

    // Waits the import settle time from the timing table before any notices open.
    Delay(timing::MacroImportSettle.ms());
    if (!noted)
        showNotice(LanguageTextOr(MacroTexts, CurrentLanguage, RecordUnwrittenText, QString()));
    // A cut import reports how many keys the block kept.
    if (file.cut) {
        KeyNumberLimit notice(nullptr);
        notice.ShowTextAt(LimitImportText, macrofile::blockKeyCount(content.events));
        PlaceOnPage(&notice);
        notice.exec();
    }
    // The damaged notice gets the number of entries read as its argument.
    if (file.damaged)
        showNotice(LanguageTextOr(MacroTexts, CurrentLanguage, ImportDamagedText, QString()).arg(file.entries.size()));
}
