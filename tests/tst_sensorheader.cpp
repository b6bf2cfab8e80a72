/*
 * Checks the reader of the sensor capability header, the DPI range list parser and the DPI code
 * encoder against small fixtures and against the driver_sensor.h found beside the test binary.
 * read() writes each fixture to a new file in a temporary folder and passes the reopened file to
 * ReadSensorHeader. The tests then compare the SensorHeaderContents it fills under both the wide
 * and the strict rule: paired names and values, six feature texts, the first damaged line and the
 * first oversized line. The encoding tests go through useSensor(), which fills the shared globals
 * SensorDefineNames, SensorDefineValues, SensorName and the DPI ranges that EncodeDpi and
 * DecodeDpiLevel read, so each of those tests sets that state itself. mutatedFiles checks that a
 * whole file reads the same as its lines read one at a time.
 */
#include "app/Product.h"
#include "device/SensorHeader.h"
#include "pages/sensor/DpiCodec.h"
#include "support/FileBytes.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// The sensor capability file reader, the DPI range list and the DPI code conversion.
class TestSensorHeader : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void readsLines_data();
    void readsLines();
    void damagedLine_data();
    void damagedLine();
    void codeOutsideItsByte_data();
    void codeOutsideItsByte();
    void features_data();
    void features();
    void listedIsSubstring();
    void shippedFile();
    void ranges_data();
    void ranges();
    void snapping_data();
    void snapping();
    void encoding_data();
    void encoding();
    void outOfRangeCodes_data();
    void outOfRangeCodes();
    void hugeDefines_data();
    void hugeDefines();
    void damagedTable_data();
    void damagedTable();
    void mutatedFiles();
    void longLines_data();
    void longLines();

  private:
    // Writes bytes to a fresh fixture file and returns what ReadSensorHeader makes of it under the
    // given rule.
    SensorHeaderContents read(const QByteArray& bytes, bool strict);
    void useSensor(const QString& sensor, const QString& range);

    // Holds every fixture; initTestCase stops the run early if it could not be made.
    QTemporaryDir m_dir;
    // Numbers the fixture files, so two reads in one test never share a file.
    int m_files = 0;
};

void TestSensorHeader::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

SensorHeaderContents TestSensorHeader::read(const QByteArray& bytes, bool strict)
{
    // The pre-increment gives 1 on the first call, so the files run driver_sensor_1.h,
    // driver_sensor_2.h and so on.
    QFile file(m_dir.filePath(QStringLiteral("driver_sensor_%1.h").arg(++m_files)));
    // A short write is as fatal as a failed open, so no test reads a fixture that is not all
    // there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    file.close();
    SensorHeaderContents contents;
    // Reopened read-only in text mode after close(), so the reader starts at the first byte of the
    // flushed file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read the fixture");
    ReadSensorHeader(&file, strict, &contents);
    return contents;
}

// Each file is read under both builds' rules: the wider one and the one that wants "//" on
// three-field lines.
void TestSensorHeader::readsLines_data()
{
    // The columns come in pairs: names and values under the wide rule, then under the strict one;
    // an empty list means the line defines nothing under that rule.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<int>>("values");
    QTest::addColumn<QStringList>("strictNames");
    QTest::addColumn<QVector<int>>("strictValues");

    const QStringList none;
    const QVector<int> noValues;
    // With a tab between name and value both rules take the line, in hexadecimal or in decimal.
    QTest::newRow("tab, hexadecimal") << QByteArray("#define SENSOR_3395_DPI_100\t0x01\n")
                                      << QStringList{"SENSOR_3395_DPI_100"} << QVector<int>{1}
                                      << QStringList{"SENSOR_3395_DPI_100"} << QVector<int>{1};
    QTest::newRow("tab, decimal") << QByteArray("#define SENSOR_3395_DPI_150\t12\n")
                                  << QStringList{"SENSOR_3395_DPI_150"} << QVector<int>{12}
                                  << QStringList{"SENSOR_3395_DPI_150"} << QVector<int>{12};
    // A space instead of a tab is read only under the wide rule; the strict rule drops this
    // three-field line because it has no "//".
    QTest::newRow("space, hexadecimal") << QByteArray("#define SENSOR_3395_DPI_200 0x03\n")
                                        << QStringList{"SENSOR_3395_DPI_200"} << QVector<int>{3} << none << noValues;
    QTest::newRow("space, decimal") << QByteArray("#define SENSOR_3395_DPI_300 5\n")
                                    << QStringList{"SENSOR_3395_DPI_300"} << QVector<int>{5} << none << noValues;
    // A decimal value followed by a space and "//x" keeps its number under both rules.
    QTest::newRow("tab and comment") << QByteArray("#define SENSOR_3395_DPI_400\t7 //x\n")
                                     << QStringList{"SENSOR_3395_DPI_400"} << QVector<int>{7}
                                     << QStringList{"SENSOR_3395_DPI_400"} << QVector<int>{7};
    // A line that is not read as written is damaged: its definition holds -1, no code.
    QTest::newRow("hexadecimal read as decimal")
        << QByteArray("#define SENSOR_3395_DPI_500\t0x09 //x\n") << QStringList{"SENSOR_3395_DPI_500"}
        << QVector<int>{-1} << QStringList{"SENSOR_3395_DPI_500"} << QVector<int>{-1};
    // A capital X prefix and a number followed by a letter are damaged under both rules, like the
    // hexadecimal value with a comment above.
    QTest::newRow("upper-case prefix") << QByteArray("#define SENSOR_3395_DPI_500\t0X09\n")
                                       << QStringList{"SENSOR_3395_DPI_500"} << QVector<int>{-1}
                                       << QStringList{"SENSOR_3395_DPI_500"} << QVector<int>{-1};
    QTest::newRow("not a number") << QByteArray("#define SENSOR_3395_DPI_500\t2x\n")
                                  << QStringList{"SENSOR_3395_DPI_500"} << QVector<int>{-1}
                                  << QStringList{"SENSOR_3395_DPI_500"} << QVector<int>{-1};
    // Without a final line end the tab line defines nothing under either rule, while the space
    // line still gives its name with -1 under the wide rule.
    QTest::newRow("tab, no line end") << QByteArray("#define SENSOR_3395_DPI_600\t0x0A") << none << noValues << none
                                      << noValues;
    QTest::newRow("space, no line end") << QByteArray("#define SENSOR_3395_DPI_700 0x0B")
                                        << QStringList{"SENSOR_3395_DPI_700"} << QVector<int>{-1} << none << noValues;
    // Four space-separated fields are dropped by both rules.
    QTest::newRow("four fields") << QByteArray("#define SENSOR_3395_DPI_800 5 // eight\n") << none << noValues << none
                                 << noValues;
    // The wide rule takes any three-field line, even a comment: its second word becomes a name
    // holding -1.
    QTest::newRow("comment of three words")
        << QByteArray("// DPI table\n") << QStringList{"DPI"} << QVector<int>{-1} << none << noValues;
    // CR LF endings read like LF ones.
    QTest::newRow("CR LF") << QByteArray("#define SENSOR_3395_DPI_100\t0x01\r\n#define SENSOR_3395_DPI_200\t0x03\r\n")
                           << QStringList{"SENSOR_3395_DPI_100", "SENSOR_3395_DPI_200"} << QVector<int>{1, 3}
                           << QStringList{"SENSOR_3395_DPI_100", "SENSOR_3395_DPI_200"} << QVector<int>{1, 3};
    // A repeated name is kept twice, in file order; the reader does not merge definitions.
    QTest::newRow("twice the same name") << QByteArray("#define SENSOR_X_DPI_1\t1\n#define SENSOR_X_DPI_1\t2\n")
                                         << QStringList{"SENSOR_X_DPI_1", "SENSOR_X_DPI_1"} << QVector<int>{1, 2}
                                         << QStringList{"SENSOR_X_DPI_1", "SENSOR_X_DPI_1"} << QVector<int>{1, 2};
    // A define without a value and an #undef line define nothing.
    QTest::newRow("no value") << QByteArray("#define SENSOR_3395_DPI_900\n#undef\tX\n") << none << noValues << none
                              << noValues;
    QTest::newRow("empty file") << QByteArray() << none << noValues << none << noValues;
}

void TestSensorHeader::readsLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QVector<int>, values);
    QFETCH(QStringList, strictNames);
    QFETCH(QVector<int>, strictValues);

    // Each rule gets its own file and its own contents, so the strict read cannot see anything
    // left by the wide one.
    const SensorHeaderContents wide = read(file, false);
    QCOMPARE(wide.names, names);
    QCOMPARE(wide.values, values);
    const SensorHeaderContents strict = read(file, true);
    QCOMPARE(strict.names, strictNames);
    QCOMPARE(strict.values, strictValues);
}

void TestSensorHeader::damagedLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");       // the first line that is not a definition read as written; 0: none
    QTest::addColumn<int>("strictLine"); // the same under the rule that wants "//" on three-field lines

    // The shipped shape: a comma-separated feature list and a tab-separated code are both read as
    // written, so no line is damaged.
    QTest::newRow("as shipped") << QByteArray("#define SUPPORT_LOD_CAL\t3395,3950\n#define SENSOR_3950_DPI_100\t0x05\n")
                                << 0 << 0;
    QTest::newRow("decimal, comment, CR LF, blank line")
        << QByteArray("#define A\t5\r\n\n#define B\t7 //x\r\n") << 0 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << 0;
    // Line numbers start at 1; a file of C code is damaged from its first line.
    QTest::newRow("C code") << QByteArray("// nothing here\nint x;\n") << 1 << 1;
    // A last line cut off without its line end is damaged, whether the cut falls in the value or
    // in the name.
    QTest::newRow("cut in a value") << QByteArray("#define A\t0x01\n#define B\t0x0") << 2 << 2;
    QTest::newRow("cut in a name") << QByteArray("#define A\t0x01\n#define SENS") << 2 << 2;
    QTest::newRow("not a number") << QByteArray("#define A\t0x01\n\n#define B\t0xZZ\n") << 3 << 3;
    QTest::newRow("a number and a letter") << QByteArray("#define A\t0x01\n#define B\t2x\n") << 2 << 2;
    QTest::newRow("three words") << QByteArray("#define A\t1\nsome three words\n") << 2 << 2;
    // A define with no value is damaged here, although readsLines shows that it defines nothing.
    QTest::newRow("no value") << QByteArray("#define SENSOR_3395_DPI_900\n") << 1 << 1;
    // Well formed, yet the reader's rules take another number, or nothing.
    QTest::newRow("upper-case prefix") << QByteArray("#define A\t0x01\n#define B\t0X01\n") << 2 << 2;
    // A hexadecimal value with a comment and a decimal value with a spaced comment are damaged,
    // although "7 //x" is not.
    QTest::newRow("hexadecimal and a comment") << QByteArray("#define A\t0x01\n#define B\t0x02 //two\n") << 2 << 2;
    QTest::newRow("decimal and a spaced comment") << QByteArray("#define A\t5 // five\n") << 1 << 1;
    // A feature key followed by a comment is damaged like any other line.
    QTest::newRow("a feature list and a comment") << QByteArray("#define SUPPORT_LOD_CAL\t3395 //x\n") << 1 << 1;
    // A feature key inside a longer name does not make a feature line; the line counts as damaged.
    QTest::newRow("a name holding a feature key") << QByteArray("#define MY_SUPPORT_RIPPLE\t1\n") << 1 << 1;
    // Only the strict rule calls the space-separated decimal line damaged; the wide rule reads it.
    QTest::newRow("space, decimal") << QByteArray("#define A\t1\n#define B 5\n") << 0 << 2;
}

void TestSensorHeader::damagedLine()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(int, strictLine);
    QCOMPARE(read(file, false).damagedLine, line);
    QCOMPARE(read(file, true).damagedLine, strictLine);
}

void TestSensorHeader::codeOutsideItsByte_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line"); // the first DPI code that the mouse's byte cannot hold; 0: none

    const QByteArray first("#define SENSOR_3950_DPI_100\t0x05\n");
    // 0xFF is the largest code that fits; 0x1FF, 256, numbers past int in either base and negative
    // values do not.
    QTest::newRow("0xFF fits") << first + "#define SENSOR_3950_DPI_6400\t0xFF\n" << 0;
    QTest::newRow("0x1FF") << first + "#define SENSOR_3950_DPI_3200\t0x1FF\n" << 2;
    QTest::newRow("256") << first + "#define SENSOR_3950_DPI_3200\t256\n" << 2;
    QTest::newRow("99999999999") << first + "#define SENSOR_3950_DPI_3200\t99999999999\n" << 2;
    QTest::newRow("hexadecimal past int") << first + "#define SENSOR_3950_DPI_3200\t0x1FFFFFFFF\n" << 2;
    QTest::newRow("negative") << first + "#define SENSOR_3950_DPI_3200\t-5\n" << 2;
    // Only the first out-of-range line is reported, although both codes are too large.
    QTest::newRow("the first of two") << QByteArray("#define SENSOR_3950_DPI_100\t0x100\n"
                                                    "#define SENSOR_3950_DPI_150\t0x200\n")
                                      << 1;
    // The numbers of a feature list are not codes, so they are never held against the byte.
    QTest::newRow("a feature list is no code") << QByteArray("#define SUPPORT_LOD_CAL\t3395,3950\n") << 0;
}

// Read under either rule, the same line is named.
void TestSensorHeader::codeOutsideItsByte()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QCOMPARE(read(file, false).oversizedLine, line);
    QCOMPARE(read(file, true).oversizedLine, line);
}

void TestSensorHeader::features_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("features");

    // The six slots run in the order of the "every key" row, which fills them a to f:
    // SUPPORT_SENSOR_MODE_SEL, SUPPORT_LOD_CAL, SUPPORT_RIPPLE, SUPPORT_FIXLINE,
    // SUPPORT_MOTION_SYNC, SUPPORT_MOUSEPAD_CAL.
    QTest::newRow("one key") << QByteArray("#define SUPPORT_LOD_CAL\t3395,3950\n")
                             << QStringList{"", "3395,3950", "", "", "", ""};
    // A name that holds two keys fills only the LOD_CAL slot.
    QTest::newRow("two keys fill the first")
        << QByteArray("#define SUPPORT_LOD_CAL_SUPPORT_RIPPLE\t3395\n") << QStringList{"", "3395", "", "", "", ""};
    // A later line with the same key replaces the text rather than adding to it.
    QTest::newRow("a later line replaces")
        << QByteArray("#define SUPPORT_FIXLINE\t3395\r\n#define SUPPORT_FIXLINE\t7100\r\n")
        << QStringList{"", "", "", "7100", "", ""};
    QTest::newRow("every key") << QByteArray("#define SUPPORT_SENSOR_MODE_SEL\ta\n#define SUPPORT_LOD_CAL\tb\n"
                                             "#define SUPPORT_RIPPLE\tc\n#define SUPPORT_FIXLINE\td\n"
                                             "#define SUPPORT_MOTION_SYNC\te\n#define SUPPORT_MOUSEPAD_CAL\tf\n")
                               << QStringList{"a", "b", "c", "d", "e", "f"};
}

void TestSensorHeader::features()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, features);
    // Feature lines fill their slots under both rules and never add a name.
    for (bool strict : {false, true}) {
        const SensorHeaderContents contents = read(file, strict);
        QCOMPARE(contents.features, features);
        QVERIFY(contents.names.isEmpty());
    }
}

void TestSensorHeader::listedIsSubstring()
{
    // SensorListed checks whether SensorName occurs anywhere in the list text, not whether it
    // equals one comma-separated item: "3395" is found in "33950", and "395" is found in
    // "3395,3950".
    SensorName = QStringLiteral("3395");
    QVERIFY(SensorListed(QStringLiteral("33950")));
    QVERIFY(!SensorListed(QStringLiteral("3950,7100")));
    SensorName = QStringLiteral("395");
    QVERIFY(SensorListed(QStringLiteral("3395,3950")));
}

// The shipped file: feature lists and the one code table ("3950").
void TestSensorHeader::shippedFile()
{
    // Six empty slots, one per feature key, for ParseSensorHeader to fill.
    QStringList features{QString(), QString(), QString(), QString(), QString(), QString()};
    // The globals are emptied first, so the size check and the lookup see only what this parse
    // leaves.
    SensorDefineNames.clear();
    SensorDefineValues.clear();
    ParseSensorHeader(&features);
    QCOMPARE(features.at(FeatureSensorModeSel), QStringLiteral("3395,3950"));
    QCOMPARE(features.at(FeatureFixLine), QStringLiteral("3395,3950,7100"));
    QCOMPARE(SensorDefineNames.size(), SensorDefineValues.size());
    // indexOf gives -1 for a missing name and value(-1) then gives 0, so a missing define fails
    // the comparison instead of reading out of range.
    QCOMPARE(SensorDefineValues.value(SensorDefineNames.indexOf(QStringLiteral("SENSOR_3950_DPI_400"))), 0x0B);
}

void TestSensorHeader::ranges_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QVector<int>>("minima");
    QTest::addColumn<QVector<int>>("maxima");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("sliderMin");
    QTest::addColumn<QString>("sliderMax");

    // Each range is a triple of minimum, maximum and step, and the last item is the step scheme
    // written as hexadecimal digits ("11" gives 0x11); the slider texts become the first minimum
    // and the last maximum.
    QTest::newRow("4 items, one range") << "100,16000,50,11" << QVector<int>{100} << QVector<int>{16000} << 0x11
                                        << "100"
                                        << "16000";
    // 7 items: 50 to 3200 by 50, then 3300 to 26000 by 100, then scheme 0x22.
    QTest::newRow("7 items, two ranges") << "50,3200,50,3300,26000,100,22" << QVector<int>{50, 3300}
                                         << QVector<int>{3200, 26000} << 0x22 << "50"
                                         << "26000";
    // 13 items make four ranges; the slider still spans the first minimum, 50, to the last
    // maximum, 26000.
    QTest::newRow("13 items, four ranges")
        << "50,3200,50,3300,6500,100,6600,13000,200,13200,26000,400,33" << QVector<int>{50, 3300, 6600, 13200}
        << QVector<int>{3200, 6500, 13000, 26000} << 0x33 << "50"
        << "26000";
    // 16 items would make five triples, yet they give no range and scheme 0, and the slider texts
    // stay as they were.
    QTest::newRow("16 items, no range") << "1,2,1,3,4,1,5,6,1,7,8,1,9,10,1,22" << QVector<int>{} << QVector<int>{} << 0
                                        << "keep"
                                        << "keep";
    // An empty, short or non-numeric list is refused the same way.
    QTest::newRow("missing") << "" << QVector<int>{} << QVector<int>{} << 0 << "keep"
                             << "keep";
    QTest::newRow("short") << "50,3200" << QVector<int>{} << QVector<int>{} << 0 << "keep"
                           << "keep";
    QTest::newRow("not numbers") << "50,max,50,22" << QVector<int>{} << QVector<int>{} << 0 << "keep"
                                 << "keep";
}

void TestSensorHeader::ranges()
{
    QFETCH(QString, list);
    QFETCH(QVector<int>, minima);
    QFETCH(QVector<int>, maxima);
    QFETCH(int, scheme);
    QFETCH(QString, sliderMin);
    QFETCH(QString, sliderMax);

    // "keep" shows whether ParseDpiRange left the slider texts alone.
    QString minText = QStringLiteral("keep");
    QString maxText = QStringLiteral("keep");
    // An empty string is passed as an empty list, because QString::split would give one empty
    // item.
    ParseDpiRange(list.isEmpty() ? QStringList() : list.split(QLatin1Char(',')), &minText, &maxText);
    // The parse leaves its result in globals, which the snapping and encoding tests read later.
    QCOMPARE(DpiRangeMin, minima);
    QCOMPARE(DpiRangeMax, maxima);
    QCOMPARE(DpiStepScheme, scheme);
    QCOMPARE(minText, sliderMin);
    QCOMPARE(maxText, sliderMax);
    // DpiRangeCount is checked only when a range was accepted; after a refused list the rows
    // expect nothing of it.
    if (!minima.isEmpty())
        QCOMPARE(DpiRangeCount, minima.size());
}

void TestSensorHeader::snapping_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("snapped");
    QTest::addColumn<int>("pageStep");

    // Two ranges: 50 to 3200 by 50 and 3300 to 26000 by 100.
    const QString two = QStringLiteral("50,3200,50,3300,26000,100,22");
    // 1234 lies in the first range and goes to 1200 on its 50 grid, with 50 as the page step.
    QTest::newRow("inside the first") << two << 1234 << 1200 << 50;
    // A value in the gap moves to the next range's start and takes that range's step: 3260 gives
    // 3300 with 100, and 2050, midway between 2000 and 2100 in the other list, also goes up.
    QTest::newRow("between two") << two << 3260 << 3300 << 100;
    QTest::newRow("top") << two << 26000 << 26000 << 100;
    // Below every range, with a step of 0 or with no ranges at all, the value stays as it is and
    // the page step stays at the 7 the test passes in.
    QTest::newRow("below all") << two << 20 << 20 << 7;
    QTest::newRow("gap of another list") << QStringLiteral("50,2000,50,2100,26000,100,22") << 2050 << 2100 << 100;
    QTest::newRow("step of 0") << QStringLiteral("50,3200,0,22") << 1234 << 1234 << 7;
    QTest::newRow("no ranges") << QString() << 1234 << 1234 << 7;
}

void TestSensorHeader::snapping()
{
    QFETCH(QString, list);
    QFETCH(int, value);
    QFETCH(int, snapped);
    QFETCH(int, pageStep);
    QString minText, maxText;
    ParseDpiRange(list.isEmpty() ? QStringList() : list.split(QLatin1Char(',')), &minText, &maxText);
    // 7 appears in no range list, so a page step still at 7 shows that SnapDpiToRanges did not
    // write it.
    int step = 7;
    QCOMPARE(SnapDpiToRanges(value, &step), snapped);
    QCOMPARE(step, pageStep);
}

// Loads the shipped header into the globals, names the sensor and parses its range list, which is
// the state EncodeDpi and DecodeDpiLevel read.
void TestSensorHeader::useSensor(const QString& sensor, const QString& range)
{
    QStringList features{QString(), QString(), QString(), QString(), QString(), QString()};
    SensorDefineNames.clear();
    SensorDefineValues.clear();
    ParseSensorHeader(&features);
    SensorName = sensor;
    QString minText, maxText;
    ParseDpiRange(range.split(QLatin1Char(',')), &minText, &maxText);
}

void TestSensorHeader::encoding_data()
{
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("readBack");

    // One range list per sensor, shaped as in ranges_data.
    const QString r3395 = QStringLiteral("50,3200,50,3300,26000,100,22");
    const QString r3950 = QStringLiteral("100,3200,50,3300,12800,100,22");
    const QString r7100 = QStringLiteral("50,3200,50,3300,6500,100,6600,13000,200,13200,26000,400,33");
    // Within the first range the flags stay 0; at 3300 the code starts low again with flags 0x22,
    // and 26000 gives flags 0x66 with a small code, and each reads back exactly.
    QTest::newRow("3395 at 800") << "3395" << r3395 << 800 << 0x0F << 0x00 << 800;
    QTest::newRow("3395 at 3200") << "3395" << r3395 << 3200 << 0x3F << 0x00 << 3200;
    QTest::newRow("3395 at 3300") << "3395" << r3395 << 3300 << 0x20 << 0x22 << 3300;
    QTest::newRow("3395 at 26000") << "3395" << r3395 << 26000 << 0x03 << 0x66 << 26000;
    // 875 is off the 50 grid: it gets 850's code, 0x10, and comes back as 850.
    QTest::newRow("3395 at 875") << "3395" << r3395 << 875 << 0x10 << 0x00 << 850;
    QTest::newRow("7100 at 1000") << "7100" << r7100 << 1000 << 0x13 << 0x00 << 1000;
    QTest::newRow("7100 at 5000") << "7100" << r7100 << 5000 << 0x31 << 0x22 << 5000;
    // 10000 and 20000 share code 0x63 and differ only in their flags, 0x11 against 0x33.
    QTest::newRow("7100 at 10000") << "7100" << r7100 << 10000 << 0x63 << 0x11 << 10000;
    QTest::newRow("7100 at 20000") << "7100" << r7100 << 20000 << 0x63 << 0x33 << 20000;
    // The 3950 takes its codes from the shipped table: 400 is 0x0B, the value shippedFile checks.
    QTest::newRow("3950 at 400") << "3950" << r3950 << 400 << 0x0B << 0x00 << 400;
    QTest::newRow("3950 at 6400") << "3950" << r3950 << 6400 << 0x43 << 0x22 << 6400;
    // "33950" with the 3395 list cannot hold 26000: the code stops at 0xFF with flags 0x22, and
    // 25600 comes back.
    QTest::newRow("33950 has no high bits") << "33950" << r3395 << 26000 << 0xFF << 0x22 << 25600;
    // The flags follow the scheme of the range list: with 0x11 they are 0x11.
    QTest::newRow("0x11 scheme") << "7100" << QStringLiteral("50,3200,50,3300,26000,100,11") << 4000 << 39 << 0x11
                                 << 4000;
    // A list that is not a range gives flags 0, and the code still reads back as 4000.
    QTest::newRow("no ranges") << "7100" << QStringLiteral("x") << 4000 << 79 << 0x00 << 4000;
}

void TestSensorHeader::encoding()
{
    QFETCH(QString, sensor);
    QFETCH(QString, range);
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, flags);
    QFETCH(int, readBack);

    useSensor(sensor, range);
    const DpiLevelBytes bytes = EncodeDpi(dpi, 0);
    // Only the low byte of the code is compared, the byte the mouse keeps.
    QCOMPARE(bytes.code & 0xFF, code);
    QCOMPARE(bytes.flags, flags);
    // Decoding the same byte and flags must give readBack, the DPI the level would really have.
    QCOMPARE(DecodeDpiLevel(bytes.code & 0xFF, bytes.flags), readBack);
}

// Codes that would not fit their bits are held to the largest DPI that fits.
void TestSensorHeader::outOfRangeCodes_data()
{
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("readBack");

    // 200000 on the 3395 reads back as 102400 and 60000 on the 7100 as 25600; 10 reads back as 50.
    QTest::newRow("3395 far above its top") << "3395" << 200000 << 102400;
    QTest::newRow("7100 far above its top") << "7100" << 60000 << 25600;
    QTest::newRow("below the first code") << "7100" << 10 << 50;
}

void TestSensorHeader::outOfRangeCodes()
{
    QFETCH(QString, sensor);
    QFETCH(int, dpi);
    QFETCH(int, readBack);
    // Every row uses the same two-range list, so the sensor name alone changes the result.
    useSensor(sensor, QStringLiteral("50,3200,50,3300,26000,100,22"));
    const DpiLevelBytes bytes = EncodeDpi(dpi, 0);
    QCOMPARE(DecodeDpiLevel(bytes.code & 0xFF, bytes.flags), readBack);
}

// Numbers of a damaged or hand-edited capability file: a define whose DPI no sensor has is not a DPI
// of the table, and codes stay within their byte.
void TestSensorHeader::hugeDefines_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("decoded");

    // A DPI that would pass int once doubled decodes as 0, and so do a negative DPI and a DPI past
    // int.
    QTest::newRow("DPI 2000000000, doubled twice")
        << QByteArray("#define SENSOR_9999_DPI_2000000000\t0x05\n") << 5 << 0x33 << 0;
    QTest::newRow("DPI at the top of int")
        << QByteArray("#define SENSOR_9999_DPI_2147483647\t0x05\n") << 5 << 0x22 << 0;
    QTest::newRow("negative DPI") << QByteArray("#define SENSOR_9999_DPI_-400\t0x05\n") << 5 << 0x00 << 0;
    // A define whose DPI is past int does not hide a later sound define with the same code: code 5
    // decodes to 800.
    QTest::newRow("a DPI past int, then a sound one of the same code")
        << QByteArray("#define SENSOR_9999_DPI_99999999999\t0x05\n#define SENSOR_9999_DPI_800\t0x05\n") << 5 << 0x00
        << 800;
    // 26000 with flags 0x33 decodes to 104000, four times 26000.
    QTest::newRow("a sensor's top DPI keeps its doublings")
        << QByteArray("#define SENSOR_9999_DPI_26000\t0x03\n") << 3 << 0x33 << 104000;
    // A code too large for any byte is not taken as code 0xFF.
    QTest::newRow("a code past every byte")
        << QByteArray("#define SENSOR_9999_DPI_800\t0x7FFFFFFF\n") << 0xFF << 0x00 << 0;
}

void TestSensorHeader::hugeDefines()
{
    QFETCH(QByteArray, header);
    QFETCH(int, code);
    QFETCH(int, flags);
    QFETCH(int, decoded);

    useSensor(QStringLiteral("9999"), QStringLiteral("50,3200,50,3300,26000,100,22"));
    const SensorHeaderContents contents = read(header, false);
    // The fixture replaces the shipped table in the globals, so its lines are the whole table the
    // decoder sees.
    SensorDefineNames = contents.names;
    SensorDefineValues = contents.values;
    QCOMPARE(DecodeDpiLevel(code, flags), decoded);
    const DpiLevelBytes bytes = EncodeDpi(800, 0);
    // Whatever the table holds, an encoded code stays within one byte; a DPI with no code at all
    // is allowed.
    QVERIFY(!bytes.coded || (bytes.code >= 0 && bytes.code <= 0xFF));
}

// The shipped table of "3950" cut short or with a code too large for its byte: a DPI whose code the file
// has lost goes out as nothing rather than as another DPI's code. What the whole file gives is unchanged.
void TestSensorHeader::damagedTable_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code"); // -1: no code, nothing to send
    QTest::addColumn<int>("flags");

    // The shipped header; every row cuts or edits a copy of it.
    const QByteArray whole =
        testfiles::read(QCoreApplication::applicationDirPath() + QStringLiteral("/driver_sensor.h"));
    // The first 40 lines, each with its line end.
    const QByteArray forty = whole.split('\n').mid(0, 40).join('\n') + '\n';
    // Keeps the last "0x" and one digit after it, with no line end, so the last line is cut inside
    // its value.
    const QByteArray inLastLine = whole.left(whole.lastIndexOf("0x") + 3);
    // Replaces the tab and 0x43 after SENSOR_3950_DPI_3200 in a copy, leaving whole as it is for
    // the other rows.
    auto with3200 = [&whole](const QByteArray& value) {
        return QByteArray(whole).replace("SENSOR_3950_DPI_3200\t0x43", "SENSOR_3950_DPI_3200\t" + value);
    };
    // The whole file gives the table's codes, and 875, which no define names, falls back to 875 /
    // 50 = 17.
    QTest::newRow("whole, 3200") << whole << 3200 << 0x43 << 0x00;
    QTest::newRow("whole, 12800") << whole << 12800 << 0x83 << 0x22;
    QTest::newRow("whole, off the table keeps its fallback") << whole << 875 << 875 / 50 << 0x00;
    // Values up to 1750 are defined within the first 40 lines, while 3200 and 6400 are not, and
    // 875 then loses its fallback.
    QTest::newRow("40 lines, 1600") << forty << 1600 << 0x23 << 0x00;
    QTest::newRow("40 lines, 1750") << forty << 1750 << 0x26 << 0x00;
    QTest::newRow("40 lines, 3200") << forty << 3200 << -1 << 0;
    QTest::newRow("40 lines, 6400") << forty << 6400 << -1 << 0;
    QTest::newRow("40 lines, off the table") << forty << 875 << -1 << 0;
    // 12700 keeps its line; 12800, on the cut last line, has no code.
    QTest::newRow("cut in its last line, 12700") << inLastLine << 12700 << 0x82 << 0x22;
    QTest::newRow("cut in its last line, 12800") << inLastLine << 12800 << -1 << 0;
    // Any value for 3200 that is too large for the byte or damaged leaves 3200 without a code,
    // while 3150 keeps its own.
    QTest::newRow("3200 as 0x1FF") << with3200("0x1FF") << 3200 << -1 << 0;
    QTest::newRow("3200 as 99999999999") << with3200("99999999999") << 3200 << -1 << 0;
    QTest::newRow("3200 as -5") << with3200("-5") << 3200 << -1 << 0;
    QTest::newRow("0x1FF leaves the rest") << with3200("0x1FF") << 3150 << 0x42 << 0x00;
    QTest::newRow("3200 as 0X43") << with3200("0X43") << 3200 << -1 << 0;
    QTest::newRow("3200 as 0x43 //c") << with3200("0x43 //c") << 3200 << -1 << 0;
    QTest::newRow("3200 as 2x") << with3200("2x") << 3200 << -1 << 0;
    // Removing the 800 line takes away 800 and the fallback for 875, but not 850.
    const QByteArray no800 = QByteArray(whole).replace("#define SENSOR_3950_DPI_800\t0x13\n", "");
    QTest::newRow("800 missing") << no800 << 800 << -1 << 0;
    QTest::newRow("800 missing, 850 kept") << no800 << 850 << 0x14 << 0x00;
    QTest::newRow("800 missing, off the table") << no800 << 875 << -1 << 0;
    // Without the 6000 line there is no code for 12000 either.
    const QByteArray no6000 = QByteArray(whole).replace("#define SENSOR_3950_DPI_6000\t0x7B\n", "");
    QTest::newRow("6000 missing, 12000") << no6000 << 12000 << -1 << 0;
}

void TestSensorHeader::damagedTable()
{
    QFETCH(QByteArray, header);
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, flags);

    useSensor(QStringLiteral("3950"), QStringLiteral("100,3200,50,3300,12800,100,22"));
    const SensorHeaderContents contents = read(header, false);
    SensorDefineNames = contents.names;
    SensorDefineValues = contents.values;
    const DpiLevelBytes bytes = EncodeDpi(dpi, 0);
    // -1 stands for no code, so coded and code are checked in one comparison; the flags matter
    // only when something is sent.
    QCOMPARE(bytes.coded ? bytes.code : -1, code);
    if (bytes.coded)
        QCOMPARE(bytes.flags, flags);
}

namespace {

// What the reader makes of each line on its own, the feature texts carried from line to line.
SensorHeaderContents readLineByLine(const QByteArray& bytes, bool strict)
{
    // Accumulates the per-line results in file order, as one read of the whole file would report
    // them.
    SensorHeaderContents whole;
    int number = 0;
    for (int at = 0; at < bytes.size();) {
        // next is one past the '\n', or the end of the data for a last line without one, so each
        // piece keeps the line end it has in the whole file.
        const int next = bytes.indexOf('\n', at) < 0 ? bytes.size() : bytes.indexOf('\n', at) + 1;
        QByteArray line = bytes.mid(at, next - at);
        at = next;
        ++number;
        QBuffer buffer(&line);
        buffer.open(QIODevice::ReadOnly);
        SensorHeaderContents one;
        // Each line starts from the feature texts the earlier lines left, so a later key replaces
        // an earlier one as it does in a single read.
        one.features = whole.features;
        ReadSensorHeader(&buffer, strict, &one);
        whole.names += one.names;
        whole.values += one.values;
        whole.features = one.features;
        // A piece holds one line, so its own damagedLine is 0 or 1; whole keeps the number of the
        // first damaged piece.
        if (whole.damagedLine == 0 && one.damagedLine != 0)
            whole.damagedLine = number;
        // What a damaged line defines is no code.
        for (const int value : qAsConst(one.values)) {
            // -1 is not a line number, so a damaged line that still defines a real code makes the
            // comparison in mutatedFiles fail.
            if (one.damagedLine != 0 && value != -1)
                whole.damagedLine = -1;
        }
    }
    return whole;
}

} // namespace

// Random bytes and the shipped file with bytes changed, added or taken out: every line is judged on its own,
// so the file read whole gives what its lines give one by one, and a damaged line defines no code.
void TestSensorHeader::mutatedFiles()
{
    const QByteArray shipped =
        testfiles::read(QCoreApplication::applicationDirPath() + QStringLiteral("/driver_sensor.h"));
    // The bytes the reader's rules turn on: digits, hexadecimal letters, x and X, blanks, CR, LF,
    // slash, hash, underscore, S and D.
    const QByteArray alphabet("0123456789abcdefxX \t\r\n/#_SD");
    // A fixed seed, so a failing round repeats on every run.
    QRandomGenerator random(33);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        // Every fifth round is noise of up to 4095 bytes, about a quarter of them any byte value;
        // the other rounds are the shipped file with one to four edits.
        if (round % 5 == 0) {
            const int size = int(random.bounded(4096u));
            for (int i = 0; i < size; ++i)
                bytes.append(random.bounded(4u) == 0 ? char(random.bounded(256u))
                                                     : alphabet.at(int(random.bounded(uint(alphabet.size())))));
        } else {
            bytes = shipped;
            for (int change = 1 + int(random.bounded(4u)); change > 0; --change) {
                // The position is drawn from the current size, which earlier edits in this round
                // may have changed.
                const int at = int(random.bounded(uint(bytes.size())));
                const char byte = alphabet.at(int(random.bounded(uint(alphabet.size()))));
                switch (random.bounded(3u)) {
                case 0:
                    bytes[at] = byte;
                    break;
                case 1:
                    bytes.insert(at, byte);
                    break;
                default:
                    bytes.remove(at, 1);
                }
            }
        }
        // The whole read also goes through a QBuffer, so it sees the same bytes as the
        // line-by-line read, with no file in between.
        for (const bool strict : {false, true}) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            SensorHeaderContents contents;
            ReadSensorHeader(&buffer, strict, &contents);
            const SensorHeaderContents byLine = readLineByLine(bytes, strict);
            // Names and values stay paired however the file is damaged.
            QCOMPARE(contents.names.size(), contents.values.size());
            QCOMPARE(contents.names, byLine.names);
            QCOMPARE(contents.values, byLine.values);
            QCOMPARE(contents.features, byLine.features);
            QCOMPARE(contents.damagedLine, byLine.damagedLine);
        }
    }
}

void TestSensorHeader::longLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");       // the damaged line
    QTest::addColumn<int>("strictLine"); // the same under the rule that wants "//" on three-field lines
    const int n = 200000;
    const QByteArray name("#define SENSOR_3950_DPI_100\t");
    // A value of 200000 digits is no damage under either rule.
    QTest::newRow("a value of many digits") << name + QByteArray(n, '7') + "\n" << 0 << 0;
    QTest::newRow("slashes, then a CR inside") << name + "1" + QByteArray(n, '/') + "\rx\n" << 1 << 1;
    // Trailing blanks are damage only under the strict rule.
    QTest::newRow("blanks before the line end") << name + "1" + QByteArray(n, ' ') + "\n" << 0 << 1;
    // 20000 sound lines and a last "x": the damaged line is 20001, counted over the whole file.
    QTest::newRow("many short lines") << QByteArray("#define A\t1\n").repeated(n / 10) + "x\n"
                                      << n / 10 + 1 << n / 10 + 1;
}

// Lines at their extremes are read in one pass each.
void TestSensorHeader::longLines()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(int, strictLine);
    for (const bool strict : {false, true}) {
        // Read from memory, so lines of this size never go through a file.
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        SensorHeaderContents contents;
        ReadSensorHeader(&buffer, strict, &contents);
        QCOMPARE(contents.damagedLine, strict ? strictLine : line);
        QCOMPARE(contents.names.size(), contents.values.size());
    }
}

// Runs without a GUI application; the moc include gives the private slots their meta-object.
QTEST_GUILESS_MAIN(TestSensorHeader)
#include "tst_sensorheader.moc"
