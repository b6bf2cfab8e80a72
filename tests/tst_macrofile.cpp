/*
 * A Qt Test suite for the macrofile functions and the key-name functions: it feeds bytes or event
 * lists in and compares the records, bytes and flags that come out. Helpers in the anonymous
 * namespace turn a short text notation into Event vectors and back, so each QCOMPARE shows a
 * readable difference. Other helpers render MacroBlock and export entries as text, and build
 * export-file bytes field by field with QDataStream, so parse cases can hold layouts that
 * formatExport never writes. Each data slot adds columns and rows, and the slot after it QFETCHes
 * them in the same order. The later slots cover the round trips parse/format, block/eventsOf and
 * formatExport/parseExport/imported, and writing to disk under a size limit, beside a blocked path
 * and at a named pipe.
 */
#include "app/KeyNames.h"
#include "app/MacroFile.h"

#include "support/FileSizeLimit.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using macrofile::Event;

namespace {

// Events written "0x04/1+" (press of usage 0x04, kind 1), "0x04/1-" (release), "10ms" (a pause) and
// "[0xE8 1 0]" (a line kept as it stands, a NUL written "\\0"), space-separated.
QVector<Event> eventsOf(const QString& text)
{
    // Events are appended in token order, so the vector keeps the order of the text.
    QVector<Event> events;
    // A bracketed run is one token even when it holds spaces, and anything else is split on
    // whitespace. "[0xE8 1 0] 10ms" therefore gives two tokens, and a kept line cannot itself hold
    // a ']'.
    const QRegularExpression tokens(QStringLiteral("\\[[^\\]]*\\]|\\S+"));
    for (auto it = tokens.globalMatch(text); it.hasNext();) {
        const QString token = it.next().captured();
        // The brackets are stripped and each two-character "\0" turns back into a NUL before UTF-8
        // encoding. For example, "[10ms\0x]" becomes the bytes "10ms", NUL, "x".
        if (token.startsWith(QLatin1Char('['))) {
            events.append(
                Event::kept(token.mid(1, token.size() - 2).replace(QStringLiteral("\\0"), QChar(0)).toUtf8()));
        } else if (token.endsWith(QLatin1String("ms"))) {
            // chopped(2) leaves the digits, and toULongLong gives 0 for text it cannot read, so
            // "5000000000ms" keeps its full 64-bit value.
            events.append(Event::pause(token.chopped(2).toULongLong()));
        } else {
            // The '+' or '-' is dropped. The part before '/' is read as hex ("0x04" gives 4) and
            // the part after it as decimal. The call passes the kind first, then the usage, then
            // whether the token ended in '-'.
            const QString key = token.chopped(1);
            events.append(Event::key(key.section(QLatin1Char('/'), 1).toInt(),
                                     key.section(QLatin1Char('/'), 0, 0).toInt(nullptr, 16),
                                     token.endsWith(QLatin1Char('-'))));
        }
    }
    return events;
}

// This is the inverse of eventsOf. A test builds a list with eventsOf and compares what comes back
// through textOf.
QString textOf(const QVector<Event>& events)
{
    QStringList tokens;
    for (const Event& event : events) {
        // Pauses are tested first, then kept lines, and anything else is a key. Only the key's hex
        // digits are upper-cased, because "0x" is added outside toUpper, so usage 0x2b prints as
        // "0x2B".
        if (event.isPause())
            tokens << QString::number(event.delayMs) + QStringLiteral("ms");
        else if (event.isKept())
            tokens << QLatin1Char('[') +
                          QString::fromUtf8(event.line.constData(), event.line.size())
                              .replace(QChar(0), QStringLiteral("\\0")) +
                          QLatin1Char(']');
        else
            tokens << QStringLiteral("0x") + QStringLiteral("%1").arg(event.usage, 2, 16, QLatin1Char('0')).toUpper() +
                          QLatin1Char('/') + QString::number(event.kind) +
                          (event.release ? QLatin1Char('-') : QLatin1Char('+'));
    }
    // An empty list joins to "", which is the value rows use for "no events".
    return tokens.join(QLatin1Char(' '));
}

// Each event of a block as "action kind usage delay" ("0 1 04 10").
QString blockText(const MacroBlock& block)
{
    // Only the first eventCount slots are read. Any slots past that count do not show.
    QStringList events;
    for (int i = 0; i < block.eventCount; ++i) {
        const KeyEvent& event = block.events[i];
        // Unlike textOf, the usage here has two lower-case hex digits with no prefix, so usage 4
        // of kind 1 pressed with 10 ms reads "0 1 04 10".
        events << QStringLiteral("%1 %2 %3 %4")
                      .arg(event.action)
                      .arg(event.kind)
                      .arg(event.usage, 2, 16, QLatin1Char('0'))
                      .arg(event.delayMs);
    }
    return events.join(QStringLiteral(", "));
}

// Export entries written "A+" (a key entry, press), "A-" (release) and "10ms" (a pause), space-separated.
QString entriesText(const QVector<macrofile::ExportEntry>& entries)
{
    // A delay entry's text already ends in "ms", so nothing is added to it. Key entries get '-'
    // when released and '+' when pressed.
    QStringList tokens;
    for (const macrofile::ExportEntry& entry : entries)
        tokens << entry.text + (entry.isDelay() ? QString()
                                : entry.release ? QStringLiteral("-")
                                                : QStringLiteral("+"));
    return tokens.join(QLatin1Char(' '));
}

// Every pixel has the one colour, so a single pixel check tells which picture came back.
QImage picture(QRgb colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An export file as a stream writer would make it; `icon` writes each entry's icon record.
QByteArray exportFileBytes(const QByteArray& name, const QStringList& entries,
                           const std::function<void(QDataStream&)>& icon, int count = -1)
{
    // These bytes are built without formatExport. This lets parseExport meet layouts the writer
    // cannot make: a count that disagrees with the entries, foreign icon records and data cut
    // short.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The version is pinned so that QString, QIcon and QSize are serialized the same way on every
    // run.
    stream.setVersion(QDataStream::Qt_5_6);
    // The field pads with NULs or cuts to exactly `size` bytes. "Brisq" in 12 gives 5 bytes and 7
    // NULs, and a 49-byte name in 48 loses its last byte. QDataStream then writes the array with
    // its length first.
    const auto field = [](QByteArray text, int size) {
        return text.left(size) + QByteArray(size - qMin(size, text.size()), '\0');
    };
    // The header is tag, name, repeat text "1", then the count. The default count of -1 writes the
    // real number of entries; any other value is written even when it does not match.
    stream << field("Brisq", 12) << field(name, 48) << field("1", 12) << qint32(count < 0 ? entries.size() : count);
    for (const QString& entry : entries) {
        // An entry ending in "ms" is written whole as a delay. Any other entry loses its last
        // character, which becomes a separate flag after the icon record.
        const bool delay = entry.endsWith(QLatin1String("ms"));
        stream << (delay ? entry : entry.chopped(1));
        icon(stream);
        // The flag is a char pointer, which QDataStream writes as a length and the bytes including
        // the terminating NUL. "1" marks a release and "0" a press.
        if (!delay)
            stream << (entry.endsWith(QLatin1Char('-')) ? "1" : "0");
    }
    return bytes;
}

// A null QIcon is the record of an entry without a picture.
void noIcon(QDataStream& stream)
{
    stream << QIcon();
}

} // namespace

// Macro files and the macro export file as bytes in and records out.
class TestMacroFile : public QObject
{
    Q_OBJECT

  private slots:
    // Each slot named with "_data" fills the rows that QtTest runs one by one through the slot
    // declared after it.
    void parse_data();
    void parse();
    void format_data();
    void format();
    void repeatLine_data();
    void repeatLine();
    void block_data();
    void block();
    void names_data();
    void names();
    void virtualKeyNames_data();
    void virtualKeyNames();
    void exportFormat();
    void exportReadsBack_data();
    void exportReadsBack();
    void importReadsBack_data();
    void importReadsBack();
    void parseExport_data();
    void parseExport();
    void damagedExports();
    void filesOnDisk();
};

void TestMacroFile::parse_data()
{
    // The slot fetches the columns in this order. "events" is in textOf notation, with kept lines
    // shown bracketed.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasRepeatLine");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("events");
    // Empty bytes have no repeat line at all, unlike an empty first line, which still counts as
    // one.
    QTest::newRow("created, never saved") << QByteArray() << false << ""
                                          << "";
    QTest::newRow("saved, CR LF") << QByteArray("3\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n") << true << "3"
                                  << "0x04/1+ 10ms 0x04/1-";
    QTest::newRow("from the mouse, LF") << QByteArray("255\r\n0x01 4 0\n20ms\n0x01 4 1\n") << true << "255"
                                        << "0x01/4+ 20ms 0x01/4-";
    // Blanks before the repeat text and the word after it are not part of the repeat text. Runs of
    // spaces between a key line's fields still read as a key.
    QTest::newRow("runs of spaces") << QByteArray("  9  x\n 0x01  0   0\n") << true << "9"
                                    << "0x01/0+";
    QTest::newRow("blanks before the line end") << QByteArray("1\n0x04 1 1 \n10ms \t\r\n") << true << "1"
                                                << "0x04/1- 10ms";
    // The last line is read even with no line end after it, whether it is a key or a pause.
    QTest::newRow("last key line unended") << QByteArray("3\n10ms\n0x04 1 0") << true << "3"
                                           << "10ms 0x04/1+";
    QTest::newRow("last pause unended") << QByteArray("3\n0x04 1 0\n10ms") << true << "3"
                                        << "0x04/1+ 10ms";
    QTest::newRow("bare number is a pause") << QByteArray("1\r\n24\r\n") << true << "1"
                                            << "24ms";
    // Lines that do not read as a key or a pause are kept as they stand. This covers a word, a
    // negative pause, and a last field other than 0 or 1.
    QTest::newRow("words are kept") << QByteArray("1\nabc\n-5ms\n0x04 1 2\n") << true << "1"
                                    << "[abc] [-5ms] [0x04 1 2]";
    // The length of 19 makes the embedded NULs part of the bytes. Without it, the const char*
    // constructor would stop at the first NUL.
    QTest::newRow("lines with a NUL are kept") << QByteArray("1\n0x04 1 0\0\n10ms\0x\n", 19) << true << "1"
                                               << "[0x04 1 0\\0] [10ms\\0x]";
    // Each bracketed line is kept, for reasons that include lower-case hex, a leading zero in the
    // kind, a missing field and letters that are not hex. Only "0x10 4 0" reads as a key.
    QTest::newRow("codes the key names do not hold")
        << QByteArray("1\n0xE8 1 0\n0x04 9 1\n0x04 9\n0xZZ\n0x58 1 0\n0x2b 1 0\n0x2B 0 0\n0x04 01 0\n0x10 4 0\n")
        << true << "1"
        << "[0xE8 1 0] [0x04 9 1] [0x04 9] [0xZZ] [0x58 1 0] [0x2b 1 0] [0x2B 0 0] [0x04 01 0] 0x10/4+";
    // 5000000000 is above 32 bits and still reads as a pause. The twenty-digit value overflows 64
    // bits and is kept as a line.
    QTest::newRow("pauses beyond 32 bits") << QByteArray("1\n5000000000ms\n99999999999999999999ms\n") << true << "1"
                                           << "5000000000ms [99999999999999999999ms]";
    // Lines of only blanks or only a CR are dropped, not kept.
    QTest::newRow("lines of blanks are dropped") << QByteArray("1\n  \n\r\n0x80 0 1\n") << true << "1"
                                                 << "0x80/0-";
    QTest::newRow("empty line 1") << QByteArray("\n0x04 1 0\n") << true << ""
                                  << "0x04/1+";
}

void TestMacroFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasRepeatLine);
    QFETCH(QString, repeat);
    QFETCH(QString, events);
    // parse is called on the row's bytes, and the kept lines show through textOf in brackets.
    const macrofile::Content content = macrofile::parse(bytes);
    QCOMPARE(content.hasRepeatLine, hasRepeatLine);
    QCOMPARE(content.repeat, repeat);
    QCOMPARE(textOf(content.events), events);
}

void TestMacroFile::format_data()
{
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readsBack");
    QTest::newRow("saved") << "3"
                           << "0x04/1+ 10ms 0x04/1-" << QByteArray("\r\n")
                           << QByteArray("3\r\n0x04 1 0\r\n10ms\r\n0x04 1 1\r\n") << true;
    QTest::newRow("from the mouse") << "255"
                                    << "0x01/4+ 0ms 0x02/0-" << QByteArray("\n")
                                    << QByteArray("255\r\n0x01 4 0\n0ms\n0x02 0 1\n") << true;
    QTest::newRow("no events") << "1"
                               << "" << QByteArray("\r\n") << QByteArray("1\r\n") << true;
    // Kept lines go back as their exact bytes, tab and blanks included. A pause beyond 32 bits is
    // written in full.
    QTest::newRow("kept lines as they were") << "1"
                                             << "[0xE8 1 0] 5000000000ms [ x\ty ]" << QByteArray("\r\n")
                                             << QByteArray("1\r\n0xE8 1 0\r\n5000000000ms\r\n x\ty \r\n") << true;
}

void TestMacroFile::format()
{
    QFETCH(QString, repeat);
    QFETCH(QString, events);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readsBack);
    // Only repeat and events are set; every other field of Content keeps its default.
    macrofile::Content content;
    content.repeat = repeat;
    content.events = eventsOf(events);
    QCOMPARE(macrofile::format(content, lineEnd), bytes);
    // The bytes parse back to the same events, which checks format against parse.
    if (readsBack)
        QCOMPARE(textOf(macrofile::parse(bytes).events), events);
}

void TestMacroFile::repeatLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::newRow("count") << QByteArray("250\r\n") << 250;
    QTest::newRow("until") << QByteArray("253\n") << 253;
    QTest::newRow("while held") << QByteArray("254 \n") << 254;
    // A repeat line with no line end is still read.
    QTest::newRow("until a click") << QByteArray("255") << 255;
    QTest::newRow("251") << QByteArray("251\n") << 1;
    QTest::newRow("511") << QByteArray("511\n") << 1;
    QTest::newRow("999") << QByteArray("999\n") << 1;
    QTest::newRow("0") << QByteArray("0\n") << 1;
    QTest::newRow("negative") << QByteArray("-3\n") << 1;
    QTest::newRow("with a sign") << QByteArray("+5\n") << 5;
    QTest::newRow("abc") << QByteArray("abc\n") << 1;
    QTest::newRow("beyond 32 bits") << QByteArray("4294967299\n") << 1;
    QTest::newRow("empty line") << QByteArray("\n") << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
}

// Line 1 read once for the page and the mouse: a code the mouse knows, else a count of 1.
void TestMacroFile::repeatLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    // repeatCode takes the Content that parse returns, not the raw bytes.
    QCOMPARE(macrofile::repeatCode(macrofile::parse(bytes)), code);
}

void TestMacroFile::block_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("shown"); // the block's events as the event list shows them
    QTest::newRow("alternating") << "0x04/1+ 100ms 0x04/1-"
                                 << "0 1 04 100, 1 1 04 0" << false << "0x04/1+ 100ms 0x04/1-";
    // A key carries the pause after it in its delay. Read back, two keys with no pause between
    // them show a "0ms", and the list that ends in a pause gets a closing event of no key.
    QTest::newRow("key inserted after a release")
        << "0x04/1+ 10ms 0x04/1- 0x05/1+ 10ms"
        << "0 1 04 10, 1 1 04 0, 0 1 05 10, 0 0 00 0" << false << "0x04/1+ 10ms 0x04/1- 0ms 0x05/1+ 10ms";
    // Adjacent pauses are summed into the key's delay: 10 + 15 gives 25.
    QTest::newRow("pauses in a row add up") << "0x04/1+ 10ms 15ms 0x04/1-"
                                            << "0 1 04 25, 1 1 04 0" << false << "0x04/1+ 25ms 0x04/1-";
    // An event of no key carries a pause that no key comes before, and ends a list that ends in a pause.
    QTest::newRow("pause before the first key") << "5ms 0x04/1+"
                                                << "0 0 00 5, 0 1 04 0" << false << "5ms 0x04/1+";
    QTest::newRow("ends in a pause") << "0x04/1+ 10ms 0x04/1- 20ms"
                                     << "0 1 04 10, 1 1 04 20, 0 0 00 0" << false << "0x04/1+ 10ms 0x04/1- 20ms";
    // With no key at all, one no-key event carries 5 + 7 = 12 and a closing no-key event follows
    // it.
    QTest::newRow("pauses alone") << "5ms 7ms"
                                  << "0 0 00 12, 0 0 00 0" << false << "12ms";
    QTest::newRow("no events") << ""
                               << "" << false << "";
    // Kept lines alone give an empty block.
    QTest::newRow("kept lines alone") << "[abc] [0xE8 1 0]"
                                      << "" << false << "";
    QTest::newRow("modifier and mouse button") << "0x02/0+ 0x10/4+"
                                               << "0 0 02 0, 0 4 10 0" << false << "0x02/0+ 0ms 0x10/4+";
    QTest::newRow("kept lines send nothing") << "0x04/1+ 10ms [0xE8 1 0] 5ms 0x04/1-"
                                             << "0 1 04 15, 1 1 04 0" << false << "0x04/1+ 15ms 0x04/1-";
    // A pause beyond 32 bits is clamped to 4294967295 in the block.
    QTest::newRow("pause beyond 32 bits") << "0x04/1+ 5000000000ms 0x04/1-"
                                          << "0 1 04 4294967295, 1 1 04 0" << false << "0x04/1+ 4294967295ms 0x04/1-";
    // many holds 71 presses, each followed by 1 ms. seventy holds the 70 block events and shown
    // holds the 70 presses that come back.
    QString many;
    QStringList seventy;
    QStringList shown;
    for (int i = 0; i < 71; ++i) {
        many += QStringLiteral("0x04/1+ 1ms ");
        if (i < 70)
            seventy << QStringLiteral("0 1 04 1");
        if (i < 70)
            shown << QStringLiteral("0x04/1+");
    }
    // The seventieth key's pause has no event of no key after it: the block holds seventy events.
    QTest::newRow("seventy-one keys") << many << seventy.join(QStringLiteral(", ")) << true
                                      << shown.join(QStringLiteral(" 1ms "));
    // 70 keys and a trailing pause fit exactly. No closing event is added and nothing counts as
    // cut, and the last 1 ms does not come back in shown.
    QTest::newRow("seventy keys and a pause")
        << many.left(many.size() - QStringLiteral("0x04/1+ 1ms ").size()) << seventy.join(QStringLiteral(", ")) << false
        << shown.join(QStringLiteral(" 1ms "));
    // A leading 3 ms takes the first block event, so only 69 keys remain after it.
    seventy.removeLast();
    seventy.prepend(QStringLiteral("0 0 00 3"));
    shown.removeLast();
    QTest::newRow("seventy keys after a pause")
        << "3ms " + many << seventy.join(QStringLiteral(", ")) << true << "3ms " + shown.join(QStringLiteral(" 1ms "));
    // A cut never keeps a press whose release it leaves out: 34 pairs of the 36, each key's pause kept,
    // the pause after the last one ending in an event of no key.
    QString pairs;
    // The block holds 70 events here: the 3 ms event, 34 pairs as 68 events, and the closing
    // event. The 35th press would need its release as well.
    QStringList pairBlock;
    QStringList pairShown;
    for (int i = 0; i < 36; ++i) {
        pairs += QStringLiteral("0x04/1+ 1ms 0x04/1- 1ms ");
        if (i < 34) {
            pairBlock << QStringLiteral("0 1 04 1") << QStringLiteral("1 1 04 1");
            pairShown << QStringLiteral("0x04/1+ 1ms 0x04/1- 1ms");
        }
    }
    // The closing event has 0 ms because the last kept release already carries its 1 ms.
    pairBlock << QStringLiteral("0 0 00 0");
    QTest::newRow("pause, then pairs past the block")
        << "3ms " + pairs << "0 0 00 3, " + pairBlock.join(QStringLiteral(", ")) << true
        << "3ms " + pairShown.join(QLatin1Char(' '));
    // A key that the list never releases is not the cut's doing: it stays pressed.
    QTest::newRow("a key never released") << "0x05/1+ " + pairs << "0 1 05 0, " + pairBlock.join(QStringLiteral(", "))
                                          << true << "0x05/1+ 0ms " + pairShown.join(QLatin1Char(' '));
}

void TestMacroFile::block()
{
    QFETCH(QString, events);
    QFETCH(QString, block);
    QFETCH(bool, cut);
    QFETCH(QString, shown);
    // over starts as the opposite of the expected value, so the check proves that block() wrote
    // it.
    bool over = !cut;
    const MacroBlock result = macrofile::block(QStringLiteral("Name"), eventsOf(events), &over);
    QCOMPARE(blockText(result), block);
    QCOMPARE(over, cut);
    // The name is 4 bytes and the field is 30 bytes, padded with NULs after the name.
    QCOMPARE(int(result.nameLength), 4);
    QCOMPARE(QByteArray(result.name, 30), QByteArray("Name") + QByteArray(26, '\0'));
    // Blocks of the same events under another name count as the same, so sameEvents does not
    // compare names.
    QVERIFY(macrofile::sameEvents(result, macrofile::block(QStringLiteral("Other"), eventsOf(events))));
    // Read back from the mouse, the events give the same block again.
    const QVector<Event> back = macrofile::eventsOf(result);
    QCOMPARE(textOf(back), shown);
    // A last event with a delay has that delay dropped on read-back, as in "seventy keys and a
    // pause". Blocking the read-back again could not match, so that case is skipped.
    if (result.eventCount == 0 || result.events[result.eventCount - 1].delayMs == 0)
        QCOMPARE(blockText(macrofile::block(QStringLiteral("Name"), back)), block);
    // The empty macro as the builds before sent it holds the same events.
    if (result.eventCount == 0) {
        MacroBlock earlier = result;
        earlier.eventCount = 1;
        QVERIFY(macrofile::mouseHolds(earlier, result));
    }
}

void TestMacroFile::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("short") << "Copy"
                           << "Copy";
    QTest::newRow("thirty ASCII") << QString(30, QLatin1Char('x')) << QString(30, QLatin1Char('x'));
    QTest::newRow("thirty-five ASCII") << QString(35, QLatin1Char('x')) << QString(30, QLatin1Char('x'));
    QTest::newRow("three-byte characters") << QString(11, QChar(0x5B8F)) << QString(10, QChar(0x5B8F));
    QTest::newRow("four-byte character at the edge")
        << QString(28, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600") << QString(28, QLatin1Char('x'));
}

void TestMacroFile::names()
{
    QFETCH(QString, name);
    QFETCH(QString, fitted);
    // The three paths to a name agree: fittedName, nameBytes and the name field of a block.
    QCOMPARE(macrofile::fittedName(name), fitted);
    QCOMPARE(macrofile::nameBytes(name), fitted.toUtf8());
    const MacroBlock block = macrofile::block(name, {});
    QCOMPARE(QByteArray(block.name, block.nameLength), fitted.toUtf8());
}

void TestMacroFile::virtualKeyNames_data()
{
    QTest::addColumn<int>("vk");
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QString>("single");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("A") << 0x41 << "A"
                       << "A" << true;
    QTest::newRow("keypad 0") << 0x60 << "Num0"
                              << "Num0" << true;
    QTest::newRow("keypad plus") << 0x6B << "Num+"
                                 << "Num+" << true;
    QTest::newRow("F12") << 0x7B << "F12"
                         << "F12" << true;
    QTest::newRow("backslash") << 0xDC << "\\"
                               << "\\" << true;
    QTest::newRow("left arrow") << 0x25 << QString(QChar(0x2190)) << QString(QChar(0x2190)) << true;
    QTest::newRow("left Shift") << 0xA0 << ""
                                << "LShift" << true;
    QTest::newRow("right Windows") << 0x5C << ""
                                   << "RWin" << true;
    // Keypad 5 without Num Lock: recorded as the key of no name.
    QTest::newRow("Clear") << 0x0C << ""
                           << "" << true;
    QTest::newRow("Shift without a side") << 0x10 << ""
                                          << "" << false;
    QTest::newRow("F13") << 0x7C << ""
                         << "" << false;
}

// The names of the key dialogs and the recorder come from one table, and every one is a macro key.
void TestMacroFile::virtualKeyNames()
{
    QFETCH(int, vk);
    QFETCH(QString, combination);
    QFETCH(QString, single);
    QFETCH(bool, recorded);
    QCOMPARE(CombinationKeyName(vk), combination);
    QCOMPARE(SingleKeyName(vk), single);
    // known starts as the opposite of the expected value, so the check proves that RecorderKeyName
    // set it.
    bool known = !recorded;
    QCOMPARE(RecorderKeyName(vk, &known), single);
    QCOMPARE(known, recorded);
    int kind = -1;
    int usage = -1;
    // Only recorded keys must map through their single name to a macro kind and usage, so an
    // unrecorded key is not looked up.
    QVERIFY(!recorded || MacroKeyOf(single, &kind, &usage));
}

// The bytes of a two-letter macro with count 3 and A down, 10 ms, A up, without icons.
void TestMacroFile::exportFormat()
{
    macrofile::Export file;
    file.name = QStringLiteral("Ab");
    file.repeat = QStringLiteral("3");
    // Each entry starts as a press with no pictures, and the last one is then made a release.
    for (const char* text : {"A", "10ms", "A"})
        file.entries.append({QLatin1String(text), false, {}});
    file.entries.last().release = true;
    // The header fields appear as a length and then the padded bytes, followed by the count. Each
    // entry is then its text as a QString, its icon record and, for keys only, the flag.
    const QByteArray expected = QByteArray::fromHex("0000000C") + "Brisq" + QByteArray(7, '\0') +
                                QByteArray::fromHex("00000030") + "Ab" + QByteArray(46, '\0') +
                                QByteArray::fromHex("0000000C") + "3" + QByteArray(11, '\0') +
                                QByteArray::fromHex("00000003"
                                                    "000000020041"
                                                    "FFFFFFFF"
                                                    "000000023000"
                                                    "0000000800310030006D0073"
                                                    "FFFFFFFF"
                                                    "000000020041"
                                                    "FFFFFFFF"
                                                    "000000023100");
    // The comparison is of spaced hex, so a failing test shows where the bytes part.
    QCOMPARE(macrofile::formatExport(file).toHex(' '), expected.toHex(' '));

    // With pictures: they come back from the bytes, and so does every entry after them.
    file.entries[0].pictures = {picture(qRgb(255, 0, 0))};
    // The second entry holds two pictures, and one is scaled to 32 by 32 to check that its size
    // survives the round trip.
    file.entries[1].pictures = {picture(qRgb(0, 255, 0)), picture(qRgb(0, 0, 255)).scaled(32, 32)};
    macrofile::Export back;
    QVERIFY(macrofile::parseExport(macrofile::formatExport(file), &back));
    QCOMPARE(back.name, file.name);
    QCOMPARE(back.repeat, file.repeat);
    QCOMPARE(entriesText(back.entries), QStringLiteral("A+ 10ms A-"));
    QCOMPARE(back.entries.at(0).pictures.size(), 1);
    QCOMPARE(back.entries.at(0).pictures.at(0).pixel(3, 3), qRgb(255, 0, 0));
    QCOMPARE(back.entries.at(1).pictures.size(), 2);
    QCOMPARE(back.entries.at(1).pictures.at(1).size(), QSize(32, 32));
    // The third entry comes after entries with pictures, which proves the reader stepped over
    // their bytes correctly.
    QVERIFY(back.entries.at(2).pictures.isEmpty());
}

void TestMacroFile::exportReadsBack_data()
{
    // Rows are in eventsOf notation. Bracketed lines that look like names, pauses or marked
    // entries must come back as kept lines.
    QTest::addColumn<QString>("events");
    QTest::newRow("keys and pauses") << "0x04/1+ 10ms 0x04/1- 0x02/0+ 5ms 0x02/0-";
    // Kept lines that read like key names or pauses stay kept lines: never a key the mouse would get.
    QTest::newRow("kept key names") << "0x04/1+ [A] 10ms [LCtrl] 0x04/1-";
    QTest::newRow("kept words with ms") << "[-5ms] [abc ms] [10ms x]";
    QTest::newRow("kept line with a NUL") << "[0x04 1 0\\0]";
    QTest::newRow("kept lines with the mark") << "[#A] [##] [#]";
    // A bare CR is part of the line: the text the export judges is the text the import judges.
    QTest::newRow("kept lines with a bare CR") << "[0x04 1 \r0] 0x05/1+ [m\rs] 10ms [x\r] 0x05/1-";
    QTest::newRow("no events") << "";
}

// Export, then import: the same events, and the same file lines.
void TestMacroFile::exportReadsBack()
{
    QFETCH(QString, events);
    macrofile::Export file;
    file.name = QStringLiteral("Back");
    file.repeat = QStringLiteral("3");
    for (const Event& event : eventsOf(events))
        file.entries.append(macrofile::ExportEntry::of(event));
    macrofile::Export back;
    QVERIFY(macrofile::parseExport(macrofile::formatExport(file), &back));
    QVector<int> sources;
    // sources gets one index per imported event, and its size is checked against the events.
    const macrofile::Content imported = macrofile::imported(back, &sources);
    QCOMPARE(textOf(imported.events), events);
    QCOMPARE(imported.repeat, QStringLiteral("3"));
    QCOMPARE(sources.size(), imported.events.size());
    macrofile::Content written;
    written.repeat = QStringLiteral("3");
    written.events = eventsOf(events);
    // Formatting both Contents with the default line end checks that the file lines match byte for
    // byte.
    QCOMPARE(macrofile::format(imported), macrofile::format(written));
}

void TestMacroFile::importReadsBack_data()
{
    // Entries use exportFileBytes notation. sources lists the export entry index each imported
    // event came from.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("sources");
    // Entries of another writer that no name reads: shown as the macro file reads the line written for them.
    QTest::newRow("a key line's text") << QStringList({"0x04 1 0+"}) << "0x04/1+"
                                       << "0";
    QTest::newRow("a bare number") << QStringList({"12+"}) << "12ms"
                                   << "0";
    // The entry of blanks gives no event, so the sources skip from 0 to 2.
    QTest::newRow("blanks") << QStringList({"A+", "  +", "A-"}) << "0x04/1+ 0x04/1-"
                            << "0 2";
    QTest::newRow("a word") << QStringList({"abc+", "5ms"}) << "[abc] 5ms"
                            << "0 1";
    QTest::newRow("names") << QStringList({"LCtrl+", "5ms", "LCtrl-"}) << "0x01/0+ 5ms 0x01/0-"
                           << "0 1 2";
    // A leading '#' makes the rest of the entry a kept line, even when the rest is a known name.
    QTest::newRow("a marked name") << QStringList({"#LCtrl+"}) << "[LCtrl]"
                                   << "0";
}

void TestMacroFile::importReadsBack()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, events);
    QFETCH(QString, sources);
    macrofile::Export file;
    // The bytes come from a writer other than formatExport, with null icons.
    QVERIFY(macrofile::parseExport(exportFileBytes("Other", entries, noIcon), &file));
    QVector<int> from;
    const macrofile::Content imported = macrofile::imported(file, &from);
    QCOMPARE(textOf(imported.events), events);
    QStringList indexes;
    for (int index : from)
        indexes << QString::number(index);
    QCOMPARE(indexes.join(QLatin1Char(' ')), sources);
    // What the file gets reads back as what is shown.
    QCOMPARE(textOf(macrofile::parse(macrofile::format(imported)).events), events);
}

void TestMacroFile::parseExport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("cut");

    // The three entries are a press, a pause and a release, used by most rows here.
    const QStringList three = {"A+", "10ms", "A-"};
    QTest::newRow("no icons") << exportFileBytes("Trip", three, noIcon) << true << "Trip"
                              << "A+ 10ms A-" << 0 << false;
    // As the icon stream writes a pixmap icon: the picture is decoded from its own bytes, so the entries
    // after it are there whatever an image reader would have read.
    const QIcon icon(QPixmap::fromImage(picture(qRgb(1, 2, 3))));
    // A pixmap icon written for each of the three entries gives three decoded pictures, and the
    // entries all survive.
    QTest::newRow("icons as the stream writes them")
        << exportFileBytes("Trip", three, [&icon](QDataStream& s) { s << icon; }) << true << "Trip"
        << "A+ 10ms A-" << 3 << false;
    // A picture of the program's own: opened, it would come back as the entries' pictures.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Macro/MacroDown.png");
    // An icon record that names a file gives no picture, but the entries after it still read.
    QTest::newRow("icon naming a file") << exportFileBytes("Named", three,
                                                           [&file](QDataStream& s) {
                                                               s << QStringLiteral("QPixmapIconEngine") << qint32(1)
                                                                 << qint32(0) << file << QSize(16, 16) << quint32(0)
                                                                 << quint32(1);
                                                           })
                                        << true << "Named"
                                        << "A+ 10ms A-" << 0 << false;
    QTest::newRow("theme icon") << exportFileBytes("Theme", three,
                                                   [](QDataStream& s) {
                                                       s << QStringLiteral("QIconLoaderEngine")
                                                         << QStringLiteral("edit-copy");
                                                   })
                                << true << "Theme"
                                << "A+ 10ms A-" << 0 << false;
    // The parse succeeds, but an icon record of unknown layout cannot be stepped over, so no
    // entries are read.
    QTest::newRow("icon of unknown layout")
        << exportFileBytes("Odd", three, [](QDataStream& s) { s << QStringLiteral("SomeEngine") << qint32(7); }) << true
        << "Odd"
        << "" << 0 << false;
    // One entry with a picture loses its last 30 bytes. The header still reads, and no entry is
    // returned.
    QByteArray cutPicture = exportFileBytes("Cut", {"A+"}, [&icon](QDataStream& s) { s << icon; });
    cutPicture.chop(30);
    QTest::newRow("picture cut short") << cutPicture << true << "Cut"
                                       << "" << 0 << false;
    // A count of 200 over three entries reads all three and does not count as a cut.
    QTest::newRow("count beyond the data") << exportFileBytes("More", three, noIcon, 200) << true << "More"
                                           << "A+ 10ms A-" << 0 << false;
    QStringList many;
    QStringList seventy;
    // many holds 75 keys, each followed by 5 ms. After removeLast, seventy holds the first 70 keys
    // with the pauses between them.
    for (int i = 0; i < 75; ++i) {
        many << QStringLiteral("B+") << QStringLiteral("5ms");
        if (i < 70)
            seventy << QStringLiteral("B+") << QStringLiteral("5ms");
    }
    seventy.removeLast();
    QTest::newRow("seventy-five keys") << exportFileBytes("Many", many, noIcon) << true << "Many"
                                       << seventy.join(QLatin1Char(' ')) << 0 << true;
    // A pause before the first key takes a block event: the seventieth key no longer fits.
    seventy.removeLast();
    seventy.removeLast();
    QTest::newRow("pause, then seventy keys")
        << exportFileBytes("Lead", QStringList{"3ms"} + many, noIcon) << true << "Lead"
        << "3ms " + seventy.join(QLatin1Char(' ')) << 0 << true;
    // The cut ends on a release: 34 of 35 pairs after a pause, which takes a block event.
    QStringList pairs{"3ms"};
    for (int i = 0; i < 35; ++i)
        pairs << QStringLiteral("A+") << QStringLiteral("5ms") << QStringLiteral("A-") << QStringLiteral("5ms");
    QTest::newRow("pause, then 35 pairs")
        << exportFileBytes("Pairs", pairs, noIcon) << true << "Pairs"
        << QStringList(pairs.mid(0, 1 + 34 * 4 - 1)).join(QLatin1Char(' ')) << 0 << true;
    // The name field holds 48 bytes: the last character is cut in two and read as a broken one.
    const QByteArray longName = "a" + QString(16, QChar(0x5B8F)).toUtf8();
    QTest::newRow("name cut in a character")
        << exportFileBytes(longName, {}, noIcon) << true << QString::fromUtf8(longName.left(48)) << "" << 0 << false;
    // Three bytes cannot hold a header, so the parse fails.
    QTest::newRow("not an export file") << QByteArray("abc") << false << ""
                                        << "" << 0 << false;
}

void TestMacroFile::parseExport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, name);
    QFETCH(QString, entries);
    QFETCH(int, pictures);
    QFETCH(bool, cut);
    macrofile::Export file;
    QCOMPARE(macrofile::parseExport(bytes, &file), ok);
    // Nothing else is checked on failure, because the Export's fields are not compared then.
    if (!ok)
        return;
    QCOMPARE(file.tag, QStringLiteral("Brisq"));
    QCOMPARE(file.name, name);
    // exportFileBytes always writes "1" as the repeat text.
    QCOMPARE(file.repeat, QStringLiteral("1"));
    QCOMPARE(entriesText(file.entries), entries);
    int decoded = 0;
    for (const macrofile::ExportEntry& entry : file.entries)
        decoded += entry.pictures.size();
    QCOMPARE(decoded, pictures);
    QCOMPARE(file.cut, cut);
}

// Random damage to export files: the reader stays within its bytes, and an import never takes more than
// a block holds.
void TestMacroFile::damagedExports()
{
    // The list is a leading 3 ms and 40 groups of four, 161 entries in all, which is more than a
    // block holds. Each group includes a marked entry with a bare CR.
    QStringList pairs{"3ms"};
    for (int i = 0; i < 40; ++i)
        pairs << QStringLiteral("A+") << QStringLiteral("5ms") << QStringLiteral("A-") << QStringLiteral("#x\r+");
    const QIcon icon(QPixmap::fromImage(picture(qRgb(1, 2, 3))));
    const QByteArray whole = exportFileBytes("Hurt", pairs, [&icon](QDataStream& s) { s << icon; });
    // A fixed seed makes every run damage the bytes the same way, so a failing round can be
    // reproduced.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 100; ++round) {
        QByteArray bytes = whole;
        // Between one and five changes are made: overwrite a byte, truncate at a position, or
        // insert a byte.
        for (int n = random.bounded(1, 6); n > 0; --n) {
            const int at = random.bounded(bytes.size());
            switch (random.bounded(3)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                bytes.truncate(at);
                break;
            default:
                bytes.insert(at, char(random.bounded(256)));
                break;
            }
            // Once the bytes are empty, bounded() would have no range to pick a position from, so
            // the loop stops.
            if (bytes.isEmpty())
                break;
        }
        macrofile::Export file;
        // Damaged bytes that fail to parse are skipped. Only a parse that succeeds must give an
        // import that fits.
        if (!macrofile::parseExport(bytes, &file))
            continue;
        const QVector<Event> events = macrofile::imported(file).events;
        // The round number is the failure message, so the failing damage can be found.
        QVERIFY2(macrofile::fitsBlock(events), qPrintable(QString::number(round)));
        // blockKeyCount must equal the number of key events counted directly.
        QCOMPARE(macrofile::blockKeyCount(events),
                 int(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.isKey(); })));
    }
}

// Files are replaced whole or not at all; only plain files are read.
void TestMacroFile::filesOnDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name ends in ".ini", and the files are made inside the temporary folder.
    const QString path = dir.filePath(QStringLiteral("M.ini"));

    // Line 1 alone for a new file; the bytes after line 1 kept for an existing one.
    QVERIFY(macrofile::writeRepeatLine(path, QStringLiteral("7")));
    QFile file(path);
    // The file is opened anew on each call, so it sees what is on disk after each replacement.
    const auto content = [&file] {
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        file.close();
        return bytes;
    };
    QCOMPARE(content(), QByteArray("7\r\n"));
    macrofile::Content macro;
    macro.repeat = QStringLiteral("1");
    macro.events = eventsOf(QStringLiteral("0x04/1+ 10ms 0x04/1-"));
    QVERIFY(macrofile::write(path, macro, "\n"));
    QVERIFY(macrofile::writeRepeatLine(path, QStringLiteral("255")));
    QCOMPARE(content(), QByteArray("255\r\n0x04 1 0\n10ms\n0x04 1 1\n"));

    // A full disk leaves the file as it was.
    {
        // While `full` lives, write, writeRepeatLine and writeExport must each fail. Its scope
        // ends before the content check.
        FileSizeLimit full(8);
        QVERIFY(full.active());
        QVERIFY(!macrofile::write(path, macro));
        QVERIFY(!macrofile::writeRepeatLine(path, QStringLiteral("3")));
        macrofile::Export exported;
        exported.name = QStringLiteral("M");
        QVERIFY(!macrofile::writeExport(path, exported));
    }
    // The bytes are unchanged after the failed writes, and the file still reads as before.
    QCOMPARE(content(), QByteArray("255\r\n0x04 1 0\n10ms\n0x04 1 1\n"));
    macrofile::Content read;
    QVERIFY(macrofile::read(path, &read));
    QCOMPARE(textOf(read.events), QStringLiteral("0x04/1+ 10ms 0x04/1-"));

    // A save that cannot be put in place leaves the folder as it was.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Blocked.ini/inside"))));
    QVERIFY(!macrofile::write(dir.filePath(QStringLiteral("Blocked.ini")), macro));
    QVERIFY(!macrofile::writeRepeatLine(dir.filePath(QStringLiteral("Blocked.ini")), QStringLiteral("3")));
    // Only the two names are listed, so the failed saves left no other files in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList({"Blocked.ini", "M.ini"}));

    // A named pipe would block a reader until something writes to it: it is not opened.
    const QString pipe = dir.filePath(QStringLiteral("pipe.ini"));
    // mkfifo returns 0 on success, so the pipe exists before the reads are tried.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(!macrofile::read(pipe, &read));
    macrofile::Export exported;
    QVERIFY(!macrofile::readExport(pipe, &exported));
    // A missing file fails to read, as the pipe does.
    QVERIFY(!macrofile::read(dir.filePath(QStringLiteral("missing.ini")), &read));
}

QTEST_MAIN(TestMacroFile)
#include "tst_macrofile.moc"
