#pragma once

#include "app/LanguageTables.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;
class QXmlStreamReader;

// Reads the language files into the text tables (LanguageTables.h). An XML error ends the reading of
// its file. What a language file lacks (the whole file when it cannot be opened, an element it does
// not complete, the last texts of a short element) is taken from the English texts built into the
// program, so that every language keeps its own entry; each damaged file is named once on stderr.
class LanguageLoader
{
  public:
    // Reads, in this order, 0-English.xml, 1-简体中文.xml, 2-繁体中文.xml (root Total) and Net.xml
    // (root Profile) from the program folder's Language folder, or from `languageFolder`.
    void LoadLanguageFiles();
    void LoadLanguageFiles(const QString& languageFolder);

    // One line per file: its name and the reader's error text (empty when it was read whole).
    QStringList FileErrors() const { return m_fileErrors; }
    // The files found damaged by the last load, by path.
    QStringList DamagedFiles() const { return m_damagedFiles; }

    // The built-in English texts of one element (those of the shipped English file), empty for an
    // element that file does not hold.
    static QVector<QString> BuiltInTexts(const QString& element);

  private:
    using Entries = QHash<const LanguageTable*, LanguageTable>;

    // Reads one file whose root is `root` into the tables (or into *into); returns the reader's error.
    QString ReadFile(QIODevice* input, const QString& root, Entries* into = nullptr);
    static const QHash<QString, QVector<QString>>& BuiltIn();
    // Gives every element that the built-in texts hold an entry of language file `sizesBefore` came
    // from; true when something was taken from the built-in texts.
    bool FillFromBuiltIn(const QHash<const LanguageTable*, int>& sizesBefore);
    void ParseLanguageRoot();
    void SkipUnknownElement();
    void ReadTexts(const QString& element);

    // One reader per element; each is called on the element's start tag and appends to its table.
    void ReadDialogChangeTexts();
    void ReadLightTexts();
    void ReadMacroTexts();
    void ReadSensorTexts();
    void ReadButtoninterfaceTexts();
    void ReadProgressTexts();
    void ReadUpDataParamTexts();
    void ReadQuestionBTexts();
    void ReadQuestionTexts();
    void ReadMouseOffLineTexts();
    void ReadMatchTexts();
    void ReadAutoRepairTexts();
    void ReadSameMacroTexts();
    void ReadRePairTexts();
    void ReadMakeMacroTexts();
    void ReadButtonOnlyTexts();
    void ReadLimitTexts();
    void ReadMaxThreeTexts();
    void ReadGroupKeyTexts();
    void ReadFireKeyTexts();
    void ReadDeleteConfirmTexts();
    void ReadEXEIsRunTexts();
    void ReadContainResetTexts();
    void ReadAddKeyTexts();
    void ReadAddDelayTimeTexts();
    void ReadDialogMainTexts();
    void ReadFormSettingTexts();
    void ReadInportFailTexts();
    void ReadNewVerTexts();
    void ReadLessThreeTexts();
    void ReadScreenInfoTexts();
    void ReadEnglishTexts();

    QXmlStreamReader* m_reader = nullptr;
    Entries* m_into = nullptr; // the built-in texts are read aside, not into the tables
    QStringList m_fileErrors;
    QStringList m_damagedFiles;
};
