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
class QEvent;
class QToolButton;
class QVBoxLayout;

// The button-mapping page: what every button of the mouse does, as labels rendered from the device image,
// the profile box, the factory reset and the export and import of the whole configuration. Its
// constructor creates the program's one Worker.
class Buttoninterface : public QWidget
{
    Q_OBJECT

  public:
    explicit Buttoninterface(QWidget* parent = nullptr);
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

    // DPI-lock values to the sensor's codes and back, by driver_sensor.h or in steps of 50 DPI.
    int DpiToSensorCode(int dpi) const;
    int SensorCodeToDpi(int code) const;

    // The selector of button 0 to 11, or nullptr.
    QToolButton* SelectorOf(int button) const;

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
    void on_Reset_clicked();
    void on_ImportData_clicked();
    void on_OutputData_clicked();
    void on_stackedWidget_currentChanged(int index);
    void on_stackedWidget_2_currentChanged(int index);

  public:
    // No widget of the form carries these names; kept out of the slots so the form binds nothing to them.
    void on_checkBox_clicked();
    void on_pushButton_clicked();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void SetupButtonGroups();
    void applySkin();
    void applyProductLayout();
    void BuildMacroButtons();
    // Fills the vectors and the labels of buttons 0 to KeyNumber - 1 from an image.
    void fillFromImage(const FlashDataMap& image);
    void showRestingView();
    // Places a dialog made for this page: centred on it, shifted up and left.
    void placeOverPage(QWidget* dialog) const;

    Ui::Buttoninterface* ui;
    bool m_ownsWorker = false;
};

// The label of one key of a key combination: the low byte of the usage read with the event's kind.
QString KeyUsageName(int usage, int kind);

// The 12-byte sensor block of an exported configuration: the first 12 UTF-8 bytes of the name, padded
// with zero bytes. The import compares the block it reads with this block of the model's name.
QByteArray SensorNameBlock(const QString& sensor);

// Writes the exported configuration: the tag, the model's sensor name and the image, each a
// length-prefixed 12-, 12- and 10,428-byte block. A name without a suffix gets ".bin". false when the
// file cannot be written.
bool ExportButtonFile(const QString& path, const FlashDataMap& record);
