/*
 * Tests how firmware images are found and described: header parsing, version text, receiver rate
 * classes, and the folder searches that fill the update and repair image lists. makeImage builds
 * synthetic image files in memory, and the lookup cases write them into a fresh temporary folder
 * before calling FindFirmwareImageIn, HasFirmwareImageIn and FindRepairImageIn. The selected bytes
 * are then read back through UpdateImageList and RepairImageList. Those lists keep their contents
 * between calls, so several tests check which calls replace, clear or leave them alone.
 * shippedImages reads the installed ConfigIni and image folder, and sets the current device before
 * asking IsFirmwareUpdateAvailable.
 */
#include "app/ConfigIni.h"
#include "device/DeviceAllInfo.h"
#include "device/FirmwareImages.h"
#include "support/FileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {
// Image name written into every synthetic header and asked for by the lookups, so only a name
// mismatch row fails on the name.
const QString MouseName = QStringLiteral("ARV-TEST-MOUSE");

// A firmware image file: the 728-byte header followed by some body bytes.
QByteArray makeImage(uint32_t version, uint8_t kind, uint8_t cid, uint8_t mid, const QByteArray& name, int body = 64)
{
    // Zero-filled, so header bytes that are never set stay zero and a name shorter than 64 bytes
    // ends with a zero inside its field.
    QByteArray image(FirmwareHeaderSize + body, '\0');
    // The version goes in little-endian at bytes 16..19; 0x0105 becomes 05 01 00 00.
    for (int i = 0; i < 4; ++i)
        image[16 + i] = char((version >> (8 * i)) & 0xFF);
    image[20] = char(kind);
    image[21] = char(cid);
    image[22] = char(mid);
    // At most 64 bytes are copied, so a 64-byte name fills the field and has no zero inside it.
    std::memcpy(image.data() + 87, name.constData(), size_t(qMin(name.size(), 64)));
    // The body after the header gets a fixed pattern, so comparing whole files checks more than
    // the header.
    for (int i = FirmwareHeaderSize; i < image.size(); ++i)
        image[i] = char(i * 7);
    return image;
}

// One file of a case: "file name|version|kind|cid|mid|image name"; the version 0 with kind 0 marks a
// file too short to hold a header.
QByteArray imageFromSpec(const QStringList& fields)
{
    // The version field is read as hex: "105" gives 0x0105 and "10A" gives 0x010A.
    const uint32_t version = fields.at(1).toUInt(nullptr, 16);
    const int kind = fields.at(2).toInt();
    // A spec with version 0 and kind 0 gives 100 bytes of 'x', too short for ParseFirmwareHeader,
    // whatever the other fields say.
    if (version == 0 && kind == 0)
        return QByteArray(100, 'x');
    // The customer id is read as hex ("0A" is 10) and the model id as decimal; the sixth field is
    // the image name.
    return makeImage(version, uint8_t(kind), uint8_t(fields.at(3).toInt(nullptr, 16)), uint8_t(fields.at(4).toInt()),
                     fields.at(5).toLocal8Bit());
}

} // namespace

class TestFirmwareLookup : public QObject
{
    Q_OBJECT

  private slots:
    void versionText_data();
    void versionText();
    void receiverClass_data();
    void receiverClass();
    void headerName();
    void lookup_data();
    void lookup();
    void missingFolder();
    void hasLeavesListAlone();
    void unreadableFileSkipped();
    void shippedImages_data();
    void shippedImages();
    void noReceiverClassReadsNothing();
};

// VersionText prints the bits above the low byte in decimal and the low byte as two hex digits:
// 0x010A gives "v1.0A", and 0x01234500 gives major 0x012345 = 74565 and minor "00".
void TestFirmwareLookup::versionText_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.05") << 0x0105u << "v1.05";
    QTest::newRow("hex minor") << 0x010Au << "v1.0A";
    QTest::newRow("2.12") << 0x0212u << "v2.12";
    QTest::newRow("2.0A") << 0x020Au << "v2.0A";
    QTest::newRow("wide major") << 0x01234500u << "v74565.00";
}

void TestFirmwareLookup::versionText()
{
    QFETCH(uint, version);
    QFETCH(QString, text);
    QCOMPARE(VersionText(version), text);
}

// ReceiverClassOf maps type codes to rate classes: 0 to 1, 4 to 2, 1 to 4 and 5 to 8, while 2
// (cabled) and 3 give 0, no class.
void TestFirmwareLookup::receiverClass_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rateClass");
    QTest::newRow("1K") << 0 << 1;
    QTest::newRow("2K") << 4 << 2;
    QTest::newRow("4K") << 1 << 4;
    QTest::newRow("8K") << 5 << 8;
    QTest::newRow("cabled") << 2 << 0;
    QTest::newRow("other") << 3 << 0;
}

void TestFirmwareLookup::receiverClass()
{
    QFETCH(int, type);
    QFETCH(int, rateClass);
    QCOMPARE(ReceiverClassOf(type), rateClass);
}

void TestFirmwareLookup::headerName()
{
    FirmwareImageHeader header;
    // A buffer one byte shorter than the header is rejected.
    QVERIFY(!ParseFirmwareHeader(QByteArray(FirmwareHeaderSize - 1, '\0'), &header));

    // Each field is read back from the offset makeImage wrote it to.
    QVERIFY(ParseFirmwareHeader(makeImage(0x0203, 211, 0x0A, 2, "ARV-M2-RX8K"), &header));
    QCOMPARE(header.version, 0x0203u);
    QCOMPARE(int(header.kind), 211);
    QCOMPARE(int(header.cid), 0x0A);
    QCOMPARE(int(header.mid), 2);
    QCOMPARE(header.name, QStringLiteral("ARV-M2-RX8K"));

    // A name that fills all 64 bytes ends there, not in the bytes after the field.
    const QByteArray longName(64, 'N');
    QByteArray image = makeImage(0x0101, 210, 1, 1, longName);
    // The byte just after the field is non-zero, so only the 64-byte field length can end the name
    // here.
    image[87 + 64] = 'X';
    QVERIFY(ParseFirmwareHeader(image, &header));
    QCOMPARE(header.name, QString::fromLatin1(longName));
}

// Each row gives the file specs, the device's version text, the requested name, cid and mid (kind
// is 210 in every call), and then the expected Find result, the selected file and the Has result.
// The rows show the rule: the selected image is the last matching file, in name order that ignores
// case, whose version differs from the device's. An empty device version takes every match, but
// Has reports false.
void TestFirmwareLookup::lookup_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("deviceVersion");
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<int>("cid");
    QTest::addColumn<int>("mid");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("has");

    const QString m = MouseName;
    QTest::newRow("same version") << QStringList{"a.bin|105|210|0A|1|" + m} << "v1.05" << m << 10 << 1 << false
                                  << QString() << false;
    QTest::newRow("newer minor") << QStringList{"a.bin|106|210|0A|1|" + m} << "v1.05" << m << 10 << 1 << true << "a.bin"
                                 << true;
    QTest::newRow("older image differs too")
        << QStringList{"a.bin|104|210|0A|1|" + m} << "v1.05" << m << 10 << 1 << true << "a.bin" << true;
    QTest::newRow("empty version takes every match, last wins")
        << QStringList{"a.bin|101|210|0A|1|" + m, "b.bin|102|210|0A|1|" + m} << "" << m << 10 << 1 << true << "b.bin"
        << false;
    QTest::newRow("own version skipped, newer selected")
        << QStringList{"a.bin|105|210|0A|1|" + m, "b.bin|107|210|0A|1|" + m} << "v1.05" << m << 10 << 1 << true
        << "b.bin" << true;
    QTest::newRow("hex minors compare as numbers")
        << QStringList{"a.bin|10A|210|0A|1|" + m} << "v1.0B" << m << 10 << 1 << true << "a.bin" << true;
    QTest::newRow("1.0C offered to 1.0A")
        << QStringList{"a.bin|10C|210|0A|1|" + m} << "v1.0A" << m << 10 << 1 << true << "a.bin" << true;
    QTest::newRow("equal version skipped, the search goes on")
        << QStringList{"a.bin|106|210|0A|1|" + m, "b.bin|10B|210|0A|1|" + m, "c.bin|107|210|0A|1|" + m} << "v1.0B" << m
        << 10 << 1 << true << "c.bin" << true;
    // "v1.5" reads its minor as 0x05, so it equals image 0x0105 and nothing is offered.
    QTest::newRow("1.5 equals 1.05") << QStringList{"a.bin|105|210|0A|1|" + m} << "v1.5" << m << 10 << 1 << false
                                     << QString() << false;
    // Minor 0x10 and minor 0x01 differ, so "v1.1" is offered the 0x0110 image.
    QTest::newRow("1.10 differs from 1.1")
        << QStringList{"a.bin|110|210|0A|1|" + m} << "v1.1" << m << 10 << 1 << true << "a.bin" << true;
    QTest::newRow("device text of another form takes the image")
        << QStringList{"a.bin|105|210|0A|1|" + m} << "beta" << m << 10 << 1 << true << "a.bin" << true;
    QTest::newRow("name differs in case")
        << QStringList{"a.bin|106|210|0A|1|" + m} << "v1.05" << m.toLower() << 10 << 1 << false << QString() << false;
    QTest::newRow("kind differs") << QStringList{"a.bin|106|211|0A|1|" + m} << "v1.05" << m << 10 << 1 << false
                                  << QString() << false;
    QTest::newRow("model differs") << QStringList{"a.bin|106|210|0A|2|" + m} << "v1.05" << m << 10 << 1 << false
                                   << QString() << false;
    QTest::newRow("customer differs") << QStringList{"a.bin|106|210|0B|1|" + m} << "v1.05" << m << 10 << 1 << false
                                      << QString() << false;
    // The asked cid 0x134 matches the image byte 0x34 because only its low byte is compared.
    QTest::newRow("only the low byte of the customer id")
        << QStringList{"a.bin|106|210|34|1|" + m} << "v1.05" << m << 0x134 << 1 << true << "a.bin" << true;
    QTest::newRow("short file skipped") << QStringList{"a.bin|0|0|0|0|", "b.bin|106|210|0A|1|" + m} << "v1.05" << m
                                        << 10 << 1 << true << "b.bin" << true;
    QTest::newRow("upper-case extension")
        << QStringList{"C.BIN|106|210|0A|1|" + m} << "v1.05" << m << 10 << 1 << true << "C.BIN" << true;
    QTest::newRow("other extension ignored")
        << QStringList{"a.img|106|210|0A|1|" + m} << "v1.05" << m << 10 << 1 << false << QString() << false;
    QTest::newRow("name order ignores case") << QStringList{"a.bin|101|210|0A|1|" + m, "B.bin|102|210|0A|1|" + m} << ""
                                             << m << 10 << 1 << true << "B.bin" << false;
    QTest::newRow("hidden file ignored") << QStringList{".a.bin|106|210|0A|1|" + m} << "v1.05" << m << 10 << 1 << false
                                         << QString() << false;
}

void TestFirmwareLookup::lookup()
{
    QFETCH(QStringList, files);
    QFETCH(QString, deviceVersion);
    QFETCH(QString, imageName);
    QFETCH(int, cid);
    QFETCH(int, mid);
    QFETCH(bool, found);
    QFETCH(QString, selected);
    QFETCH(bool, has);

    // Each row gets an empty folder of its own, so files from earlier rows never take part.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // File name to written bytes, used to check that the list holds exactly the selected file's
    // contents.
    QMap<QString, QByteArray> contents;
    for (const QString& spec : files) {
        const QStringList fields = spec.split(QLatin1Char('|'));
        const QByteArray bytes = imageFromSpec(fields);
        QVERIFY(testfiles::write(dir.filePath(fields.at(0)), bytes));
        contents.insert(fields.at(0), bytes);
    }
    // A folder whose name looks like an image is not a file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("z.bin")));

    // Kind 210 is used for every row; the "kind differs" row writes 211 to show the kind must
    // match.
    QCOMPARE(FindFirmwareImageIn(dir.path(), 210, deviceVersion, imageName, cid, uint8_t(mid)), found);
    // The update list holds the selected image only, and it is empty when nothing matched.
    const QList<QByteArray> list = UpdateImageList();
    if (selected.isEmpty()) {
        QVERIFY(list.isEmpty());
    } else {
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first(), contents.value(selected));
    }
    // HasFirmwareImageIn answers from the same folder but, per the rows, reports false for an
    // empty device version even when Find matched.
    QCOMPARE(HasFirmwareImageIn(dir.path(), 210, deviceVersion, imageName, cid, uint8_t(mid)), has);

    // The repair's lookup follows the same rules into its own list and leaves the update's alone.
    QCOMPARE(FindRepairImageIn(dir.path(), 210, deviceVersion, imageName, cid, uint8_t(mid)), found);
    const QList<QByteArray> repairList = RepairImageList();
    if (selected.isEmpty()) {
        QVERIFY(repairList.isEmpty());
    } else {
        QCOMPARE(repairList.size(), 1);
        QCOMPARE(repairList.first(), contents.value(selected));
    }
    // The repair lookup must not have changed the update list taken before it.
    QCOMPARE(UpdateImageList(), list);
}

// A failed lookup empties the update list, even though an earlier successful lookup had filled it.
void TestFirmwareLookup::missingFolder()
{
    QTemporaryDir dir;
    QVERIFY(
        testfiles::write(dir.filePath(QStringLiteral("a.bin")), makeImage(0x0106, 210, 10, 1, MouseName.toLatin1())));
    // This first lookup fills the list, so the later isEmpty check shows the failed lookup cleared
    // it.
    QVERIFY(FindFirmwareImageIn(dir.path(), 210, QStringLiteral("v1.05"), MouseName, 10, 1));
    QCOMPARE(UpdateImageList().size(), 1);

    const QString missing = dir.filePath(QStringLiteral("nothing-here"));
    QVERIFY(!FindFirmwareImageIn(missing, 210, QStringLiteral("v1.05"), MouseName, 10, 1));
    QVERIFY(UpdateImageList().isEmpty());
    QVERIFY(!HasFirmwareImageIn(missing, 210, QStringLiteral("v1.05"), MouseName, 10, 1));
}

// HasFirmwareImageIn only answers whether a match exists; the list still holds the image Find
// chose before b.bin was added.
void TestFirmwareLookup::hasLeavesListAlone()
{
    QTemporaryDir dir;
    const QByteArray first = makeImage(0x0106, 210, 10, 1, MouseName.toLatin1());
    QVERIFY(testfiles::write(dir.filePath(QStringLiteral("a.bin")), first));
    QVERIFY(FindFirmwareImageIn(dir.path(), 210, QStringLiteral("v1.05"), MouseName, 10, 1));

    QVERIFY(
        testfiles::write(dir.filePath(QStringLiteral("b.bin")), makeImage(0x0107, 210, 10, 1, MouseName.toLatin1())));
    QVERIFY(HasFirmwareImageIn(dir.path(), 210, QStringLiteral("v1.05"), MouseName, 10, 1));
    QCOMPARE(UpdateImageList(), QList<QByteArray>{first});
}

void TestFirmwareLookup::unreadableFileSkipped()
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("a.bin"));
    QVERIFY(testfiles::write(locked, makeImage(0x0107, 210, 10, 1, MouseName.toLatin1())));
    const QByteArray readable = makeImage(0x0106, 210, 10, 1, MouseName.toLatin1());
    QVERIFY(testfiles::write(dir.filePath(QStringLiteral("b.bin")), readable));
    // Takes every permission from a.bin so that opening it for reading fails.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile probe(locked);
    // A user who can still read the file (such as root) cannot test this path, so the test is
    // skipped.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user can read a file without read permission");

    // The file after the unreadable one is still found, by every lookup.
    QVERIFY(FindFirmwareImageIn(dir.path(), 210, QStringLiteral("v1.05"), MouseName, 10, 1));
    QCOMPARE(UpdateImageList(), QList<QByteArray>{readable});
    QVERIFY(HasFirmwareImageIn(dir.path(), 210, QStringLiteral("v1.05"), MouseName, 10, 1));
    // An empty device version takes every readable match; a.bin is unreadable, so only b.bin is
    // listed.
    QVERIFY(FindRepairImageIn(dir.path(), 210, QString(), MouseName, 10, 1));
    QCOMPARE(RepairImageList(), QList<QByteArray>{readable});
}

// Three drive groups times five image kinds; key names the ConfigIni entry in that drive's group
// that holds the image name, and rate class 0 stands for the mouse image.
void TestFirmwareLookup::shippedImages_data()
{
    QTest::addColumn<int>("driveIndex");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rateClass");
    QTest::addColumn<QString>("key");
    for (int drive = 0; drive < 3; ++drive) {
        const QString model = QStringLiteral("model %1 ").arg(drive + 1);
        QTest::newRow(qPrintable(model + "mouse")) << drive << 210 << 0 << "MM";
        QTest::newRow(qPrintable(model + "1K")) << drive << 211 << 1 << "DM";
        QTest::newRow(qPrintable(model + "2K")) << drive << 211 << 2 << "D2M";
        QTest::newRow(qPrintable(model + "4K")) << drive << 211 << 4 << "D4M";
        QTest::newRow(qPrintable(model + "8K")) << drive << 211 << 8 << "D8M";
    }
}

void TestFirmwareLookup::shippedImages()
{
    QFETCH(int, driveIndex);
    QFETCH(int, kind);
    QFETCH(int, rateClass);
    QFETCH(QString, key);

    // The version of the shipped image named for this model and kind, read from its header.
    ConfigIni* config = ConfigIni::Instance();
    // Config groups are numbered from 1 ("Drive1") while driveIndex counts from 0.
    const QString group = QStringLiteral("Drive%1").arg(driveIndex + 1);
    const QString name = config->GetValue(group, key);
    // The customer id is shared by all drives; mid is read from each drive's own group.
    const int cid = config->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt();
    const int mid = config->GetValue(group, QStringLiteral("MID")).toInt();
    QVERIFY(!name.isEmpty());
    uint32_t shipped = 0;
    // Scans the installed image folder the same way the lookup does, and keeps the version of the
    // last file whose header matches.
    const QFileInfoList files = QDir(FirmwareImageFolder()).entryInfoList({QStringLiteral("*.bin")}, QDir::Files);
    for (const QFileInfo& info : files) {
        QFile file(info.absoluteFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        FirmwareImageHeader header;
        // Only the low byte of the configured cid is compared, as the lookup does.
        if (ParseFirmwareHeader(file.readAll(), &header) && header.kind == kind && header.name == name &&
            header.mid == mid && header.cid == (cid & 0xFF))
            shipped = header.version;
    }
    QVERIFY2(shipped != 0, qPrintable("no shipped image named " + name));

    // IsFirmwareUpdateAvailable reads the drive group of the current device, so the device must be
    // set first.
    DeviceAllInfo device;
    device.driveIndex = driveIndex;
    SetCurrentDevice(device);

    // Reset to 0 so the next comparison shows that IsFirmwareUpdateAvailable stored the configured
    // cid.
    UpdateCid = 0;
    // A device already on the shipped version is offered nothing; one version below it is offered
    // the image, and an empty version gets nothing.
    QVERIFY(!IsFirmwareUpdateAvailable(kind, VersionText(shipped), rateClass));
    QCOMPARE(int(UpdateCid), cid);
    QVERIFY(IsFirmwareUpdateAvailable(kind, VersionText(shipped - 1), rateClass));
    QVERIFY(!IsFirmwareUpdateAvailable(kind, QString(), rateClass));

    // FindFirmwareImage over the shipped folder selects that very file for an older device.
    QVERIFY(FindFirmwareImage(uint8_t(kind), VersionText(shipped - 1), name, cid, uint8_t(mid)));
    FirmwareImageHeader selected;
    // value(0) yields an empty array if the list is empty, and parsing that fails the check.
    QVERIFY(ParseFirmwareHeader(UpdateImageList().value(0), &selected));
    QCOMPARE(selected.version, shipped);
    QCOMPARE(selected.name, name);
}

// Rate classes 0 and 3 have no receiver class, so even v0.01 gets no update; class 8 on drive 1
// has a shipped image and is offered one.
void TestFirmwareLookup::noReceiverClassReadsNothing()
{
    DeviceAllInfo device;
    device.driveIndex = 0;
    SetCurrentDevice(device);
    // Whatever the version, a receiver without a class has no image to compare with.
    QVERIFY(!IsFirmwareUpdateAvailable(211, QStringLiteral("v0.01"), 0));
    QVERIFY(!IsFirmwareUpdateAvailable(211, QStringLiteral("v0.01"), 3));
    QVERIFY(IsFirmwareUpdateAvailable(211, QStringLiteral("v0.01"), 8));
}

QTEST_GUILESS_MAIN(TestFirmwareLookup)
#include "tst_firmwarelookup.moc"
