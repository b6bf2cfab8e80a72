/*
 * These tests check the per-device cache file in the user folder's Device_Info folder. They cover
 * its name, built from two ids, and its layout: a 4-byte length prefix written big-endian by
 * QDataStream, followed by the raw image. A rewrite must replace the file whole rather than
 * truncate it in place. Any file that is not exactly one length-prefixed image must be refused
 * without touching the destination. A full disk must keep the previous cache, and a missing folder
 * must stay missing. init wipes the user folder before each test, so no test sees another's files.
 */
#include "device/DeviceImage.h"
#include "platform/UserFolder.h"
#include "support/FileSizeLimit.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <cstring>

namespace {
// Byte i is i * 7 + seed modulo 256, so images built from different seeds differ at every byte,
// and any misplaced or missing byte fails a comparison.
FlashDataMap patternImage(uint8_t seed)
{
    FlashDataMap image;
    auto* bytes = reinterpret_cast<uint8_t*>(&image);
    for (int i = 0; i < FlashDataMapSize; ++i)
        bytes[i] = uint8_t(i * 7 + seed);
    return image;
}

// A cache file with the given length prefix followed by body bytes.
void writeRawCache(const QString& name, quint32 prefix, const QByteArray& body)
{
    // QDataStream writes the prefix as four big-endian bytes, and the body follows it raw, so the
    // prefix and the body length can be made to disagree.
    QFile file(DeviceCachePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream stream(&file);
    stream << prefix;
    file.write(body);
}
} // namespace

class TestDeviceCache : public QObject
{
    Q_OBJECT

  private slots:
    void init()
    {
        // Removing the whole user folder and recreating only Device_Info leaves every test with no
        // cache files.
        QDir(platform::userFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(platform::userFolder() + "/Device_Info"));
    }

    void names_data()
    {
        QTest::addColumn<int>("cid");
        QTest::addColumn<int>("mid");
        QTest::addColumn<QString>("name");
        // Each id becomes two uppercase hex digits, zero-padded, so 0 gives 00.
        QTest::newRow("0A/03") << 0x0A << 0x03 << "Device_CID0A_MID03.bin";
        QTest::newRow("0/0") << 0 << 0 << "Device_CID00_MID00.bin";
        QTest::newRow("FF/AB") << 0xFF << 0xAB << "Device_CIDFF_MIDAB.bin";
    }
    void names()
    {
        QFETCH(int, cid);
        QFETCH(int, mid);
        QFETCH(QString, name);
        QCOMPARE(DeviceCacheFileName(uint8_t(cid), uint8_t(mid)), name);
    }

    void writeThenRead()
    {
        const FlashDataMap image = patternImage(3);
        WriteDeviceCache("Device_CID0A_MID03.bin", image);
        QFile file(platform::userFolder() + "/Device_Info/Device_CID0A_MID03.bin");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // 10432 is the 4-byte prefix plus the 10428-byte image. The prefix 0x000028BC is 10428,
        // big-endian.
        QCOMPARE(bytes.size(), 10432);
        QCOMPARE(bytes.left(4), QByteArray::fromHex("000028BC"));
        QCOMPARE(std::memcmp(bytes.constData() + 4, &image, sizeof(image)), 0);

        FlashDataMap read = {};
        QVERIFY(ReadDeviceCache("Device_CID0A_MID03.bin", &read));
        QCOMPARE(std::memcmp(&read, &image, sizeof(image)), 0);
    }

    void rewriteReplacesTheOldContent()
    {
        WriteDeviceCache("Device_CID0A_MID01.bin", patternImage(1));
        const FlashDataMap second = patternImage(2);
        WriteDeviceCache("Device_CID0A_MID01.bin", second);
        FlashDataMap read = {};
        QVERIFY(ReadDeviceCache("Device_CID0A_MID01.bin", &read));
        QCOMPARE(std::memcmp(&read, &second, sizeof(second)), 0);
        // The size staying at 10432 shows the second image replaced the first rather than being
        // appended to it.
        QCOMPARE(QFileInfo(DeviceCachePath("Device_CID0A_MID01.bin")).size(), 10432);
    }

    // A rewrite never truncates the file in place: one who opened the old file (a second instance, a
    // copy in progress) still reads the whole old image, and the new one appears whole.
    void rewriteReplacesTheFileWhole()
    {
        const FlashDataMap first = patternImage(1);
        WriteDeviceCache("Device_CID0A_MID04.bin", first);
        QFile old(DeviceCachePath("Device_CID0A_MID04.bin"));
        // The handle is opened before the rewrite. Reading it afterwards still yields the first
        // image whole, which holds only if the rewrite puts a new file in place instead of writing
        // into this one.
        QVERIFY(old.open(QIODevice::ReadOnly));

        const FlashDataMap second = patternImage(2);
        WriteDeviceCache("Device_CID0A_MID04.bin", second);
        const QByteArray oldBytes = old.readAll();
        QCOMPARE(oldBytes.size(), 10432);
        QCOMPARE(std::memcmp(oldBytes.constData() + 4, &first, sizeof(first)), 0);

        FlashDataMap read = {};
        QVERIFY(ReadDeviceCache("Device_CID0A_MID04.bin", &read));
        QCOMPARE(std::memcmp(&read, &second, sizeof(second)), 0);
        // No temporary file is left beside it.
        QCOMPARE(QDir(platform::userFolder() + "/Device_Info").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Device_CID0A_MID04.bin"});
    }

    // Only a file of exactly one length-prefixed image is a cache; anything else leaves the destination.
    void partialFiles_data()
    {
        QTest::addColumn<quint32>("prefix");
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<bool>("isCache");
        // Only this row has the prefix equal to the image size (10428) and a body of exactly that
        // length. Each other row breaks one of the two, such as the truncated body with the right
        // prefix, or the right body with prefix 10427.
        QTest::newRow("whole image") << quint32(10428) << 10428 << true;
        QTest::newRow("longer block") << quint32(12000) << 12000 << false;
        QTest::newRow("shorter block") << quint32(100) << 100 << false;
        QTest::newRow("truncated body") << quint32(10428) << 500 << false;
        QTest::newRow("one byte too many") << quint32(10428) << 10429 << false;
        QTest::newRow("right size, wrong prefix") << quint32(10427) << 10428 << false;
        QTest::newRow("empty block") << quint32(0) << 0 << false;
    }
    void partialFiles()
    {
        QFETCH(quint32, prefix);
        QFETCH(int, bodySize);
        QFETCH(bool, isCache);
        // A body of 0x5A bytes means an accepted read fills every byte with 0x5A. A refused one
        // must leave patternImage(9) intact, with not even a partial copy.
        QByteArray body(bodySize, char(0x5A));
        writeRawCache("Device_CID0A_MID02.bin", prefix, body);

        const FlashDataMap before = patternImage(9);
        FlashDataMap read = before;
        QCOMPARE(ReadDeviceCache("Device_CID0A_MID02.bin", &read), isCache);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&read);
        const auto* old = reinterpret_cast<const uint8_t*>(&before);
        for (int i = 0; i < FlashDataMapSize; ++i)
            QCOMPARE(int(bytes[i]), isCache ? 0x5A : int(old[i]));
    }

    // An empty file (what a full disk used to leave) would show an all-zero configuration.
    void emptyFileIsNoCache()
    {
        // A zero-length file has not even a prefix.
        QFile file(DeviceCachePath("Device_CID0A_MID03.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const FlashDataMap before = patternImage(4);
        FlashDataMap read = before;
        QVERIFY(!ReadDeviceCache("Device_CID0A_MID03.bin", &read));
        QCOMPARE(std::memcmp(&read, &before, sizeof(read)), 0);
    }

    // A disk that fills while the cache is rewritten keeps the previous cache byte for byte.
    void fullDiskKeepsTheOldCache()
    {
        QVERIFY(WriteDeviceCache("Device_CID0A_MID05.bin", patternImage(2)));
        QFile old(DeviceCachePath("Device_CID0A_MID05.bin"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray before = old.readAll();
        old.close();
        QCOMPARE(before.size(), 10432);
        {
            // Inside this block the rewrite must report failure. Afterwards the file must hold
            // exactly the bytes read before, and no other file may remain beside it.
            FileSizeLimit full(1000);
            QVERIFY(full.active());
            QVERIFY(!WriteDeviceCache("Device_CID0A_MID05.bin", patternImage(3)));
        }
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), before);
        QCOMPARE(QDir(platform::userFolder() + "/Device_Info").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Device_CID0A_MID05.bin"});
    }

    void missingFileLeavesTheDestination()
    {
        const FlashDataMap before = patternImage(5);
        FlashDataMap read = before;
        // After init no file of this name exists.
        QVERIFY(!ReadDeviceCache("Device_CID0A_MID07.bin", &read));
        QCOMPARE(std::memcmp(&read, &before, sizeof(read)), 0);
    }

    void noFolderWritesNothing()
    {
        // With Device_Info removed, the write must not recreate it.
        QDir(platform::userFolder() + "/Device_Info").removeRecursively();
        WriteDeviceCache("Device_CID0A_MID03.bin", patternImage(6));
        QVERIFY(!QFileInfo::exists(platform::userFolder() + "/Device_Info"));
    }
};

// None of these tests needs a widget, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDeviceCache)
#include "tst_devicecache.moc"
