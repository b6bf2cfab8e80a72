// The firmware image header: its one reader, a declared length at the top of its range, and the
// program's lookup over files of any size.

#include "device/FirmwareImages.h"
#include "platform/hidusb/FirmwareHeader.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/SimBus.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// Builds a zeroed buffer of size bytes that starts with the FWIM tag and has each header field
// written at its offset, so size must reach past the 8-byte name at NameOffset.
QByteArray image(uint8_t kind, uint8_t mid, uint16_t version, uint32_t declaredLength, int size)
{
    QByteArray bytes(size, '\0');
    std::memcpy(bytes.data(), "FWIM", 4);
    // The declared length is stored low byte first, so 0x7FFFFFFF is written as FF FF FF 7F.
    for (int i = 0; i < 4; ++i)
        bytes[hidusb::FirmwareHeader::LengthOffset + i] = char((declaredLength >> (8 * i)) & 0xFF);
    // The version is also stored low byte first: 0x0105 is written as 05 then 01.
    bytes[hidusb::FirmwareHeader::VersionOffset] = char(version & 0xFF);
    bytes[hidusb::FirmwareHeader::VersionOffset + 1] = char(version >> 8);
    bytes[hidusb::FirmwareHeader::KindOffset] = char(kind);
    bytes[hidusb::FirmwareHeader::CidOffset] = char(hidusb::ids::Cid);
    bytes[hidusb::FirmwareHeader::MidOffset] = char(mid);
    std::memcpy(bytes.data() + hidusb::FirmwareHeader::NameOffset, "HDR-TEST", 8);
    return bytes;
}

// The upgrade callback and the test both touch the report list, so every access holds this mutex.
QMutex upgradeMutex;
QVector<QByteArray> upgradeReports;
void onUpgrade(const uint8_t* report)
{
    QMutexLocker lock(&upgradeMutex);
    // Only the first three bytes of each report are kept, which is enough for upgradeEnded.
    upgradeReports.append(QByteArray(reinterpret_cast<const char*>(report), 3));
}
bool upgradeEnded()
{
    QMutexLocker lock(&upgradeMutex);
    // The upgrade counts as ended only when at least one report exists and the latest one has 2 in
    // its second byte.
    return !upgradeReports.isEmpty() && uint8_t(upgradeReports.last()[1]) == 2;
}

} // namespace

class TestFirmwareHeader : public QObject
{
    Q_OBJECT

  private slots:
    void readerTakesTheBufferLength_data();
    void readerTakesTheBufferLength();
    void largestDeclaredLengthCountsItsReports();
    void lookupSkipsFilesNoImageCanBe_data();
    void lookupSkipsFilesNoImageCanBe();
};

void TestFirmwareHeader::readerTakesTheBufferLength_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("bufferLength");
    QTest::addColumn<bool>("accepted");
    // The rows test buffer lengths on both sides of the header size, plus one kind the reader must
    // refuse.
    const int size = hidusb::FirmwareHeader::Size;
    QTest::newRow("empty") << 210 << 0 << false;
    QTest::newRow("one byte short") << 210 << size - 1 << false;
    QTest::newRow("header only") << 210 << size << true;
    QTest::newRow("receiver image") << 211 << size + 100 << true;
    QTest::newRow("other kind") << 7 << size + 100 << false;
}

void TestFirmwareHeader::readerTakesTheBufferLength()
{
    QFETCH(int, kind);
    QFETCH(int, bufferLength);
    QFETCH(bool, accepted);
    // The buffer is as long as the test says; the reader must not look past it.
    const QByteArray full = image(uint8_t(kind), 2, 0x0105, uint32_t(hidusb::FirmwareHeader::Size), 1024);
    const QByteArray buffer = full.left(bufferLength);
    hidusb::FirmwareHeader header;
    QCOMPARE(header.parse(reinterpret_cast<const uint8_t*>(buffer.constData()), buffer.size()), accepted);
    if (accepted) {
        QCOMPARE(int(header.kind), kind);
        QCOMPARE(int(header.mid), 2);
        QCOMPARE(header.name, QByteArray("HDR-TEST"));
    }
    // A null buffer is refused even when the stated length is large.
    QVERIFY(!header.parse(nullptr, 1024));

    // The program's reader is the same one.
    FirmwareImageHeader programHeader;
    // The program's parser must give the same verdict on the same truncated buffer.
    QCOMPARE(ParseFirmwareHeader(buffer, &programHeader), accepted);
}

void TestFirmwareHeader::largestDeclaredLengthCountsItsReports()
{
    SimBus bus;
    bus.plugCabled(2);
    // The declared length is the largest positive 32-bit value, 2147483647, while the buffer is
    // only 2048 bytes.
    const QByteArray bytes = image(hidusb::FirmwareHeader::KindMouse, 2, 0x0207, 0x7FFFFFFFu, 2048);
    QVERIFY(UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(bytes.constData()), onUpgrade, 10000));
    // Ceiling division counts a partly filled last report: a length one byte past a multiple of
    // ReportDataBytes needs one extra report.
    const qint64 expectedReports = (qint64(0x7FFFFFFF) + ReportDataBytes - 1) / ReportDataBytes;
    // The fourth log line reports the length and the report count before the transfer finishes.
    QCOMPARE(QString::fromUtf8(UsbUpgradeC_GetLogs()[3]),
             QStringLiteral("Length: 2147483647 bytes in %1 reports").arg(expectedReports));
    QTRY_VERIFY_WITH_TIMEOUT(upgradeEnded(), 20000);
    // Wire statistics are grouped by the name of the calling function, so this entry covers only
    // this upgrade.
    const hidusb::WireStats stats = hidusb::sim::statsByFunction().value(QStringLiteral("UsbUpgrade_Start"));
    QCOMPARE(stats.reports, expectedReports);
    QCOMPARE(stats.bytes, qint64(0x7FFFFFFF));
}

void TestFirmwareHeader::lookupSkipsFilesNoImageCanBe_data()
{
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<bool>("found");
    QTest::newRow("small image") << qint64(4096) << true;
    // These rows check the size limit exactly at MaxImageSize and one byte past it.
    QTest::newRow("largest image") << hidusb::FirmwareHeader::MaxImageSize << true;
    QTest::newRow("one byte more") << hidusb::FirmwareHeader::MaxImageSize + 1 << false;
}

void TestFirmwareHeader::lookupSkipsFilesNoImageCanBe()
{
    QFETCH(qint64, fileSize);
    QFETCH(bool, found);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("big.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The declared length matches the file size, so a file is refused only because of its size.
    const QByteArray head = image(hidusb::FirmwareHeader::KindMouse, 1, 0x0109, uint32_t(fileSize), 1024);
    QCOMPARE(file.write(head), qint64(head.size()));
    // Resizing pads the file with zeros after the header, so no large buffer is built in memory.
    QVERIFY(file.resize(fileSize)); // the rest reads as zeros
    file.close();

    QCOMPARE(FindFirmwareImageIn(folder.path(), hidusb::FirmwareHeader::KindMouse, QStringLiteral("v1.01"),
                                 QStringLiteral("HDR-TEST"), hidusb::ids::Cid, 1),
             found);
    // The image list holds the found file, read in full, or stays empty when the lookup skips it.
    QCOMPARE(UpdateImageList().size(), found ? 1 : 0);
    if (found)
        QCOMPARE(UpdateImageList().first().size(), int(fileSize));
}

QTEST_MAIN(TestFirmwareHeader)
#include "tst_firmwareheader.moc"
