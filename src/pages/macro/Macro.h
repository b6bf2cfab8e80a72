#pragma once

#include "app/MacroFile.h"
#include "platform/hidusb/FlashDataMap.h"

#include <QElapsedTimer>
#include <QHash>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class KeyboardHook;
class QButtonGroup;
class QIcon;
class QListWidgetItem;

namespace Ui {
class Macro;
}

// The macro editor: the user's macros (one file each in the macro folder) on the left, the events of the
// selected macro in the middle, recording, delays, event insertion, repeat mode and Save on the right.
// Saving tells the button page, which sends the macro again into every button bound to it; macros found
// in a device image come back here as files.
class Macro : public QWidget
{
    Q_OBJECT

  public:
    explicit Macro(QWidget* parent = nullptr);
    ~Macro() override;

    // Kept without a widget of these names: plain members, out of reach of the connection by name.
    void on_InsertEvent_released();
    void on_pushButton_clicked();

  public slots:
    // A macro block of a device image back to a macro of the page: its entry, then its events appended
    // to the file whose repeat line the button page has just written.
    void SlotButtonToMacro(FlashDataMap image, int button);
    // Writes the macro as last saved into button `button` of the image and so to the mouse.
    void SlotMacroDownLoadData(QString name, int button);
    void SlotSetMacroPage();
    void on_NewHong_clicked();
    void on_DeleteHong_clicked();
    void on_Amend_clicked();
    void on_NumberEdit_editingFinished();
    void on_ReUntilLoose_released();
    void on_ReUntilClick_released();
    void on_ReNumber_released();
    void on_AutoInsertDelay_released();
    void on_ChooseEvent_activated(int index);
    void on_DeleteKey_clicked();
    void on_StartRecord_clicked();
    void on_StopRecord_clicked();
    void on_Save_clicked();
    // The recorder's key callback: virtual key, down (key-down or system key-down), repeat (not read).
    void UpdateCapslockTip(int keyCode, bool down, bool repeat);
    void SlotAllLanguage(int index);
    void on_listWidgetKey_itemChanged(QListWidgetItem* item);
    void on_NumberEdit_valueChanged(int value);
    void on_listWidgetHong_clicked(QModelIndex index);
    void on_listWidgetHong_customContextMenuRequested(QPoint pos);
    void ExPortMacro();
    void RenameMacro();
    void DeleteMacro();
    void CreateMewMacro();
    void InPortMacro();
    void on_DelayTime_valueChanged(int value);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void applySkin();
    void RepeatGroupToggled();
    void EnableSave();
    void DisableSave();
    void PlaceOnPage(QWidget* dialog);
    void PlaceEventDialog(QWidget* dialog);
    void WarnWhileRecording();

    // Macro files and the event list.
    void LoadMacroList();
    void LoadMacroFile();
    void CreateMacroFile();
    bool AppendMacroEvents(const QString& name);
    void AddKeyEventItem(const QString& name, bool press);
    void AddDelayItem(double ms);
    void Delay(int ms);
    bool macroSelected() const;
    // Whether the event list shows a macro's events: those Save writes and editing changes.
    bool macroShown() const;
    QString currentMacroName() const;
    // The name a macro has now, following renames made since it was known by `name`.
    QString currentNameOf(QString name) const;
    void takeName(const QString& name);
    // Whether a macro of that name is listed or has a file.
    bool macroExists(const QString& name) const;
    void showSameMacro();
    // A notice on the page with the given text.
    void showNotice(const QString& text);
    // Tells why a name cannot name a macro.
    void refuseName();
    int repeatCode() const;
    // Shows the repeat line's one reading on the repeat controls.
    void showRepeat(int code);

    // The event list is a view of shownEvents, row for row: its items carry only the text and picture of
    // their event. Every change goes through these.
    QListWidgetItem* eventItem(const macrofile::Event& event) const;
    // The page's own picture of an event's kind; none for a kept line.
    QIcon eventIcon(const macrofile::Event& event) const;
    void insertEvent(int row, const macrofile::Event& event);
    void removeEvent(int row);
    void replaceEvent(int row, const macrofile::Event& event);
    void clearEvents();
    void showEvents(const QVector<macrofile::Event>& events);
    bool isPauseRow(int row) const;
    // The key event of a name from the key dialog, the recorder or the mouse-button names.
    static macrofile::Event keyEvent(const QString& name, bool press);

    // Event editing.
    // Whether `keys` more key events fit the mouse's block; if not, the user is told.
    bool roomForKeys(int keys);
    // Whether the list would fit the mouse's block as `after`; if not, the user is told.
    bool roomFor(const QVector<macrofile::Event>& after);
    // Inserts each event at its row, in order, when the list then fits the block; false when refused.
    bool insertEvents(const QVector<QPair<int, macrofile::Event>>& inserts);
    // False when refused because the block would not hold the list.
    bool InsertKeyEvent(const QString& name, bool press);
    bool InsertMouseClick(const QString& name);
    bool SetDelayItem(double ms);

    // Recording.
    void leaveRecordingLayout();

    Ui::Macro* ui;

  public:
    QString MacroFolderPath;
    QString MacroFilePath;

  private:
    KeyboardHook* hook;
    QButtonGroup* DelayGroup;
    QButtonGroup* RepeatGroup;
    int LastRecordedKey = 0;
    QElapsedTimer RecordTimer;
    bool SkipNextDelay = false;
    QStringList buttonColours;
    QString ButtonTextColor;
    int RecordedKeyCount = 0;
    QString MacroPictureFolder;
    bool EventsModified = false;
    bool RepeatModified = false;
    QString menuTexts[5];
    QString MacroRealText;

    // The macro whose events the event list shows; empty when it shows none.
    QString shownMacro;
    // The events the event list shows, one per row.
    QVector<macrofile::Event> shownEvents;
    // Old name -> new name of the renames made in this session.
    QHash<QString, QString> renamedTo;
};
