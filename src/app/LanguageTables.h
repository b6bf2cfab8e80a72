#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The texts of the windows, one table per element of the language files. Entry k of a table is the
// k-th committed occurrence of its element in load order (language k when every file holds it);
// position p is the p-th recognised child of that occurrence. Filled once at start, GUI thread only.
using LanguageTable = QVector<QVector<QString>>;

extern LanguageTable DialogChangeTexts;
extern LanguageTable LightTexts;
extern LanguageTable MacroTexts;
extern LanguageTable SensorTexts;
extern LanguageTable ButtoninterfaceTexts;
extern LanguageTable ProgressTexts;
extern LanguageTable UpDataParamTexts;
extern LanguageTable QuestionBTexts;
extern LanguageTable QuestionTexts;
extern LanguageTable MouseOffLineTexts;
extern LanguageTable MatchTexts;
extern LanguageTable AutoRepairTexts;
extern LanguageTable SameMacroTexts;
extern LanguageTable RePairTexts;
extern LanguageTable MakeMacroTexts;
extern LanguageTable ButtonOnlyTexts;
extern LanguageTable LimitTexts;
extern LanguageTable MaxThreeTexts;
extern LanguageTable GroupKeyTexts;
extern LanguageTable FireKeyTexts;
extern LanguageTable DeleteConfirmTexts;
extern LanguageTable EXEIsRunTexts;
extern LanguageTable ContainResetTexts;
extern LanguageTable AddKeyTexts;
extern LanguageTable AddDelayTimeTexts;
extern LanguageTable DialogMainTexts;
extern LanguageTable FormSettingTexts;
extern LanguageTable InportFailTexts;
extern LanguageTable NewVerTexts;
extern LanguageTable LessThreeTexts;
extern LanguageTable ScreenInfoTexts;
extern LanguageTable EnglishTexts;

// The language index in use: 0 English, 1 Simplified Chinese, 2 Traditional Chinese. GUI thread only.
extern int CurrentLanguage;

// Text `position` of entry `language` of `table`. Returns false and leaves *text untouched when the
// table has no such entry or the entry no such position, so the caller keeps the text it shows.
bool LanguageText(const LanguageTable& table, int language, int position, QString* text);

// The same read with a fallback: the table's text when it exists, otherwise `current`.
QString LanguageTextOr(const LanguageTable& table, int language, int position, const QString& current);

// One element of the language files: its name, its recognised children in file order (the last one is
// the commit child) and its table.
struct LanguageElement
{
    QString name;
    QStringList children;
    LanguageTable* table;
};

// The 32 elements, in the order of their readers.
const QVector<LanguageElement>& LanguageElements();

// The element of that name (exact, case-sensitive), or nullptr.
const LanguageElement* FindLanguageElement(const QString& name);

// Empties every table. Only tests reload the files in one process.
void ClearLanguageTables();
