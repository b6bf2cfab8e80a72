/*
 * Loads the four XML text files into the shared text tables, one file after another, and pads what
 * each language file lacks from an English copy built into the program. LoadLanguageFiles records
 * every table's size, and ReadFile checks the root. ParseLanguageRoot then hands each known
 * element to its reader, and ReadTexts appends one entry per commit child. FillFromBuiltIn
 * afterwards pads only the entries the file just added. ReadFile sets the reader pointer and the
 * target (the global tables or a side hash) as members for one file, so the parsing methods may
 * run only inside a ReadFile call.
 */
#include "app/LanguageLoader.h"

#include "app/LanguageTables.h"
#include "app/XmlElementSkip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QVector>
#include <QXmlStreamReader>

namespace {

// One file to read: its name in the language folder and the exact name its root element must have;
// any other root ends that file with an error.
struct LanguageFile
{
    QString name;
    QString root;
};

// Order matters: tables are appended to file by file, so the three language files give entries 0,
// 1 and 2 when each commits every element once.
const QVector<LanguageFile>& languageFiles()
{
    static const QVector<LanguageFile> files = {
        {QStringLiteral("0-English.xml"), QStringLiteral("Total")},
        {QString::fromUtf8("1-简体中文.xml"), QStringLiteral("Total")},
        {QString::fromUtf8("2-繁体中文.xml"), QStringLiteral("Total")},
        {QStringLiteral("Net.xml"), QStringLiteral("Profile")},
    };
    return files;
}

using Reader = void (LanguageLoader::*)();

// The three language files come first; Net.xml holds no language of its own.
constexpr int LanguageFileCount = 3;

} // namespace

// The shipped English file, compiled into the program (a static library needs its resource named).
static void InitBuiltInLanguage()
{
    // Registers the BuiltInLanguage resource so that the ":/builtin/Language/0-English.xml" path
    // BuiltIn opens exists.
    Q_INIT_RESOURCE(BuiltInLanguage);
}

void LanguageLoader::LoadLanguageFiles()
{
    // Resolved against the executable's folder, so the working directory the program starts in
    // does not matter.
    LoadLanguageFiles(QCoreApplication::applicationDirPath() + QStringLiteral("/Language"));
}

void LanguageLoader::LoadLanguageFiles(const QString& languageFolder)
{
    // Both lists describe only this load; the tables are not emptied here, so a second load
    // appends after the first one's entries unless ClearLanguageTables ran.
    m_fileErrors.clear();
    m_damagedFiles.clear();
    for (int f = 0; f < languageFiles().size(); ++f) {
        const LanguageFile& file = languageFiles().at(f);
        const bool language = f < LanguageFileCount;
        // These sizes tell FillFromBuiltIn which entries are this file's: a table at 1 entry
        // before this file and 2 after it has entry 1 from this file.
        QHash<const LanguageTable*, int> sizesBefore;
        for (const LanguageElement& element : LanguageElements())
            sizesBefore.insert(element.table, element.table->size());

        QFile input(languageFolder + QLatin1Char('/') + file.name);
        // A file that cannot be opened reads as an empty one: every later language keeps its place.
        const QString error =
            input.open(QIODevice::ReadOnly | QIODevice::Text) ? ReadFile(&input, file.root) : input.errorString();
        // Every file gets a line, with an empty error text when it was read whole; on an open
        // failure the reader never runs, the tables keep their sizes and the fill below gives the
        // file the whole English entry of each element.
        m_fileErrors.append(file.name + QStringLiteral(": ") + error);
        // The fill runs even after a clean parse, so a well-formed file that lacks an element or
        // some texts still counts as damaged; Net.xml never reaches the fill because of the
        // short-circuit.
        const bool filled = language && FillFromBuiltIn(sizesBefore);
        if (error.isEmpty() && !filled)
            continue;
        const QString path = QDir::toNativeSeparators(input.fileName());
        m_damagedFiles.append(path);
        // A file with no reader error lands here only because the fill added texts.
        const QString why = error.isEmpty() ? QStringLiteral("texts are missing") : error;
        if (language)
            qWarning("Language file %s is damaged (%s); the texts it lacks are shown in English.", qPrintable(path),
                     qPrintable(why));
        else
            qWarning("Language file %s is damaged (%s).", qPrintable(path), qPrintable(why));
    }
}

QString LanguageLoader::ReadFile(QIODevice* input, const QString& root, Entries* into)
{
    // The reader lives in this frame; m_reader points at it only until this call returns, which is
    // why both members are reset before the return.
    QXmlStreamReader reader(input);
    m_reader = &reader;
    // With `into` set, ReadTexts commits into that hash, keyed by table address, and the global
    // tables stay untouched; BuiltIn is the only caller that passes it.
    m_into = into;
    m_reader->readNext();
    while (!m_reader->atEnd()) {
        if (m_reader->isStartElement()) {
            // Exact comparison; raiseError makes atEnd true, so the loop ends and the error text
            // becomes the result.
            if (m_reader->name() == root)
                ParseLanguageRoot();
            else
                m_reader->raiseError(QObject::tr("Not a labels file"));
        } else {
            m_reader->readNext();
        }
    }
    // Empty when no error was raised, which is how LoadLanguageFiles tells a whole read.
    const QString error = m_reader->errorString();
    m_reader = nullptr;
    m_into = nullptr;
    return error;
}

const QHash<QString, QVector<QString>>& LanguageLoader::BuiltIn()
{
    // Built once, on first call; when the resource cannot be opened the hash stays empty for the
    // whole run and FillFromBuiltIn never adds anything.
    static const QHash<QString, QVector<QString>> texts = [] {
        InitBuiltInLanguage();
        QHash<QString, QVector<QString>> first;
        QFile file(QStringLiteral(":/builtin/Language/0-English.xml"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return first;
        Entries entries;
        // A throwaway loader reads into `entries`; its error is ignored, so elements committed
        // before an error still serve as built-in texts.
        LanguageLoader().ReadFile(&file, QStringLiteral("Total"), &entries);
        for (const LanguageElement& element : LanguageElements()) {
            const LanguageTable table = entries.value(element.table);
            // Only the first entry of each element counts: if the English file committed Limit
            // twice, the second entry would be ignored, and an element it never committed gets no
            // key, so BuiltInTexts returns empty for it.
            if (!table.isEmpty())
                first.insert(element.name, table.first());
        }
        return first;
    }();
    return texts;
}

QVector<QString> LanguageLoader::BuiltInTexts(const QString& element)
{
    return BuiltIn().value(element);
}

bool LanguageLoader::FillFromBuiltIn(const QHash<const LanguageTable*, int>& sizesBefore)
{
    bool filled = false;
    for (const LanguageElement& element : LanguageElements()) {
        // Elements the built-in file lacks are left as this file gave them, with no entry added.
        const QVector<QString> builtIn = BuiltIn().value(element.name);
        if (builtIn.isEmpty())
            continue;
        LanguageTable& table = *element.table;
        const int before = sizesBefore.value(element.table);
        // The file committed no entry, e.g. it had no Limit element or its Limit ended before
        // Bind: the whole English entry becomes this file's.
        if (table.size() == before) {
            table.append(builtIn);
            filled = true;
            continue;
        }
        // A short entry keeps its own texts; the positions it lacks at its end come from English.
        for (int e = before; e < table.size(); ++e) {
            for (int p = table[e].size(); p < builtIn.size(); ++p) {
                table[e].append(builtIn.at(p));
                filled = true;
            }
        }
    }
    return filled;
}

void LanguageLoader::ParseLanguageRoot()
{
    // Names match exactly and case-sensitively; each must also be in LanguageElements, since
    // ReadTexts uses the element it looks up without a check.
    static const QVector<QPair<QString, Reader>> readers = {
        {QStringLiteral("DialogChange"), &LanguageLoader::ReadDialogChangeTexts},
        {QStringLiteral("Light"), &LanguageLoader::ReadLightTexts},
        {QStringLiteral("Macro"), &LanguageLoader::ReadMacroTexts},
        {QStringLiteral("Sensor"), &LanguageLoader::ReadSensorTexts},
        {QStringLiteral("Buttoninterface"), &LanguageLoader::ReadButtoninterfaceTexts},
        {QStringLiteral("Progress"), &LanguageLoader::ReadProgressTexts},
        {QStringLiteral("UpDataParam"), &LanguageLoader::ReadUpDataParamTexts},
        {QStringLiteral("QuestionB"), &LanguageLoader::ReadQuestionBTexts},
        {QStringLiteral("Question"), &LanguageLoader::ReadQuestionTexts},
        {QStringLiteral("MouseOffLine"), &LanguageLoader::ReadMouseOffLineTexts},
        {QStringLiteral("Match"), &LanguageLoader::ReadMatchTexts},
        {QStringLiteral("AutoRepair"), &LanguageLoader::ReadAutoRepairTexts},
        {QStringLiteral("SameMacro"), &LanguageLoader::ReadSameMacroTexts},
        {QStringLiteral("RePair"), &LanguageLoader::ReadRePairTexts},
        {QStringLiteral("MakeMacro"), &LanguageLoader::ReadMakeMacroTexts},
        {QStringLiteral("ButtonOnly"), &LanguageLoader::ReadButtonOnlyTexts},
        {QStringLiteral("Limit"), &LanguageLoader::ReadLimitTexts},
        {QStringLiteral("MaxThree"), &LanguageLoader::ReadMaxThreeTexts},
        {QStringLiteral("groupKey"), &LanguageLoader::ReadGroupKeyTexts},
        {QStringLiteral("FireKey"), &LanguageLoader::ReadFireKeyTexts},
        {QStringLiteral("DeleteConfirm"), &LanguageLoader::ReadDeleteConfirmTexts},
        {QStringLiteral("EXEIsRun"), &LanguageLoader::ReadEXEIsRunTexts},
        {QStringLiteral("ContainReset"), &LanguageLoader::ReadContainResetTexts},
        {QStringLiteral("AddKey"), &LanguageLoader::ReadAddKeyTexts},
        {QStringLiteral("AddDelayTime"), &LanguageLoader::ReadAddDelayTimeTexts},
        {QStringLiteral("DialogMain"), &LanguageLoader::ReadDialogMainTexts},
        {QStringLiteral("FormSetting"), &LanguageLoader::ReadFormSettingTexts},
        {QStringLiteral("InportFail"), &LanguageLoader::ReadInportFailTexts},
        {QStringLiteral("NewVer"), &LanguageLoader::ReadNewVerTexts},
        {QStringLiteral("LessThree"), &LanguageLoader::ReadLessThreeTexts},
        {QStringLiteral("ScreenInfo"), &LanguageLoader::ReadScreenInfoTexts},
        {QStringLiteral("English"), &LanguageLoader::ReadEnglishTexts},
    };
    // Steps off the root's start tag; the loop returns on the first end element it meets, so each
    // reader must leave the reader past its own element's end tag.
    m_reader->readNext();
    while (!m_reader->atEnd()) {
        if (m_reader->isEndElement()) {
            m_reader->readNext();
            return;
        }
        if (!m_reader->isStartElement()) {
            m_reader->readNext();
            continue;
        }
        Reader read = nullptr;
        for (const auto& candidate : readers) {
            if (m_reader->name() == candidate.first) {
                read = candidate.second;
                break;
            }
        }
        // An unknown element is passed over, not an error, so a file with extra elements still
        // reads.
        if (read)
            (this->*read)();
        else
            SkipUnknownElement();
    }
}

void LanguageLoader::SkipUnknownElement()
{
    // Used by the root loop and ReadTexts for start tags they do not read.
    SkipXmlElement(*m_reader);
}

void LanguageLoader::ReadTexts(const QString& elementName)
{
    const LanguageElement* element = FindLanguageElement(elementName);
    // For Limit this is "Bind": the entry is appended only when that child is read.
    const QString& commitChild = element->children.last();
    // Holds the texts of this occurrence in reading order and is not cleared at a commit, so a
    // text's position is its place among the recognised children read, not its index in the
    // children list.
    QVector<QString> texts;
    m_reader->readNext();
    while (!m_reader->atEnd()) {
        if (m_reader->isEndElement()) {
            // The element's own end tag, since each child's end tag is stepped over below.
            m_reader->readNext();
            return;
        }
        if (!m_reader->isStartElement()) {
            m_reader->readNext();
            continue;
        }
        const QString child = m_reader->name().toString();
        if (!element->children.contains(child)) {
            SkipUnknownElement();
            continue;
        }
        // Markup inside a text is an error that ends this file; the text read up to it still counts. A text
        // cut by the end of the file is no text: its entry is left to the English fill.
        const QString text = m_reader->readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_reader->error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return;
        texts.append(text);
        if (child == commitChild)
            (m_into ? (*m_into)[element->table] : *element->table).append(texts);
        // After an error the reader is not on the child's end tag and atEnd is true, so the loop
        // ends.
        if (m_reader->isEndElement())
            m_reader->readNext();
    }
}

void LanguageLoader::ReadDialogChangeTexts()
{
    // Each reader passes the same name as its entry in ParseLanguageRoot's table and in
    // LanguageElements.
    ReadTexts(QStringLiteral("DialogChange"));
}

void LanguageLoader::ReadLightTexts()
{
    ReadTexts(QStringLiteral("Light"));
}

void LanguageLoader::ReadMacroTexts()
{
    ReadTexts(QStringLiteral("Macro"));
}

void LanguageLoader::ReadSensorTexts()
{
    ReadTexts(QStringLiteral("Sensor"));
}

void LanguageLoader::ReadButtoninterfaceTexts()
{
    ReadTexts(QStringLiteral("Buttoninterface"));
}

void LanguageLoader::ReadProgressTexts()
{
    ReadTexts(QStringLiteral("Progress"));
}

void LanguageLoader::ReadUpDataParamTexts()
{
    ReadTexts(QStringLiteral("UpDataParam"));
}

void LanguageLoader::ReadQuestionBTexts()
{
    ReadTexts(QStringLiteral("QuestionB"));
}

void LanguageLoader::ReadQuestionTexts()
{
    ReadTexts(QStringLiteral("Question"));
}

void LanguageLoader::ReadMouseOffLineTexts()
{
    ReadTexts(QStringLiteral("MouseOffLine"));
}

void LanguageLoader::ReadMatchTexts()
{
    ReadTexts(QStringLiteral("Match"));
}

void LanguageLoader::ReadAutoRepairTexts()
{
    ReadTexts(QStringLiteral("AutoRepair"));
}

void LanguageLoader::ReadSameMacroTexts()
{
    ReadTexts(QStringLiteral("SameMacro"));
}

void LanguageLoader::ReadRePairTexts()
{
    ReadTexts(QStringLiteral("RePair"));
}

void LanguageLoader::ReadMakeMacroTexts()
{
    ReadTexts(QStringLiteral("MakeMacro"));
}

void LanguageLoader::ReadButtonOnlyTexts()
{
    ReadTexts(QStringLiteral("ButtonOnly"));
}

void LanguageLoader::ReadLimitTexts()
{
    ReadTexts(QStringLiteral("Limit"));
}

void LanguageLoader::ReadMaxThreeTexts()
{
    ReadTexts(QStringLiteral("MaxThree"));
}

void LanguageLoader::ReadGroupKeyTexts()
{
    // The element's name starts with a lower-case g, unlike the reader's, and every lookup of it
    // is case-sensitive.
    ReadTexts(QStringLiteral("groupKey"));
}

void LanguageLoader::ReadFireKeyTexts()
{
    ReadTexts(QStringLiteral("FireKey"));
}

void LanguageLoader::ReadDeleteConfirmTexts()
{
    ReadTexts(QStringLiteral("DeleteConfirm"));
}

void LanguageLoader::ReadEXEIsRunTexts()
{
    ReadTexts(QStringLiteral("EXEIsRun"));
}

void LanguageLoader::ReadContainResetTexts()
{
    ReadTexts(QStringLiteral("ContainReset"));
}

void LanguageLoader::ReadAddKeyTexts()
{
    ReadTexts(QStringLiteral("AddKey"));
}

void LanguageLoader::ReadAddDelayTimeTexts()
{
    ReadTexts(QStringLiteral("AddDelayTime"));
}

void LanguageLoader::ReadDialogMainTexts()
{
    ReadTexts(QStringLiteral("DialogMain"));
}

void LanguageLoader::ReadFormSettingTexts()
{
    ReadTexts(QStringLiteral("FormSetting"));
}

void LanguageLoader::ReadInportFailTexts()
{
    ReadTexts(QStringLiteral("InportFail"));
}

void LanguageLoader::ReadNewVerTexts()
{
    ReadTexts(QStringLiteral("NewVer"));
}

void LanguageLoader::ReadLessThreeTexts()
{
    ReadTexts(QStringLiteral("LessThree"));
}

void LanguageLoader::ReadScreenInfoTexts()
{
    ReadTexts(QStringLiteral("ScreenInfo"));
}

void LanguageLoader::ReadEnglishTexts()
{
    // The element named English is read from each language file like any other, so EnglishTexts
    // gets an entry per file.
    ReadTexts(QStringLiteral("English"));
}
