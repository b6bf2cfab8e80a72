// Checks the shipped language files on their own, without the loader: the windows read their texts by
// position, so every element must hold exactly its children, in this order, each with a text.
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTextCodec>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One expected text element: its name and the children the files must hold, compared as an ordered
// list, so a swapped pair fails just like a missing name.
struct ElementSpec
{
    QString name;
    QStringList children;
};

// Builds the bare prefix followed by prefix1 up to prefix(count-1); numbered("LightMod", 7) gives
// LightMod, LightMod1 … LightMod6, seven names, and a count of 1 or less still yields the bare
// prefix alone.
QStringList numbered(const QString& prefix, int count)
{
    QStringList names{prefix};
    for (int i = 1; i < count; ++i) {
        names << prefix + QString::number(i);
    }
    return names;
}

// The text elements and their children in the order the windows read them; the last child commits the entry.
const QVector<ElementSpec>& elementTable()
{
    // Built once on first call and shared by every caller. English must stay the last entry, since
    // netFile takes elementTable().last() as the Net.xml children and languageFile skips it by
    // name.
    static const QVector<ElementSpec> table = {
        {"DialogChange",
         {"label_2", "label_3", "OfflineTips1", "OfflineTips2", "RepairDevice", "label", "NewHong", "NoApear",
          "MouseIsNewTips", "NoApearFailed"}},
        {"Light", QStringList{"label"} + numbered("LightMod", 7) +
                      QStringList{"label_2", "label_3", "label_4", "label_5"} + numbered("StopCloseTime", 11) +
                      QStringList{"label_6", "label_8", "label_13", "label_11", "label_10", "label_12"}},
        {"Macro", {"label",        "label_2",       "NewHong",
                   "DeleteHong",   "Amend",         "DeleteKey",
                   "StartRecord",  "StopRecord",    "AutoInsertDelay",
                   "DefaultDelay", "ReUntilLoose",  "ReUntilClick",
                   "ReUntil",      "ReNumber",      "label_3",
                   "ChooseEvent1", "ChooseEvent2",  "ChooseEvent3",
                   "Save",         "MacroReal",     "Key1",
                   "Key2",         "Key3",          "Key4",
                   "Key5",         "SaveFailed",    "ExportFailed",
                   "NameRefused",  "ImportDamaged", "RecordUnwritten",
                   "NameTooLong"}},
        {"Sensor", QStringList{"label_2", "label_3", "label_5", "label_11", "label_12", "Performance", "label",
                               "label_6", "label_7"} +
                       numbered("PerformanceOpen", 6) +
                       QStringList{"label_4", "Model", "Model1", "Model2", "label_14", "label_15", "ModeSelectDes",
                                   "LODDes", "FullPerformanceDes", "MotionSyncDes", "FixLineDes", "RippleDes"}},
        // The button page reads 52 positions: the DPI-cycle option takes its text from BackMusic, so the files
        // carry no VolumeUp_8 child.
        {"Buttoninterface", {"label_2",       "Reset",         "ImportData",
                             "OutputData",    "FireKey",       "RightKey",
                             "BackKey",       "StartPause",    "TopMusic",
                             "BackMusic",     "DPI_2",         "DPI_3",
                             "DPI_6",         "DPI_8",         "DPI_5",
                             "DPI_13",        "DPI_11",        "DPI_10",
                             "DPI_9",         "DPI_7",         "DPI_12",
                             "DPI_4",         "Player",        "StartPause_2",
                             "BackMusic_2",   "TopMusic_2",    "Mute",
                             "VolumeUp",      "VolumeDown",    "VolumeDown_4",
                             "VolumeDown_5",  "VolumeDown_6",  "VolumeDown_3",
                             "VolumeDown_9",  "VolumeDown_7",  "VolumeDown_10",
                             "VolumeDown_12", "VolumeDown_13", "VolumeDown_11",
                             "VolumeUp_4",    "VolumeUp_5",    "VolumeUp_6",
                             "VolumeUp_7",    "checkBox",      "VolumeUp_2",
                             "VolumeDown_2",  "VolumeUp_14",   "VolumeDown_14",
                             "Macro_",        "Config",        "S1",
                             "VolumeDown_8"}},
        {"Progress", {"UpdateNotMove", "UpDateSuccess", "UpDateFail", "UpDatePartial"}},
        {"UpDataParam", {"label", "label_1"}},
        {"QuestionB", {"label"}},
        {"Question", {"label", "label_2", "NewHong", "NewHong_2"}},
        {"MouseOffLine", {"label", "Timeout"}},
        {"Match", {"label", "textEdit", "MatchButton", "Matching", "MatchFail", "MatchSuccess"}},
        {"AutoRepair",
         {"ToolText", "Cancel", "NoDevice", "SameDevice", "NewHong_2", "NoRecieve", "NoUSB", "Error", "FileError",
          "Error2", "MultiMouse", "MultiDongle", "ReadyUpdate"}},
        {"SameMacro", {"label"}},
        {"RePair", {"label"}},
        {"MakeMacro", {"label"}},
        {"ButtonOnly", {"label"}},
        {"Limit", {"label", "Insert", "Import", "Bind"}},
        {"MaxThree", {"label"}},
        {"groupKey", {"label"}},
        {"FireKey", {"label", "label_2", "label_3"}},
        {"DeleteConfirm", {"label"}},
        {"EXEIsRun",
         {"label", "label_2", "NewHong", "PleaseStop", "DamagedFile", "DamagedUserFile", "UnwritableUserFile"}},
        {"ContainReset", {"label"}},
        {"AddKey", {"label"}},
        {"AddDelayTime", {"label"}},
        {"DialogMain", {"MainForm", "Exit"}},
        {"FormSetting",
         QStringList{"label",      "label_2",    "label_3",   "label_4",    "label_6",    "label_8",    "pushButton_2",
                     "Receive",    "Mouse",      "label_9",   "label_10",   "pushButton", "label_11",   "textEdit",
                     "WiredMode",  "NoDevice",   "NewLabel",  "SameDevice", "VerNew",     "label_14",   "textEdit_2",
                     "textEdit_3", "textEdit_4", "NoRecieve", "NoUSB",      "Error",      "MultiMouse", "MultiDongle"} +
             numbered("StopCloseTime", 11) +
             QStringList{"label_12", "label_13", "RecieveInfo", "ScreenInfo", "LihghtMode", "AutoStartFailed",
                         "LanguageFailed"}},
        {"InportFail", {"label", "label_1", "label_2"}},
        {"NewVer", {"label", "NoApear"}},
        {"LessThree", {"label"}},
        {"ScreenInfo", QStringList{"label", "label_2", "label_3", "Input", "Output", "Light"} +
                           numbered("LightMod", 7) +
                           QStringList{"Bri", "Speed", "ColorPre", "LightColor", "SetColor", "R", "G", "B"}},
        {"English", {"CompanyName", "CompanyNameCn", "CompanyWebcn", "CompanyWeben"}},
    };
    return table;
}

// texts.at(i) is the text of children.at(i): parse appends to both lists together, so they always
// have the same length.
struct TextElement
{
    QString name;
    QStringList children;
    QStringList texts;
};

// An empty error means the whole file passed; on failure, the root and the elements finished
// before the fault are kept alongside the message.
struct ParsedFile
{
    QString root;
    QVector<TextElement> elements;
    QString error;
};

// Resolved against the test executable's folder, and ends with a slash so a bare file name can be
// appended.
QString languageFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Language/");
}

// A file that cannot be opened yields an empty array, which wellFormedUtf8 reports as missing or
// empty; parse of empty content fails at the declaration check.
QByteArray readFile(const QString& name)
{
    QFile file(languageFolder() + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// Strict reading: a root, text elements under it, and child elements holding plain text only.
ParsedFile parse(const QByteArray& content)
{
    ParsedFile result;
    QXmlStreamReader reader(content);
    // Stamps the message with the reader's current line and returns a copy of the partial result,
    // so each check can return through it in one statement.
    auto fail = [&](const QString& what) {
        result.error = what + QStringLiteral(" at line ") + QString::number(reader.lineNumber());
        return result;
    };
    // Moves to the next token that is neither whitespace-only text nor a comment, or stops when
    // the reader is at its end; any other token, such as a processing instruction, is left for the
    // caller to reject.
    auto skipSpace = [&]() {
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isWhitespace() && !reader.isComment()) {
                return;
            }
        }
    };

    skipSpace();
    if (!reader.isStartDocument()) {
        return fail(QStringLiteral("no XML declaration"));
    }
    // documentEncoding is empty when the declaration names no encoding, so a bare declaration
    // fails here too; the match ignores case, so "utf-8" passes.
    if (reader.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        return fail(QStringLiteral("declared encoding is not UTF-8"));
    }
    skipSpace();
    if (!reader.isStartElement()) {
        return fail(QStringLiteral("no root element"));
    }
    result.root = reader.name().toString();
    // Each pass must land on a text element's start tag, and the loop ends on the root's end tag.
    // A reader error shows up as a token that is neither, and fails here with its line.
    for (skipSpace(); !reader.isEndElement(); skipSpace()) {
        if (!reader.isStartElement()) {
            return fail(QStringLiteral("unexpected content under the root"));
        }
        TextElement element;
        element.name = reader.name().toString();
        // Same shape one level down: every token before the element's end tag must be a child's
        // start tag.
        for (skipSpace(); !reader.isEndElement(); skipSpace()) {
            if (!reader.isStartElement()) {
                return fail(QStringLiteral("unexpected content in ") + element.name);
            }
            element.children << reader.name().toString();
            // readElementText returns the child's text and leaves the reader on the child's end
            // tag, so the next skipSpace moves on; with ErrorOnUnexpectedElement a nested tag
            // raises an error instead of being skipped.
            element.texts << reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (reader.hasError()) {
                return fail(QStringLiteral("markup inside ") + element.name + QLatin1Char('/') +
                            element.children.last());
            }
        }
        // Added only after its end tag is reached, so an element that failed part way is not in
        // the result.
        result.elements << element;
    }
    // Past the root's end only whitespace and comments may follow: reading the end of the document
    // makes atEnd true, while a trailing element stops skipSpace early and leaves atEnd false.
    skipSpace();
    if (!reader.atEnd() || reader.hasError()) {
        return fail(reader.hasError() ? reader.errorString() : QStringLiteral("content after the root"));
    }
    return result;
}

// Returns the first element with that name as a pointer into file.elements, valid only while that
// ParsedFile lives; nullptr when absent.
const TextElement* findElement(const ParsedFile& file, const QString& name)
{
    for (const TextElement& element : file.elements) {
        if (element.name == name) {
            return &element;
        }
    }
    return nullptr;
}

} // namespace

class TestLanguageFiles : public QObject
{
    Q_OBJECT

  private slots:
    // Net.xml joins the three label files here because it must meet the same encoding and
    // structure rules, even though its root differs.
    void wellFormedUtf8_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << QStringLiteral("0-English.xml");
        QTest::newRow("Simplified Chinese") << QStringLiteral("1-") + QString::fromUtf8("简体中文") + ".xml";
        QTest::newRow("Traditional Chinese") << QStringLiteral("2-") + QString::fromUtf8("繁体中文") + ".xml";
        QTest::newRow("Net") << QStringLiteral("Net.xml");
    }
    void wellFormedUtf8()
    {
        QFETCH(QString, file);
        const QByteArray content = readFile(file);
        QVERIFY2(!content.isEmpty(), qPrintable(file + " is missing or empty"));

        // Only the converter's count of invalid sequences matters; the decoded text is thrown
        // away.
        QTextCodec::ConverterState state;
        QTextCodec::codecForName("UTF-8")->toUnicode(content.constData(), content.size(), &state);
        QCOMPARE(state.invalidChars, 0);
        // The file must begin directly with its declaration; a leading UTF-8 byte order mark fails
        // the row even when everything else decodes.
        QVERIFY(!content.startsWith("\xEF\xBB\xBF"));

        const ParsedFile parsed = parse(content);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    }

    // Net.xml is left out: its Profile root and single English element are checked by netFile.
    void languageFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << QStringLiteral("0-English.xml");
        QTest::newRow("Simplified Chinese") << QStringLiteral("1-") + QString::fromUtf8("简体中文") + ".xml";
        QTest::newRow("Traditional Chinese") << QStringLiteral("2-") + QString::fromUtf8("繁体中文") + ".xml";
    }
    void languageFile()
    {
        QFETCH(QString, file);
        const ParsedFile parsed = parse(readFile(file));
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.root, QStringLiteral("Total"));

        // Every element but the vendor texts, each once, so entry k of a table is language k.
        QStringList expected;
        // English holds the vendor texts of Net.xml, so it is excluded from what a label file must
        // carry.
        for (const ElementSpec& spec : elementTable()) {
            if (spec.name != QLatin1String("English")) {
                expected << spec.name;
            }
        }
        // Pins the table itself: 32 entries minus English gives 31. Adding or removing an element
        // means updating this count.
        QCOMPARE(expected.size(), 31);
        QStringList found;
        for (const TextElement& element : parsed.elements) {
            found << element.name;
        }
        // A set drops repeated names, so the sizes match only when no element appears twice; a
        // repeat would give a language two entries.
        QCOMPARE(found.size(), QSet<QString>(found.begin(), found.end()).size());
        // Both lists are sorted before comparing, so the order of elements in a file is free; only
        // the set of names must match.
        QStringList sortedFound = found;
        sortedFound.sort();
        expected.sort();
        QCOMPARE(sortedFound, expected);

        for (const ElementSpec& spec : elementTable()) {
            if (spec.name == QLatin1String("English")) {
                continue;
            }
            const TextElement* element = findElement(parsed, spec.name);
            QVERIFY2(element, qPrintable(spec.name));
            // QStringList equality compares count and order, and the failure message lists what
            // the file actually holds.
            QVERIFY2(element->children == spec.children,
                     qPrintable(spec.name + " holds " + element->children.join(QLatin1Char(','))));
            // Each text is trimmed first, so whitespace-only counts as empty.
            for (int i = 0; i < element->texts.size(); ++i) {
                QVERIFY2(!element->texts.at(i).trimmed().isEmpty(),
                         qPrintable(spec.name + QLatin1Char('/') + element->children.at(i) + " has no text"));
            }
        }

        const TextElement* buttons = findElement(parsed, QStringLiteral("Buttoninterface"));
        // The spec lists 52 children in rows of three, which puts Macro_ at 48, Config at 49 and
        // S1 at 50; these checks fail if the table is reordered.
        QCOMPARE(buttons->texts.size(), 52);
        QCOMPARE(buttons->children.at(48), QStringLiteral("Macro_"));
        QCOMPARE(buttons->children.at(50), QStringLiteral("S1"));

        // The macro page names bound buttons with its own prefix; the button page must spell them the same.
        const TextElement* macro = findElement(parsed, QStringLiteral("Macro"));
        // MacroReal is looked up by name in the macro list, while the button page text is read at
        // its fixed position 48.
        QCOMPARE(macro->texts.at(macro->children.indexOf(QStringLiteral("MacroReal"))), buttons->texts.at(48));

        // The repair dialog closes when its button shows the repair text, so it must differ from "Upgrade".
        const TextElement* choice = findElement(parsed, QStringLiteral("DialogChange"));
        const TextElement* repair = findElement(parsed, QStringLiteral("AutoRepair"));
        // Position 4 of DialogChange is RepairDevice; it is compared with the NewHong_2 text of
        // AutoRepair from the same language file.
        QVERIFY(choice->texts.at(4) != repair->texts.at(repair->children.indexOf(QStringLiteral("NewHong_2"))));
    }

    // Net.xml has root Profile and exactly one element, English, whose children must match the
    // last table entry in order.
    void netFile()
    {
        const ParsedFile parsed = parse(readFile(QStringLiteral("Net.xml")));
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.root, QStringLiteral("Profile"));
        QCOMPARE(parsed.elements.size(), 1);

        const TextElement& english = parsed.elements.first();
        QCOMPARE(english.name, QStringLiteral("English"));
        QCOMPARE(english.children, elementTable().last().children);
        for (const QString& text : english.texts) {
            QVERIFY(!text.trimmed().isEmpty());
        }
        // Positions 2 and 3 are CompanyWebcn and CompanyWeben in the English children order.
        for (int i : {2, 3}) {
            // StrictMode makes a URL with invalid characters invalid instead of repairing it, so
            // the https and host checks see the text as written.
            const QUrl address(english.texts.at(i), QUrl::StrictMode);
            QVERIFY2(address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty(),
                     qPrintable(english.texts.at(i)));
        }
    }
};

// Creates the QCoreApplication, with no GUI, that applicationDirPath in languageFolder relies on.
QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "tst_languagefiles.moc"
