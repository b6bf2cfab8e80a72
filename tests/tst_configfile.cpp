/*
 * Tests the exported configuration file format and its checks, with no window and no device
 * involved. EncodeConfigFile and WriteConfigFile build three blocks, each after its length: a tag,
 * the sensor name block, and the raw FlashDataMap bytes. DecodeConfigFile and ReadConfigFile check
 * such bytes against a model's sensor name and DPI level limit. The data rows expect verdict 0 for
 * an accepted file, 1 for a bad tag or bad framing, and 2 for a wrong sensor or a bad level count.
 * layout and readFile share the temporary folder, so initTestCase must find it valid first.
 */
#include "device/ConfigFile.h"
#include "support/ConfigFileBytes.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>

namespace {

// Copies the struct's raw object bytes, all sizeof(image) of them, so images can be compared byte
// for byte and used as the expected image block.
QByteArray bytesOf(const FlashDataMap& image)
{
    return QByteArray(reinterpret_cast<const char*>(&image), int(sizeof(image)));
}

// An image that tells its bytes apart, with four DPI levels.
FlashDataMap sampleImage(uint8_t levels = 4)
{
    FlashDataMap image{};
    // Gives each byte the value i*7+3 modulo 256, so neighbouring bytes always differ and a
    // shifted or truncated copy cannot match. For example byte 0 is 3, byte 1 is 10, and byte 37
    // is 262, which wraps to 6.
    auto* bytes = reinterpret_cast<unsigned char*>(&image);
    for (size_t i = 0; i < sizeof(image); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    // The pattern is overwritten here so the decoder's level check sees the count a row asks for.
    image.dpiLevelCount = levels;
    return image;
}

} // namespace

// The exported configuration file alone: bytes in, verdict and image out, no window and no device.
class TestConfigFile : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void layout();
    void sensorNameBlock_data();
    void sensorNameBlock();
    void decode_data();
    void decode();
    void readFile_data();
    void readFile();

  private:
    // Holds the files written by layout and readFile; they are removed when the test object goes.
    QTemporaryDir m_dir;
};

void TestConfigFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Three blocks of 12, 12 and 10,428 bytes, each after its big-endian length; the writer's file is the same.
void TestConfigFile::layout()
{
    const FlashDataMap image = sampleImage();
    const QByteArray bytes = EncodeConfigFile(QStringLiteral("3395"), image);
    QCOMPARE(bytes.size(), ConfigFileSize);
    // 4+12 for the tag, 4+12 for the sensor, and 4+10,428 for the image give 10,464.
    QCOMPARE(bytes.size(), 10464);
    QCOMPARE(bytes.mid(0, 4), QByteArray::fromHex("0000000C"));
    QCOMPARE(bytes.mid(4, 12), configbytes::padded("Brisq"));
    QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("0000000C"));
    QCOMPARE(bytes.mid(20, 12), configbytes::padded("3395"));
    // 0x28BC is 10,428, the size of FlashDataMap.
    QCOMPARE(bytes.mid(32, 4), QByteArray::fromHex("000028BC"));
    QCOMPARE(bytes.mid(36), bytesOf(image));
    // configbytes::blocks frames bytes independently of the encoder, so the decode rows can build
    // broken variants with the same helper.
    QCOMPARE(bytes, configbytes::blocks(configbytes::padded("Brisq"), configbytes::padded("3395"), bytesOf(image)));

    const QString path = m_dir.filePath(QStringLiteral("layout.bin"));
    QVERIFY(WriteConfigFile(path, QStringLiteral("3395"), image));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void TestConfigFile::sensorNameBlock_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");
    QTest::newRow("4 bytes") << "3395"
                             << "3395";
    QTest::newRow("12 bytes") << "ABCDEFGHIJKL"
                              << "ABCDEFGHIJKL";
    QTest::newRow("13 bytes") << "ABCDEFGHIJKLM"
                              << "ABCDEFGHIJKL";
    // "中" takes three UTF-8 bytes, so this name is 13 bytes long. Cutting at 12 would split the
    // character, and the expected text drops it whole, which leaves 10 bytes.
    QTest::newRow("cut inside a character") << QStringLiteral("ABCDEFGHIJ中") << "ABCDEFGHIJ";
}

// The writer stores the name so; the reader compares with the same block of the model's name.
void TestConfigFile::sensorNameBlock()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);
    const QByteArray block = SensorNameBlock(name);
    QCOMPARE(block.size(), 12);
    // A name that fills all 12 bytes has no zero, so end is -1 and the whole block is taken as the
    // text.
    const int end = block.indexOf('\0');
    QCOMPARE(QString::fromUtf8(end < 0 ? block : block.left(end)), kept);
    // Re-encoding the kept text gives the same block, so a reader comparing blocks sees a match
    // with the model's name even after a cut.
    QCOMPARE(SensorNameBlock(QString::fromUtf8(end < 0 ? block : block.left(end))), block);
}

void TestConfigFile::decode_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("sensor"); // the connected model's
    QTest::addColumn<int>("maxLevels");
    QTest::addColumn<int>("verdict");

    // Four levels, within the limit of 8 used by most rows.
    const QByteArray good = bytesOf(sampleImage());
    const QByteArray brisq = configbytes::padded("Brisq");
    const QByteArray sensor = configbytes::padded("3395");
    const QString model = QStringLiteral("3395");
    QByteArray tagTail = brisq;
    // Byte 7 lies after the five letters of the tag; this row expects the file to be accepted
    // anyway.
    tagTail[7] = 'x';

    QTest::newRow("exported file") << configbytes::blocks(brisq, sensor, good) << model << 8 << 0;
    QTest::newRow("anything after the zero bytes") << configbytes::blocks(tagTail, sensor, good) << model << 8 << 0;
    QTest::newRow("the model's most DPI levels")
        << configbytes::blocks(brisq, sensor, bytesOf(sampleImage(8))) << model << 8 << 0;
    // Nine levels against a limit of 8 gives verdict 2, while eight levels in the row before are
    // accepted.
    QTest::newRow("one DPI level too many")
        << configbytes::blocks(brisq, sensor, bytesOf(sampleImage(9))) << model << 8 << 2;
    // A limit of 0 refuses the file; it does not mean "no limit".
    QTest::newRow("model without a level limit") << configbytes::blocks(brisq, sensor, good) << model << 0 << 2;
    QTest::newRow("tag in other case") << configbytes::blocks(configbytes::padded("brisq"), sensor, good) << model << 8
                                       << 1;
    // Both the tag and the sensor are wrong, yet the verdict is 1, so the tag is checked first.
    QTest::newRow("wrong tag before wrong sensor")
        << configbytes::blocks(configbytes::padded("Brisk"), configbytes::padded("3950"), good) << model << 8 << 1;
    // "Bris" is refused, so the tag must match in full, not as a prefix.
    QTest::newRow("tag without its last letter")
        << configbytes::blocks(configbytes::padded("Bris"), sensor, good) << model << 8 << 1;
    QTest::newRow("another sensor") << configbytes::blocks(brisq, configbytes::padded("3950"), good) << model << 8 << 2;
    QTest::newRow("sensor name of twelve bytes without a zero")
        << configbytes::blocks(brisq, QByteArray("3395ABCDEFGH"), good) << model << 8 << 2;
    QTest::newRow("sensor name with a longer prefix")
        << configbytes::blocks(brisq, configbytes::padded("33950"), good) << model << 8 << 2;
    // The model's 13-byte name is cut to the same 12 bytes as the file's block, so the file is
    // accepted.
    QTest::newRow("model name longer than its block")
        << configbytes::blocks(brisq, QByteArray("ABCDEFGHIJKL"), good) << QStringLiteral("ABCDEFGHIJKLM") << 8 << 0;
    // An image block of any size but sizeof(FlashDataMap) is refused, whether it is shorter,
    // longer or missing.
    QTest::newRow("image one byte short")
        << configbytes::blocks(brisq, sensor, good.left(good.size() - 1)) << model << 8 << 1;
    QTest::newRow("short image block") << configbytes::blocks(brisq, sensor, good.left(10000)) << model << 8 << 1;
    QTest::newRow("image one byte long") << configbytes::blocks(brisq, sensor, good + '\0') << model << 8 << 1;
    QTest::newRow("no image block") << configbytes::blocks(brisq, sensor, good).left(32) << model << 8 << 1;
    QTest::newRow("cut file") << configbytes::blocks(brisq, sensor, good).left(5000) << model << 8 << 1;
    QTest::newRow("image cut in the middle")
        << configbytes::blocks(brisq, sensor, good).left(36 + 5000) << model << 8 << 1;
    QTest::newRow("bytes after the image") << configbytes::blocks(brisq, sensor, good) + "x" << model << 8 << 1;
    QTest::newRow("empty file") << QByteArray("") << model << 8 << 1;
    QByteArray hugeBlock = configbytes::blocks(brisq, sensor, good);
    // Offset 32 is the image length. 0x80000000 declares 2,147,483,648 bytes in a file of only
    // 10,464, and the row expects verdict 1.
    hugeBlock.replace(32, 4, QByteArray::fromHex("80000000"));
    QTest::newRow("image block declaring 2 GiB") << hugeBlock << model << 8 << 1;
    QByteArray hugeTag = configbytes::blocks(brisq, sensor, good);
    hugeTag.replace(0, 4, QByteArray::fromHex("FFFFFFF0"));
    QTest::newRow("tag block declaring 4 GiB") << hugeTag << model << 8 << 1;
    // A 16-byte tag block shifts everything by 4; cutting to 10,464 keeps the total size of a real
    // export, so only the framing is wrong.
    QTest::newRow("tag block of another size")
        << configbytes::blocks(brisq + QByteArray(4, '\0'), sensor, good).left(10464) << model << 8 << 1;
}

// Each kind of file: the verdict, the image handed back when it is accepted, nothing touched otherwise.
void TestConfigFile::decode()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, sensor);
    QFETCH(int, maxLevels);
    QFETCH(int, verdict);

    FlashDataMap out{};
    // The 0x5A fill makes any write by a refused decode visible in the comparison below.
    std::memset(&out, 0x5A, sizeof(out));
    const QByteArray untouched = bytesOf(out);
    QCOMPARE(int(DecodeConfigFile(file, {sensor, maxLevels}, &out)), verdict);
    // An accepted file's image is the bytes after the 36-byte header; a refused one leaves out as
    // filled.
    QCOMPARE(bytesOf(out), verdict == 0 ? file.mid(36) : untouched);
}

void TestConfigFile::readFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("verdict");
    QTest::newRow("exported file") << "export" << 0;
    QTest::newRow("no such file") << "missing" << 1;
    QTest::newRow("a folder") << "folder" << 1;
    QTest::newRow("a named pipe nobody writes") << "pipe" << 1;
    QTest::newRow("an export followed by 64 MiB") << "oversized" << 1;
}

// The file around the bytes: only a regular file of at most an export's size is read.
void TestConfigFile::readFile()
{
    QFETCH(QString, kind);
    QFETCH(int, verdict);

    const FlashDataMap image = sampleImage();
    // Each row uses a path named after its kind; "missing" creates nothing there.
    const QString path = m_dir.filePath(kind);
    // The oversized file starts as a valid export, so only its size can cause the refusal.
    if (kind == QLatin1String("export") || kind == QLatin1String("oversized"))
        QVERIFY(WriteConfigFile(path, QStringLiteral("3395"), image));
    if (kind == QLatin1String("oversized")) {
        QFile file(path);
        QVERIFY(file.resize(qint64(64) * 1024 * 1024)); // sparse: no disk space taken
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(m_dir.path()).mkdir(kind));
    } else if (kind == QLatin1String("pipe")) {
        // Nothing opens the pipe for writing, so a blocking read would wait forever; the row
        // expects verdict 1 and needs the test to finish.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }

    FlashDataMap out{};
    QCOMPARE(int(ReadConfigFile(path, {QStringLiteral("3395"), 8}, &out)), verdict);
    // out is only compared on acceptance, since a refused read gives no image to check.
    if (verdict == 0)
        QCOMPARE(bytesOf(out), bytesOf(image));
}

// Runs with a QCoreApplication, because no widget is created here.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
