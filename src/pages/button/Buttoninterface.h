#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

namespace Ui {
class Buttoninterface;
}
class QButtonGroup;
class QAbstractButton;
struct ButtonFunction;
class QDialog;
class QEvent;
class QMouseEvent;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The button-mapping page: what every button of the mouse does, as labels rendered from the device image,
// the profile box, the factory reset and the export and import of the whole configuration. Its
// constructor creates the program's one Worker.
class Buttoninterface : public QWidget
{
    Q_OBJECT

  public:
    // language: the one the page shows from the start, its texts set before the page is styled (styling
    // lays out every label, and the form's own texts are Chinese); -1 keeps the form's texts until a
    // language arrives.
    explicit Buttoninterface(QWidget* parent = nullptr, int language = -1);
    ~Buttoninterface() override;

    // Stores one button's (category, value, extra); an index past the end grows the three vectors with
    // unknown entries (category -1). Nothing else changes.
    void SetAssignment(int button, int category, int value, int extra);
    // What the page knows of a button; a button it has no entry for is unknown (-1, 0, 0).
    int ButtonCategory(int button) const;
    int ButtonValue(int button) const;
    int ButtonExtra(int button) const;

    // The label of one physical button from its triplet and the image; for a macro it also restarts the
    // macro's file with its repeat line and hands the block to the macro page.
    void UpdateButtonLabel(int button, int category, int value, int extra, FlashDataMap image);
    // Rewrites a macro file so that it holds only its first line (ended CR LF). A name that may not name a
    // file of the macro folder writes nothing; false then, or when the file cannot be written.
    bool WriteMacroModeIni(QString name, QString firstLine);

    // Key names to key records and macro events.
    KeyRecord ParseKeyCombination(QString text) const;
    KeyRecord KeyNameToEvents(const QString& name, int index, int count, KeyRecord record) const;
    void KeyNameToEvent(const QString& name, int index, MacroBlock* block) const;

    // DPI-lock values to the sensor's codes and back, by driver_sensor.h or in steps of 50 DPI. A table value
    // that does not fit the mouse's byte gives -1.
    int DpiToSensorCode(int dpi) const;
    int SensorCodeToDpi(int code) const;

    // The selector of button 0 to 11, or nullptr.
    QToolButton* SelectorOf(int button) const;
    // The selected button: the first checked selector in the order FireKey, RightKey, BackKey, StartPause,
    // TopMusic, BackMusic, Button7 to Button12; -1 when none is checked.
    int SelectedButton() const;

    // Unchecks every second-level option and macro button; the group stays exclusive.
    void ClearOptionChecks();
    // The factory functions of Config.ini's key defaults: a consumer key by the low byte of its usage,
    // and a key combination by its text.
    void AssignConsumerKeyToButton(int button, int code);
    void AssignKeyComboToButton(int button, QString text);
    // A macro file as the device's block: ok is false, with a zero block, while device writes are off or
    // when the file cannot be read. Names longer than the block's 30 bytes and files of more than 70
    // events are cut.
    MacroBlock LoadMacroRecord(QString name, bool* ok) const;
    // The repeat mode of a macro file, its first field; "0" when the file is missing or empty.
    QString ReadMacroFileHead(QString name) const;

    QVector<int> buttonCategories;
    QVector<int> buttonValues;
    QVector<int> buttonExtras;
    QString sensorName;
    QStringList defineNames;
    QVector<int> defineValues;
    int fireInterval = 10;
    int fireCount = 3;
    QString buttonTextColor;
    QString pictureDir;
    QString macroLabelPrefix;
    QString profileWord;
    int scaleOptionFont = 0;

    // The panel of scrollArea_7 that holds the macro buttons, and its layout.
    QWidget* macroPanel = nullptr;
    QVBoxLayout* macroLayout = nullptr;
    QList<QToolButton*> macroButtons;

    QButtonGroup* selectorGroup = nullptr;
    QButtonGroup* categoryGroup = nullptr;
    QButtonGroup* optionGroup = nullptr;
    QButtonGroup* numberGroup = nullptr;

  public slots:
    void SlotAllLanguage(int language);
    void SlotUpDataButtonUIButton(FlashDataMap image);
    void SlotUpDataButtonUIB(FlashDataMap image);
    void SlotMouseIndex(int index);
    void SlotUpDataConfigUI(int total, int current, bool enabled);
    void SlotFormResetButton();
    void SlotAddMacroButton();
    void SlotDeleteMacroButton(QString name);
    void SlotUpDataMacro(QString name, int button);
    void SlotMacroRename(QString oldName, QString newName);
    void on_ProjectChoose_currentIndexChanged(int index);
    void on_ProjectChoose_activated(int index);

    // Selecting a physical button shows its current function.
    void on_StartPause_clicked();
    void on_FireKey_clicked();
    void on_TopMusic_clicked();
    void on_RightKey_clicked();
    void on_BackKey_clicked();
    void on_BackMusic_clicked();
    void on_Button7_clicked();
    void on_Button8_clicked();
    void on_Button9_clicked();
    void on_Button10_clicked();
    void on_Button11_clicked();
    void on_Button12_clicked();
    // The badges on the mouse picture select without opening the lists.
    void on_Number1_clicked();
    void on_Number2_clicked();
    void on_Number3_clicked();
    void on_Number4_clicked();
    void on_Number5_clicked();
    void on_Number6_clicked();
    void on_Number7_clicked();
    void on_Number8_clicked();
    void on_Number9_clicked();
    void on_Number10_clicked();
    void on_Number11_clicked();
    void on_Number12_clicked();
    // Categories that bring up an option page. DPI_4's two slots run in this order on one click.
    void on_DPI_11_clicked();
    void on_DPI_10_clicked();
    void on_DPI_9_clicked();
    void on_DPI_7_clicked();
    void on_DPI_12_clicked();
    void on_DPI_4_clicked();
    void on_DPI_4_clicked(bool checked);
    void on_DPI_13_clicked();
    // Functions that need no further input.
    void on_LeftKey_3_clicked(bool checked);
    void on_RightKey_3_clicked(bool checked);
    void on_MidKey_clicked(bool checked);
    void on_BackKey_2_clicked(bool checked);
    void on_ForWardKey_clicked(bool checked);
    void on_DPI_2_clicked(bool checked);
    void on_DPI_3_clicked(bool checked);
    void on_DPI_5_clicked(bool checked);
    void on_VolumeDown_2_clicked(bool checked);
    void on_VolumeDown_14_clicked(bool checked);
    // Media and browser keys.
    void on_Player_clicked(bool checked);
    void on_StartPause_2_clicked(bool checked);
    void on_BackMusic_2_clicked(bool checked);
    void on_TopMusic_2_clicked(bool checked);
    void on_Mute_clicked(bool checked);
    void on_VolumeDown_clicked(bool checked);
    void on_VolumeDown_3_clicked(bool checked);
    void on_VolumeDown_4_clicked(bool checked);
    void on_VolumeDown_5_clicked(bool checked);
    void on_VolumeDown_6_clicked(bool checked);
    void on_VolumeDown_7_clicked(bool checked);
    void on_VolumeDown_8_clicked(bool checked);
    void on_VolumeDown_9_clicked(bool checked);
    void on_VolumeDown_10_clicked(bool checked);
    void on_VolumeDown_11_clicked(bool checked);
    void on_VolumeDown_12_clicked(bool checked);
    void on_VolumeDown_13_clicked(bool checked);
    // Fire key and key combination; DPI_6's slot with the flag runs first on every click.
    void on_DPI_6_clicked(bool checked);
    void on_DPI_8_clicked();
    void on_DPI_6_clicked();
    void on_Reset_clicked();
    void on_ImportData_clicked();
    void on_OutputData_clicked();
    void on_stackedWidget_currentChanged(int index);
    void on_stackedWidget_2_currentChanged(int index);
    void on_VolumeUp_2_clicked(bool checked);
    void on_VolumeUp_4_clicked(bool checked);
    void on_VolumeUp_5_clicked(bool checked);
    void on_VolumeUp_6_clicked(bool checked);
    void on_VolumeUp_7_clicked(bool checked);
    void on_VolumeUp_8_clicked(bool checked);
    void on_VolumeUp_9_clicked(bool checked);
    void on_VolumeUp_10_clicked(bool checked);
    void on_VolumeUp_clicked(bool checked);
    void on_VolumeUp_11_clicked(bool checked);
    void on_VolumeUp_12_clicked(bool checked);
    void on_VolumeUp_13_clicked(bool checked);
    void on_VolumeUp_15_clicked(bool checked);
    void on_VolumeUp_16_clicked(bool checked);
    void on_VolumeUp_18_clicked(bool checked);
    void on_VolumeUp_19_clicked(bool checked);
    void on_VolumeUp_20_clicked(bool checked);
    void on_VolumeUp_21_clicked(bool checked);
    void on_VolumeUp_22_clicked(bool checked);
    void on_VolumeUp_23_clicked(bool checked);
    void on_VolumeUp_24_clicked(bool checked);
    void on_VolumeUp_14_clicked(bool checked);
    // Every macro button's click: binds that macro to the selected button.
    void slotButtonClicked(bool checked);

  public:
    // No widget of the form carries these names; kept out of the slots so the form binds nothing to them.
    void on_checkBox_clicked();
    void on_pushButton_clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The texts part of SlotAllLanguage; false when the language has no complete entry.
    bool applyLanguageTexts(int language);
    void SetupButtonGroups();
    void applySkin();
    void applyProductLayout();
    void BuildMacroButtons();
    // Fills the vectors and the labels of buttons 0 to KeyNumber - 1 from an image.
    void fillFromImage(const FlashDataMap& image);
    void showRestingView();
    // Unchecks every selector; the group stays exclusive.
    void deselect();
    // The form's button of that object name.
    QAbstractButton* formButton(const char* name) const;
    // The table's row of what the button does; consumerRow gets the media key's row of a key, else -1.
    const ButtonFunction* functionOf(int button, int* consumerRow) const;
    // The category entry that stands for what the button does (the one selecting it lights); nullptr for
    // no button or a function no entry stands for.
    QAbstractButton* categoryEntryOf(int button) const;
    // Lights the entry of what the button does, and no other.
    void showCategoryOf(int button);
    // A device just chosen: nothing selected or lit, the lists closed.
    void forgetSelection();
    // Shows button i's current function on the two lists (the left-click guard first).
    void selectButton(int button, const char* scrollBarStyle);
    // Check the macro button and the DPI lock of what the button does; the lock's row, 0 for none.
    void showMacroOf(int button);
    int showLockOf(int button);
    void quickSelect(QToolButton* selector, int position);
    // Whether button b may take the function (category, value): the only button that still clicks left
    // keeps it. On refusal the notice is shown and the selection cleared.
    bool mayAssign(int button, int category, int value);
    bool isOnlyLeftClick(int button) const;
    // The steps every option of a single value takes: write its function (ButtonFunctions) to the selected
    // button, label, store, and the resting view with the given selector-list scroll bar styled.
    void assignFunction(bool checked, QAbstractButton* option, QScrollArea* styledArea = nullptr);
    void assignConsumer(bool checked, QAbstractButton* option);
    void assignDpiLock(bool checked, QAbstractButton* option);
    void addMacroButtons(double fontScale);
    // Button indexes whose label, without NULs and the macro prefix, is the macro's name; test order.
    QList<int> buttonsBoundTo(const QString& name) const;
    // Sends every macro that is due on the mouse now open (saved since it last received it) to the buttons
    // that hold it. Only for an image read from that mouse.
    void deliverDueMacros();
    // Writes the macro's file (events and repeat mode) into those buttons of the current image where they
    // hold something else; once all hold it, the mouse has received the macro.
    void deliverMacro(const QString& mouse, const QString& name, const QList<int>& buttons);
    // Notes that the mouse has received the macro when each of those buttons holds what its file holds.
    void noteIfReceived(const QString& mouse, const QString& name, const QList<int>& buttons);
    // Whether the button holds the macro's file as a send of it leaves it: the file's own block and repeat
    // mode, as the mouse stores them.
    bool holdsMacroFile(const FlashDataMap& image, int button, const QString& name) const;
    // LoadMacroRecord, and in `keptKeys` the keys of the block when the file is longer than a block, else -1.
    MacroBlock macroRecord(QString name, bool* ok, int* keptKeys) const;
    void runModal(QDialog* dialog);
    // Places a dialog made for this page: centred on it, shifted up and left.
    void placeOverPage(QWidget* dialog) const;

    Ui::Buttoninterface* ui;
    bool m_ownsWorker = false;
    int m_sixthBadgeButton = 8;
};

// The label of one key of a key combination: the low byte of the usage read with the event's kind.
QString KeyUsageName(int usage, int kind);

// Writes the exported configuration (device/ConfigFile) with the model's sensor name to exactly that path
// (the save dialog has added the suffix and asked before replacing). false when it cannot be written.
bool ExportButtonFile(const QString& path, const FlashDataMap& record);
