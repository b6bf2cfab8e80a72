/*
 * Drives the language loader against XML files it writes into a temporary folder and against the
 * real files beside the test executable, then reads back the tables the load fills. Loading adds
 * to tables shared through FindLanguageElement and LanguageElements, so init clears them before
 * each test function and brokenEnglishFile clears them again between its two loads. A table
 * normally holds one entry per language in the order English, Simplified Chinese, Traditional
 * Chinese. Built-in English texts stand in for a file or element that is absent or damaged, and
 * the English element's table takes an entry from Net.xml. FileErrors, DamagedFiles and the
 * process warnings report per-file problems, and LanguageText and LanguageTextOr read a finished
 * table within its bounds.
 */
#include "app/LanguageLoader.h"
#include "app/LanguageTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Entries = QVector<QStringList>;
// Registers Entries with the meta-type system so it can serve as a column type for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(Entries)

namespace {

// The names the loader looks for in a folder; the fixtures are written under exactly these names,
// and fromUtf8 keeps the Chinese parts independent of the source charset.
const QString english = QStringLiteral("0-English.xml");
const QString simplified = QString::fromUtf8("1-简体中文.xml");
const QString traditional = QString::fromUtf8("2-繁体中文.xml");
const QString net = QStringLiteral("Net.xml");

// Wraps a body in a UTF-8 declaration and the given root; doc("Profile", "") gives the declaration
// and an empty Profile element, which holds no text elements.
QString doc(const QString& root, const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root + QStringLiteral(">\n") + body +
           QStringLiteral("\n</") + root + QStringLiteral(">\n");
}

// Root Total marks a label file; notALabelsFile shows that another root is refused.
QString total(const QString& body)
{
    return doc(QStringLiteral("Total"), body);
}

// Exit is the last child, so it is the one that commits the entry.
QString dialogMain(const QString& main, const QString& exit)
{
    return QStringLiteral("<DialogMain><MainForm>") + main + QStringLiteral("</MainForm><Exit>") + exit +
           QStringLiteral("</Exit></DialogMain>");
}

// Each child's text is a fixed letter plus the tag, so match("e") yields Le, Te, Be, Me, Fe and Se
// in child order, the same list matchTexts("e") returns, letting a row state its expected entry in
// one call.
QString match(const QString& tag)
{
    return QStringLiteral("<Match><label>L") + tag + QStringLiteral("</label><textEdit>T") + tag +
           QStringLiteral("</textEdit><MatchButton>B") + tag + QStringLiteral("</MatchButton><Matching>M") + tag +
           QStringLiteral("</Matching><MatchFail>F") + tag + QStringLiteral("</MatchFail><MatchSuccess>S") + tag +
           QStringLiteral("</MatchSuccess></Match>");
}

QStringList matchTexts(const QString& tag)
{
    return {QStringLiteral("L") + tag, QStringLiteral("T") + tag, QStringLiteral("B") + tag,
            QStringLiteral("M") + tag, QStringLiteral("F") + tag, QStringLiteral("S") + tag};
}

// The built-in English texts of an element, which stand in for what a language file lacks.
QStringList builtIn(const QString& element)
{
    return QStringList(LanguageLoader::BuiltInTexts(element).toList());
}

// Converts the shared table of a known element into plain lists, one per stored entry in the order
// they were added; index 0 is the first language read.
Entries tableOf(const QString& element)
{
    Entries entries;
    for (const QVector<QString>& entry : *FindLanguageElement(element)->table)
        entries.append(QStringList(entry.toList()));
    return entries;
}

// Writes the content as UTF-8 to agree with the declaration doc emits; the only failure it reports
// is a file that cannot be opened for writing.
bool writeFile(const QString& path, const QString& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.toUtf8());
    return true;
}

} // namespace

class TestLanguageLoader : public QObject
{
    Q_OBJECT

  private slots:
    // Loading adds to shared tables, so each test function starts from empty ones; cleanupTestCase
    // leaves them empty after the last.
    void init() { ClearLanguageTables(); }
    void cleanupTestCase() { ClearLanguageTables(); }

    void loadsFixtures_data();
    void loadsFixtures();
    void notALabelsFile();
    void deepNestingIsDamage_data();
    void deepNestingIsDamage();
    void boundedRead_data();
    void boundedRead();
    void shippedFiles_data();
    void shippedFiles();
    void brokenEnglishFile();
};

// Each row: the four files (a null text means the file is absent), the element looked at, its entries.
void TestLanguageLoader::loadsFixtures_data()
{
    QTest::addColumn<QString>("englishFile");
    QTest::addColumn<QString>("simplifiedFile");
    QTest::addColumn<QString>("traditionalFile");
    QTest::addColumn<QString>("netFile");
    QTest::addColumn<QString>("element");
    QTest::addColumn<Entries>("expected");

    // A default QString is null, which loadsFixtures reads as "do not write this file"; an empty
    // text such as total("") is still written.
    const QString none;
    // A Profile file whose single English element carries N, C, W and E in its four child
    // positions.
    const QString netWith =
        doc(QStringLiteral("Profile"), QStringLiteral("<English><CompanyName>N</CompanyName><CompanyNameCn>C"
                                                      "</CompanyNameCn><CompanyWebcn>W</CompanyWebcn><CompanyWeben>E"
                                                      "</CompanyWeben></English>"));

    QTest::newRow("three languages in order")
        << total(dialogMain("Main", "Exit"))
        << total(dialogMain(QString::fromUtf8("主界面"), QString::fromUtf8("退出")))
        << total(dialogMain(QString::fromUtf8("主介面"), QString::fromUtf8("結束"))) << netWith << "DialogMain"
        << Entries{{"Main", "Exit"},
                   {QString::fromUtf8("主界面"), QString::fromUtf8("退出")},
                   {QString::fromUtf8("主介面"), QString::fromUtf8("結束")}};

    // The label files carry no English element, so its table holds only the one entry taken from
    // Net.xml.
    QTest::newRow("Net.xml gives English entry 0")
        << total(dialogMain("a", "b")) << total(dialogMain("c", "d")) << total(dialogMain("e", "f")) << netWith
        << "English" << Entries{{"N", "C", "W", "E"}};

    // A language file that cannot be read, or lacks an element, gets the built-in English texts in its
    // place: every later language keeps its entry.
    const QStringList englishMatch = builtIn("Match");
    const QStringList englishMain = builtIn("DialogMain");
    QTest::newRow("missing Simplified Chinese: English in its place")
        << total(match("e")) << none << total(match("t")) << netWith << "Match"
        << Entries{matchTexts("e"), englishMatch, matchTexts("t")};
    QTest::newRow("missing Simplified Chinese: Net.xml still read")
        << total(match("e")) << none << total(match("t")) << netWith << "English" << Entries{{"N", "C", "W", "E"}};
    QTest::newRow("missing English file: built-in English")
        << none << total(match("s")) << total(match("t")) << netWith << "Match"
        << Entries{englishMatch, matchTexts("s"), matchTexts("t")};

    // The two Match elements in the English file give entries 0 and 1, Simplified gives 2, and the
    // absent Traditional file adds built-in English as 3.
    QTest::newRow("second occurrence starts a new entry")
        << total(match("1") + match("2")) << total(match("s")) << none << none << "Match"
        << Entries{matchTexts("1"), matchTexts("2"), matchTexts("s"), englishMatch};

    // Each Exit commits, and the second commit keeps the earlier texts and appends x2, so entry 1
    // has three positions; the two absent files then add entries 2 and 3 from English.
    QTest::newRow("commit child twice in one element")
        << total("<DialogMain><MainForm>m</MainForm><Exit>x1</Exit><Exit>x2</Exit></DialogMain>") << none << none
        << none << "DialogMain" << Entries{{"m", "x1"}, {"m", "x1", "x2"}, englishMain, englishMain};

    // Unknown is skipped together with its own MainForm, and inside DialogMain the Extra wrapper
    // and Other are skipped, so only m and x are stored.
    QTest::newRow("unknown elements and children skipped whole")
        << total("<Unknown><MainForm>no</MainForm><Exit>no</Exit></Unknown>"
                 "<DialogMain><Extra><MainForm>no</MainForm></Extra><MainForm>m</MainForm>"
                 "<Other>zz</Other><Exit>x</Exit></DialogMain>")
        << none << none << none << "DialogMain" << Entries{{"m", "x"}, englishMain, englishMain};

    const QStringList englishScreen = builtIn("ScreenInfo");
    // ScreenInfo nested inside FormSetting is only a child, so it never opens a ScreenInfo entry
    // and all three languages fall back to English.
    QTest::newRow("nested element names are not text elements")
        << total("<FormSetting><ScreenInfo>s</ScreenInfo></FormSetting>" + match("e")) << none << none << none
        << "ScreenInfo" << Entries{englishScreen, englishScreen, englishScreen};

    // The tag inside MainForm stops the English file before Exit commits, so entry 0 is built-in;
    // the Simplified file reads normally and the absent Traditional file adds English.
    QTest::newRow("markup inside a child ends that file")
        << total("<DialogMain><MainForm>Ma<b>x</b>in</MainForm><Exit>x</Exit></DialogMain>" + match("late"))
        << total(dialogMain("m2", "x2") + match("s")) << none << none << "DialogMain"
        << Entries{englishMain, {"m2", "x2"}, englishMain};
    // Same files as the row before: the Match element after the markup is never reached, so entry
    // 0 comes from English.
    QTest::newRow("markup ends the file: later elements unread")
        << total("<DialogMain><MainForm>Ma<b>x</b>in</MainForm><Exit>x</Exit></DialogMain>" + match("late"))
        << total(dialogMain("m2", "x2") + match("s")) << none << none << "Match"
        << Entries{englishMatch, matchTexts("s"), englishMatch};
    // The text read up to the tag, Ex, is committed with m, because the fault lies in the commit
    // child itself.
    QTest::newRow("markup in the commit child still commits the text before it")
        << total("<DialogMain><MainForm>m</MainForm><Exit>Ex<b/>it</Exit></DialogMain>") << none << none << none
        << "DialogMain" << Entries{{"m", "Ex"}, englishMain, englishMain};
    // The DialogMain and Total tags are never closed; the Match element committed before the break
    // still counts as entry 0.
    QTest::newRow("malformed file keeps what was committed")
        << total(match("e") + "<DialogMain><MainForm>m</MainForm><Exit>x</Exit>") << total(match("s")) << none << none
        << "Match" << Entries{matchTexts("e"), matchTexts("s"), englishMatch};

    // No trimming: leading, trailing and doubled spaces and the line breaks all reach the table.
    QTest::newRow("texts keep spaces and line breaks")
        << total("<DialogMain><MainForm>  two  spaces </MainForm><Exit>\nfirst line\nsecond line\n</Exit>"
                 "</DialogMain>")
        << none << none << none << "DialogMain"
        << Entries{{"  two  spaces ", "\nfirst line\nsecond line\n"}, englishMain, englishMain};

    // Once MatchSuccess has committed, a further label neither changes that entry nor starts
    // another.
    QTest::newRow("late children after the commit child not stored")
        << total("<Match><label>L</label><textEdit>T</textEdit><MatchButton>B</MatchButton><Matching>M</Matching>"
                 "<MatchFail>F</MatchFail><MatchSuccess>S</MatchSuccess><label>late</label></Match>")
        << none << none << none << "Match" << Entries{{"L", "T", "B", "M", "F", "S"}, englishMatch, englishMatch};

    // Positions follow the order the children appear: textEdit comes first, so T lands at position
    // 0 and L at 1.
    QTest::newRow("children stored in file order")
        << total("<Match><textEdit>T</textEdit><label>L</label><MatchButton>B</MatchButton><Matching>M</Matching>"
                 "<MatchFail>F</MatchFail><MatchSuccess>S</MatchSuccess></Match>")
        << none << none << none << "Match" << Entries{{"T", "L", "B", "M", "F", "S"}, englishMatch, englishMatch};

    // Without MatchSuccess nothing is committed, so the English slot is filled with built-in texts
    // and Simplified still lands at 1.
    QTest::newRow("missing commit child: English in its place")
        << total("<Match><label>L</label><textEdit>T</textEdit></Match>") << total(match("s")) << none << none
        << "Match" << Entries{englishMatch, matchTexts("s"), englishMatch};

    // The entry keeps its own text; the position it lacks at its end comes from English.
    QTest::newRow("element names are case-sensitive")
        << total("<dialogmain><MainForm>m</MainForm><Exit>x</Exit></dialogmain>"
                 "<DialogMain><mainform>m</mainform><Exit>x</Exit></DialogMain>")
        << none << none << none << "DialogMain" << Entries{{"x", englishMain.at(1)}, englishMain, englishMain};

    // With an English element in the English file, entry 0 comes from that file and Net.xml adds
    // entry 1; the empty Chinese files add nothing.
    QTest::newRow("English element in the English file comes first")
        << total("<English><CompanyName>a</CompanyName><CompanyNameCn>b</CompanyNameCn><CompanyWebcn>c"
                 "</CompanyWebcn><CompanyWeben>d</CompanyWeben></English>")
        << total("") << total("") << netWith << "English" << Entries{{"a", "b", "c", "d"}, {"N", "C", "W", "E"}};
}

// Writes only the row's non-null files into a fresh temporary folder, loads that folder and
// compares the whole table of one element.
void TestLanguageLoader::loadsFixtures()
{
    QFETCH(QString, englishFile);
    QFETCH(QString, simplifiedFile);
    QFETCH(QString, traditionalFile);
    QFETCH(QString, netFile);
    QFETCH(QString, element);
    QFETCH(Entries, expected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // contents and names are parallel arrays indexed by the same i.
    const QString contents[] = {englishFile, simplifiedFile, traditionalFile, netFile};
    const QString names[] = {english, simplified, traditional, net};
    for (int i = 0; i < 4; ++i) {
        if (!contents[i].isNull())
            QVERIFY(writeFile(folder.filePath(names[i]), contents[i]));
    }

    LanguageLoader loader;
    loader.LoadLanguageFiles(folder.path());
    QCOMPARE(tableOf(element), expected);
}

// The English fixture uses a Profile root and Net.xml a Total root, and each is rejected whole.
void TestLanguageLoader::notALabelsFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // English with the wrong root: nothing from it, and loading goes on with the next file.
    QVERIFY(writeFile(folder.filePath(english), doc("Profile", dialogMain("e", "e"))));
    QVERIFY(writeFile(folder.filePath(simplified), total(dialogMain("s", "s"))));
    QVERIFY(writeFile(folder.filePath(traditional), total(dialogMain("t", "t"))));
    QVERIFY(writeFile(folder.filePath(net),
                      total("<English><CompanyName>a</CompanyName><CompanyNameCn>b</CompanyNameCn>"
                            "<CompanyWebcn>c</CompanyWebcn><CompanyWeben>d</CompanyWeben></English>")));

    LanguageLoader loader;
    loader.LoadLanguageFiles(folder.path());
    // The English slot of DialogMain is built-in, and the English table stays empty because its
    // only source was refused.
    QCOMPARE(tableOf("DialogMain"), (Entries{builtIn("DialogMain"), {"s", "s"}, {"t", "t"}}));
    QCOMPARE(tableOf("English"), Entries{});
    // One error per file, in loading order English, Simplified, Traditional, Net; a file read
    // without fault gives its name followed by ": " and nothing more.
    const QStringList errors = loader.FileErrors();
    QCOMPARE(errors.size(), 4);
    QCOMPARE(errors.at(0), english + QStringLiteral(": Not a labels file"));
    QCOMPARE(errors.at(1), simplified + QStringLiteral(": "));
    QCOMPARE(errors.at(3), net + QStringLiteral(": Not a labels file"));
}

// Eight levels are read as ordinary unknown markup; a million levels must be reported as damage.
void TestLanguageLoader::deepNestingIsDamage_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("a few levels") << 8 << false;
    QTest::newRow("a million levels") << 1000000 << true;
}

// Unknown markup is skipped; nesting far beyond any real file ends that file as damaged instead of
// exhausting the stack. Texts before it count, and the next files still load.
void TestLanguageLoader::deepNestingIsDamage()
{
    QFETCH(int, depth);
    QFETCH(bool, damaged);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Balanced: depth opening x tags, then as many closing ones, placed between a DialogMain and a
    // Match element in the English file.
    const QString deep = QStringLiteral("<x>").repeated(depth) + QStringLiteral("</x>").repeated(depth);
    QVERIFY(writeFile(folder.filePath(english), total(dialogMain("e", "e") + deep + match("e"))));
    QVERIFY(writeFile(folder.filePath(simplified), total(dialogMain("s", "s"))));
    QVERIFY(writeFile(folder.filePath(traditional), total(dialogMain("t", "t"))));
    // An empty Profile root, so Net.xml contributes no English entries here.
    QVERIFY(writeFile(folder.filePath(net), doc("Profile", "")));

    LanguageLoader loader;
    loader.LoadLanguageFiles(folder.path());
    // DialogMain comes before the nesting, so its English text is kept in both rows.
    QCOMPARE(tableOf("DialogMain"), (Entries{{"e", "e"}, {"s", "s"}, {"t", "t"}}));
    const QStringList englishMatch = builtIn("Match");
    // Match comes after the nesting and is read only when the file was not declared damaged.
    QCOMPARE(tableOf("Match"), (Entries{damaged ? englishMatch : matchTexts("e"), englishMatch, englishMatch}));
    // value(0) yields an empty string when the list is short, so the comparison is always defined;
    // anything other than the bare "name: " counts as damage.
    QCOMPARE(loader.FileErrors().value(0) != english + QStringLiteral(": "), damaged);
    QCOMPARE(loader.FileErrors().value(1), simplified + QStringLiteral(": "));
}

// The table used has two languages of two positions each; any language or position outside that
// must report not found.
void TestLanguageLoader::boundedRead_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    QTest::newRow("English first") << 0 << 0 << true << "Main";
    QTest::newRow("Chinese second") << 1 << 1 << true << QString::fromUtf8("退出");
    QTest::newRow("language without entry") << 2 << 0 << false << "kept";
    QTest::newRow("negative language") << -1 << 0 << false << "kept";
    QTest::newRow("position past the entry") << 0 << 2 << false << "kept";
    QTest::newRow("negative position") << 1 << -1 << false << "kept";
}

void TestLanguageLoader::boundedRead()
{
    QFETCH(int, language);
    QFETCH(int, position);
    QFETCH(bool, found);
    QFETCH(QString, text);

    // Entry 0 is English and entry 1 Simplified Chinese; there is no entry 2.
    const LanguageTable table = {{"Main", "Exit"}, {QString::fromUtf8("主界面"), QString::fromUtf8("退出")}};
    QString shown = QStringLiteral("kept");
    // shown is written only on success, so a failed read leaves "kept" in it.
    QCOMPARE(LanguageText(table, language, position, &shown), found);
    QCOMPARE(shown, text);
    // LanguageTextOr returns the given fallback on a miss, so the same expected text checks both
    // readers.
    QCOMPARE(LanguageTextOr(table, language, position, QStringLiteral("kept")), text);
}

void TestLanguageLoader::shippedFiles_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("positions");

    // Checking in the data function fails the whole test early when the shipped files are not
    // beside the executable.
    QVERIFY2(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + english),
             "the language files are not in the program folder");
    // All 32 elements, English included, get a row.
    QCOMPARE(LanguageElements().size(), 32);
    for (const LanguageElement& element : LanguageElements()) {
        const bool net = element.name == QLatin1String("English");
        // The button page reads 52 positions: the files leave out VolumeUp_8.
        const bool buttons = element.name == QLatin1String("Buttoninterface");
        // English holds one entry, from Net.xml, and the others three; for Buttoninterface the
        // loader's list has one more name than the 52 positions read from the files.
        QTest::newRow(qPrintable(element.name))
            << element.name << (net ? 1 : 3) << int(element.children.size()) - (buttons ? 1 : 0);
    }
}

void TestLanguageLoader::shippedFiles()
{
    QFETCH(QString, element);
    QFETCH(int, entries);
    QFETCH(int, positions);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Language");

    LanguageLoader loader;
    loader.LoadLanguageFiles(folder);
    // Every error must end with ": ", meaning no shipped file reported a problem.
    for (const QString& error : loader.FileErrors())
        QVERIFY2(error.endsWith(QStringLiteral(": ")), qPrintable(error));

    const Entries table = tableOf(element);
    QCOMPARE(table.size(), entries);
    for (int language = 0; language < table.size(); ++language) {
        // Each language entry must have exactly the row's number of positions and no
        // whitespace-only text.
        QCOMPARE(table.at(language).size(), positions);
        for (int p = 0; p < positions; ++p) {
            QVERIFY2(!table.at(language).at(p).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("language %1 position %2 is empty").arg(language).arg(p)));
        }
    }

    // Runs only on the Macro row: for each of the three languages the MacroReal text must equal
    // position 48 of the button page.
    if (element == QLatin1String("Macro")) {
        const int macroReal = FindLanguageElement("Macro")->children.indexOf("MacroReal");
        QCOMPARE(ButtoninterfaceTexts.size(), 3);
        for (int language = 0; language < 3; ++language)
            QCOMPARE(MacroTexts.at(language).at(macroReal), ButtoninterfaceTexts.at(language).at(48));
    }
    if (element == QLatin1String("Buttoninterface")) {
        // The page's fixed positions: the macro prefix at 48 and S1 at 50, as in the files' order.
        const QStringList children = FindLanguageElement(element)->children;
        // The loader's list holds one name ahead of Macro_ that the files leave out, so list index
        // 49 maps to file position 48, and S1 at 51 maps to 50.
        QCOMPARE(children.indexOf("Macro_") - 1, 48);
        QCOMPARE(children.indexOf("S1") - 1, 50);
        // The shipped files must not bring that left-out child back, or every later position on
        // the page would shift by one.
        for (const QString& name : {english, simplified, traditional}) {
            QFile file(folder + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("<VolumeUp_8>"), qPrintable(name));
        }
    }
}

// Collects the warnings of the process while it lives.
class WarningLog
{
  public:
    // Saves the handler it replaces and empties the shared list, so each log starts with no lines.
    WarningLog() : m_before(qInstallMessageHandler(&WarningLog::collect)) { s_lines.clear(); }
    // Puts the earlier handler back, ending collection.
    ~WarningLog() { qInstallMessageHandler(m_before); }
    // Not copyable: a copy would restore the saved handler a second time when destroyed.
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    static QStringList lines() { return s_lines; }

  private:
    // Keeps warnings only; other message types are dropped rather than passed on.
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            s_lines.append(message);
    }
    // Static because a Qt message handler is a plain function with no object to hold state.
    static QStringList s_lines;
    QtMessageHandler m_before;
};
QStringList WarningLog::s_lines;

// The English file cut in half: English keeps its place with the built-in texts, the Chinese files
// are read as they are, and the damaged file is named once.
void TestLanguageLoader::brokenEnglishFile()
{
    // The first load of the shipped files records every table as the reference; the clear lets the
    // second load start from empty tables.
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Language");
    LanguageLoader().LoadLanguageFiles(shipped);
    QHash<QString, Entries> reference;
    for (const LanguageElement& element : LanguageElements())
        reference.insert(element.name, tableOf(element.name));
    ClearLanguageTables();

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& name : {english, simplified, traditional, net})
        QVERIFY(QFile::copy(shipped + QLatin1Char('/') + name, folder.filePath(name)));
    // Halving the size cuts the English file in the middle of the document.
    QFile cut(folder.filePath(english));
    QVERIFY(cut.resize(cut.size() / 2));

    LanguageLoader loader;
    {
        // Scoped so the handler is restored as soon as the load has been watched.
        WarningLog log;
        loader.LoadLanguageFiles(folder.path());
        const QStringList warnings = log.lines();
        // Exactly one warning in total, and it names the English file.
        QCOMPARE(warnings.filter(english).size(), 1);
        QCOMPARE(warnings.size(), 1);
    }
    // The damaged file is given by its full path in native separators.
    QCOMPARE(loader.DamagedFiles(), QStringList{QDir::toNativeSeparators(folder.filePath(english))});
    for (const LanguageElement& element : LanguageElements()) {
        // Skipped because the English table comes from Net.xml and is not a three-language table.
        if (element.name == QLatin1String("English"))
            continue;
        const Entries table = tableOf(element.name);
        QCOMPARE(table.size(), 3);
        // Entry 0 equals the built-in texts, and matching the reference too shows the shipped
        // English file holds those same texts; entries 1 and 2 are untouched by the damage.
        QCOMPARE(table.at(0), builtIn(element.name));
        QCOMPARE(table.at(0), reference.value(element.name).at(0));
        QCOMPARE(table.mid(1), reference.value(element.name).mid(1));
    }
}

// Provides the QCoreApplication, with no GUI, that applicationDirPath needs.
QTEST_GUILESS_MAIN(TestLanguageLoader)
#include "tst_languageloader.moc"
