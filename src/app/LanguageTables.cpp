/*
 * Defines the 32 text tables, the current language index, bounds-checked reads of a table, and the
 * list that ties each XML element name to its recognised children and its table. The loader looks
 * an element up by name, appends entries to the table it points at, and treats the last child as
 * the moment of commit. The windows read texts back by language and position. The element list is
 * built once on first use and holds the tables' addresses, so it stays valid for the whole run,
 * and ClearLanguageTables empties the tables without touching it.
 */
#include "app/LanguageTables.h"

// Each table starts empty and grows only by appended entries, so a read before the load gets false
// from LanguageText.
LanguageTable DialogChangeTexts;
LanguageTable LightTexts;
LanguageTable MacroTexts;
LanguageTable SensorTexts;
LanguageTable ButtoninterfaceTexts;
LanguageTable ProgressTexts;
LanguageTable UpDataParamTexts;
LanguageTable QuestionBTexts;
LanguageTable QuestionTexts;
LanguageTable MouseOffLineTexts;
LanguageTable MatchTexts;
LanguageTable AutoRepairTexts;
LanguageTable SameMacroTexts;
LanguageTable RePairTexts;
LanguageTable MakeMacroTexts;
LanguageTable ButtonOnlyTexts;
LanguageTable LimitTexts;
LanguageTable MaxThreeTexts;
LanguageTable GroupKeyTexts;
LanguageTable FireKeyTexts;
LanguageTable DeleteConfirmTexts;
LanguageTable EXEIsRunTexts;
LanguageTable ContainResetTexts;
LanguageTable AddKeyTexts;
LanguageTable AddDelayTimeTexts;
LanguageTable DialogMainTexts;
LanguageTable FormSettingTexts;
LanguageTable InportFailTexts;
LanguageTable NewVerTexts;
LanguageTable LessThreeTexts;
LanguageTable ScreenInfoTexts;
LanguageTable EnglishTexts;

// Starts at 0, the first file's entries.
int CurrentLanguage = 0;

bool LanguageText(const LanguageTable& table, int language, int position, QString* text)
{
    // Out-of-range indices give false instead of reaching at(): with 3 entries, language 3 or -1
    // fails here.
    if (language < 0 || language >= table.size())
        return false;
    const QVector<QString>& entry = table.at(language);
    if (position < 0 || position >= entry.size())
        return false;
    // A null `text` turns the call into a check that the entry and position exist.
    if (text)
        *text = entry.at(position);
    return true;
}

QString LanguageTextOr(const LanguageTable& table, int language, int position, const QString& current)
{
    QString text = current;
    // The result is ignored on purpose: on failure `text` still holds `current`, so position 9 of
    // a 4-text Limit entry returns `current`.
    LanguageText(table, language, position, &text);
    return text;
}

namespace {

QStringList words(const char* list)
{
    // SkipEmptyParts lets the long lists continue across adjacent literals that end in a space,
    // and a doubled space adds no child: "label  Timeout" still gives two names.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// In ReadTexts a child's position is how many recognised children came before it in that
// occurrence, so these lists give positions only when a file follows their order; the last name of
// each list commits the entry, e.g. "Bind" for Limit and "CompanyWeben" for English.
QVector<LanguageElement> makeElements()
{
    // Children in the order the files give them; the windows read these positions.
    return {
        {QStringLiteral("DialogChange"),
         words("label_2 label_3 OfflineTips1 OfflineTips2 RepairDevice label NewHong NoApear MouseIsNewTips "
               "NoApearFailed"),
         &DialogChangeTexts},
        {QStringLiteral("Light"),
         words("label LightMod LightMod1 LightMod2 LightMod3 LightMod4 LightMod5 LightMod6 label_2 label_3 label_4 "
               "label_5 StopCloseTime StopCloseTime1 StopCloseTime2 StopCloseTime3 StopCloseTime4 StopCloseTime5 "
               "StopCloseTime6 StopCloseTime7 StopCloseTime8 StopCloseTime9 StopCloseTime10 label_6 label_8 label_13 "
               "label_11 label_10 label_12"),
         &LightTexts},
        {QStringLiteral("Macro"),
         words("label label_2 NewHong DeleteHong Amend DeleteKey StartRecord StopRecord AutoInsertDelay DefaultDelay "
               "ReUntilLoose ReUntilClick ReUntil ReNumber label_3 ChooseEvent1 ChooseEvent2 ChooseEvent3 Save "
               "MacroReal Key1 Key2 Key3 Key4 Key5 SaveFailed ExportFailed NameRefused ImportDamaged "
               "RecordUnwritten NameTooLong"),
         &MacroTexts},
        {QStringLiteral("Sensor"),
         words("label_2 label_3 label_5 label_11 label_12 Performance label label_6 label_7 PerformanceOpen "
               "PerformanceOpen1 PerformanceOpen2 PerformanceOpen3 PerformanceOpen4 PerformanceOpen5 label_4 Model "
               "Model1 Model2 label_14 label_15 ModeSelectDes LODDes FullPerformanceDes MotionSyncDes FixLineDes "
               "RippleDes"),
         &SensorTexts},
        {QStringLiteral("Buttoninterface"),
         words("label_2 Reset ImportData OutputData FireKey RightKey BackKey StartPause TopMusic BackMusic DPI_2 DPI_3 "
               "DPI_6 DPI_8 DPI_5 DPI_13 DPI_11 DPI_10 DPI_9 DPI_7 DPI_12 DPI_4 Player StartPause_2 BackMusic_2 "
               "TopMusic_2 Mute VolumeUp VolumeDown VolumeDown_4 VolumeDown_5 VolumeDown_6 VolumeDown_3 VolumeDown_9 "
               "VolumeDown_7 VolumeDown_10 VolumeDown_12 VolumeDown_13 VolumeDown_11 VolumeUp_4 VolumeUp_5 VolumeUp_6 "
               "VolumeUp_7 checkBox VolumeUp_2 VolumeDown_2 VolumeUp_8 VolumeUp_14 VolumeDown_14 Macro_ Config S1 "
               "VolumeDown_8"),
         &ButtoninterfaceTexts},
        {QStringLiteral("Progress"), words("UpdateNotMove UpDateSuccess UpDateFail UpDatePartial"), &ProgressTexts},
        {QStringLiteral("UpDataParam"), words("label label_1"), &UpDataParamTexts},
        {QStringLiteral("QuestionB"), words("label"), &QuestionBTexts},
        {QStringLiteral("Question"), words("label label_2 NewHong NewHong_2"), &QuestionTexts},
        {QStringLiteral("MouseOffLine"), words("label Timeout"), &MouseOffLineTexts},
        {QStringLiteral("Match"), words("label textEdit MatchButton Matching MatchFail MatchSuccess"), &MatchTexts},
        {QStringLiteral("AutoRepair"),
         words("ToolText Cancel NoDevice SameDevice NewHong_2 NoRecieve NoUSB Error FileError Error2 MultiMouse "
               "MultiDongle ReadyUpdate"),
         &AutoRepairTexts},
        {QStringLiteral("SameMacro"), words("label"), &SameMacroTexts},
        {QStringLiteral("RePair"), words("label"), &RePairTexts},
        {QStringLiteral("MakeMacro"), words("label"), &MakeMacroTexts},
        {QStringLiteral("ButtonOnly"), words("label"), &ButtonOnlyTexts},
        {QStringLiteral("Limit"), words("label Insert Import Bind"), &LimitTexts},
        {QStringLiteral("MaxThree"), words("label"), &MaxThreeTexts},
        {QStringLiteral("groupKey"), words("label"), &GroupKeyTexts},
        {QStringLiteral("FireKey"), words("label label_2 label_3"), &FireKeyTexts},
        {QStringLiteral("DeleteConfirm"), words("label"), &DeleteConfirmTexts},
        {QStringLiteral("EXEIsRun"),
         words("label label_2 NewHong PleaseStop DamagedFile DamagedUserFile UnwritableUserFile"), &EXEIsRunTexts},
        {QStringLiteral("ContainReset"), words("label"), &ContainResetTexts},
        {QStringLiteral("AddKey"), words("label"), &AddKeyTexts},
        {QStringLiteral("AddDelayTime"), words("label"), &AddDelayTimeTexts},
        {QStringLiteral("DialogMain"), words("MainForm Exit"), &DialogMainTexts},
        {QStringLiteral("FormSetting"),
         words("label label_2 label_3 label_4 label_6 label_8 pushButton_2 Receive Mouse label_9 label_10 pushButton "
               "label_11 textEdit WiredMode NoDevice NewLabel SameDevice VerNew label_14 textEdit_2 textEdit_3 "
               "textEdit_4 NoRecieve NoUSB Error MultiMouse MultiDongle StopCloseTime StopCloseTime1 StopCloseTime2 "
               "StopCloseTime3 StopCloseTime4 StopCloseTime5 StopCloseTime6 StopCloseTime7 StopCloseTime8 "
               "StopCloseTime9 StopCloseTime10 label_12 label_13 RecieveInfo ScreenInfo LihghtMode AutoStartFailed "
               "LanguageFailed"),
         &FormSettingTexts},
        {QStringLiteral("InportFail"), words("label label_1 label_2"), &InportFailTexts},
        {QStringLiteral("NewVer"), words("label NoApear"), &NewVerTexts},
        {QStringLiteral("LessThree"), words("label"), &LessThreeTexts},
        {QStringLiteral("ScreenInfo"),
         words("label label_2 label_3 Input Output Light LightMod LightMod1 LightMod2 LightMod3 LightMod4 LightMod5 "
               "LightMod6 Bri Speed ColorPre LightColor SetColor R G B"),
         &ScreenInfoTexts},
        {QStringLiteral("English"), words("CompanyName CompanyNameCn CompanyWebcn CompanyWeben"), &EnglishTexts},
    };
}

} // namespace

const QVector<LanguageElement>& LanguageElements()
{
    // Built on first call, so it never depends on the order in which static objects of different
    // files are initialised; it is never changed afterwards, so pointers into it stay valid.
    static const QVector<LanguageElement> elements = makeElements();
    return elements;
}

const LanguageElement* FindLanguageElement(const QString& name)
{
    // A linear scan over the 32 elements with exact comparison: "groupkey" would not find
    // "groupKey".
    for (const LanguageElement& element : LanguageElements()) {
        if (element.name == name)
            return &element;
    }
    // ReadTexts uses the result without a check, so every name a reader passes must appear in the
    // list above.
    return nullptr;
}

void ClearLanguageTables()
{
    // Only the entries go; the element list stays, so the next load appends from entry 0 again.
    for (const LanguageElement& element : LanguageElements())
        element.table->clear();
}
