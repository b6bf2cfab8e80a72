#pragma once

#include <QString>
#include <QStringList>

class QXmlStreamReader;

// Reads the language files into the text tables (LanguageTables.h). No message is shown: a file that
// cannot be opened ends the loading, an XML error ends the reading of its file, and every failure
// only leaves tables shorter.
class LanguageLoader
{
  public:
    // Reads, in this order, 0-English.xml, 1-简体中文.xml, 2-繁体中文.xml (root Total) and Net.xml
    // (root Profile) from the program folder's Language folder, or from `languageFolder`.
    void LoadLanguageFiles();
    void LoadLanguageFiles(const QString& languageFolder);

    // One line per file read: its name and the reader's error text (empty when it was read whole).
    QStringList FileErrors() const { return m_fileErrors; }

  private:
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
    QStringList m_fileErrors;
};
