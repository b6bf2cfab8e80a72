/*
 * Tests that a FlashDataMap survives the trip through the fixed-size device memory format, and
 * through the USB library talking to a simulated mouse. Helpers in the anonymous namespace build
 * images: all zero, patterned, full, at their limits, or random from a seed. They encode an image
 * into a buffer followed by guard bytes, decode it into a struct pre-filled with 0xAB, and compare
 * whole structs byte by byte. Each _data slot feeds rows to its matching test, and the library
 * tests reuse the rows of the encoder tests. Further tests check the small payloads for the DPI
 * light, light strip, battery and status flags, and check the factory defaults against
 * driver_sensor.h and the Config.ini KeyParam lists.
 */
#include "app/ConfigIni.h"
#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/SimBus.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <cstring>
#include <random>

using namespace hidusb;

namespace {

// The event kinds the builders pick from are 0, 1, 2 and 4. Kind 3 and other kinds up to 127 are
// still kept by the format, as the clamps rows show, and randomImage mixes them in.
const uint8_t Kinds[4] = {0, 1, 2, 4};

// Gives the raw bytes of the whole struct, so a comparison catches a change in any field, padding
// and reserved bytes included.
QByteArray bytesOf(const FlashDataMap& image)
{
    return QByteArray(reinterpret_cast<const char*>(&image), sizeof image);
}

// Returns an image with every byte zero, padding included, so byte-wise comparisons never see
// whatever the stack held before.
FlashDataMap zeroImage()
{
    FlashDataMap image;
    std::memset(&image, 0, sizeof image);
    return image;
}

// The bytes the memory does not keep: the padding and the reserved bytes of the key records.
FlashDataMap withDontCareZeroed(FlashDataMap image)
{
    std::memset(image.padding, 0, sizeof image.padding);
    // Only the reserved bytes of each key record are zeroed. Everything else, including events
    // past eventCount, is expected back exactly as written.
    for (KeyRecord& keys : image.keyRecords) {
        std::memset(keys.reserved, 0, sizeof keys.reserved);
    }
    return image;
}

// Names the first differing byte, so a failure says which field broke.
QString firstDifference(const QByteArray& actual, const QByteArray& expected)
{
    // Compares only the common length, and reports a size mismatch alone after the loop. Returns
    // an empty string when the arrays are equal. The offset is printed in hex and the bytes as
    // unsigned decimals.
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i) {
        if (actual[i] != expected[i]) {
            return QStringLiteral("image offset 0x%1: got %2, expected %3")
                .arg(i, 0, 16)
                .arg(uint8_t(actual[i]))
                .arg(uint8_t(expected[i]));
        }
    }
    return actual.size() == expected.size() ? QString() : QStringLiteral("sizes differ");
}

// Encodes into a memory followed by guard bytes; fails the test when the encoder writes past the end.
QByteArray encodeGuarded(const FlashDataMap& image, bool* ok)
{
    // Places 64 guard bytes of 0xCC after the memory, so any write past DeviceMemorySize changes
    // at least one of them.
    QByteArray buffer(DeviceMemorySize + 64, char(0xCC));
    *ok = encodeImage(image, reinterpret_cast<uint8_t*>(buffer.data()));
    // This check overrides a true result from the encoder, so an encoder that overruns the memory
    // fails the test even when it reports success.
    if (buffer.mid(DeviceMemorySize) != QByteArray(64, char(0xCC))) {
        *ok = false;
    }
    // Returns only the memory itself, without the guard.
    return buffer.left(DeviceMemorySize);
}

// What the memory holds is already clamped: encoding what it decodes to gives the same bytes.
bool isCanonical(const QByteArray& memory, const FlashDataMap& decoded)
{
    // Encodes into a fresh zeroed buffer, so the check does not depend on the buffer of the first
    // encoding.
    QByteArray again(DeviceMemorySize, 0);
    // A failed re-encode counts as not canonical. A memory that kept an out-of-range value would
    // decode to a clamped struct whose re-encoding differs from it.
    return encodeImage(decoded, reinterpret_cast<uint8_t*>(again.data())) && again == memory;
}

FlashDataMap decodeBytes(const QByteArray& memory, bool* ok)
{
    FlashDataMap image;
    // With the 0xAB prefill, a field the decoder leaves untouched shows as 0xAB instead of
    // matching an expected zero by chance. badMemory also relies on it to prove that a failed
    // decode clears the whole struct.
    std::memset(&image, 0xAB, sizeof image);
    *ok = decodeImage(reinterpret_cast<const uint8_t*>(memory.constData()), &image);
    return image;
}

void setName(MacroBlock& block, const QByteArray& name)
{
    // Bytes past the name are zeroed so that round-trip comparisons see defined bytes.
    std::memset(block.name, 0, sizeof block.name);
    // At most 30 bytes are copied, matching the nameLength limit the clamps rows check. Longer
    // input is cut at byte 30 without regard to UTF-8 character boundaries.
    std::memcpy(block.name, name.constData(), size_t(qMin(name.size(), 30)));
    block.nameLength = uint8_t(qMin(name.size(), 30));
}

FlashDataMap singleValuesFilled(uint8_t value)
{
    FlashDataMap image = zeroImage();
    // Sets every byte in front of padding to value. The padding and everything after it stay zero
    // from zeroImage.
    std::memset(&image, value, offsetof(FlashDataMap, padding));
    return image;
}

FlashDataMap singleValuesPattern()
{
    FlashDataMap image = zeroImage();
    auto* bytes = reinterpret_cast<uint8_t*>(&image);
    // Multiplying by the odd number 37 gives all 256 byte values over any 256 consecutive offsets,
    // so neighbouring fields differ and a swapped or shifted field is caught. Bytes 0, 1 and 2 get
    // 11, 48 and 85.
    for (size_t i = 0; i < offsetof(FlashDataMap, padding); ++i) {
        bytes[i] = uint8_t(i * 37 + 11);
    }
    return image;
}

// Every slot full: 70 events mixing actions, the four kinds, usages 0 / 0xFFFF / other and delays 0 / 1 / 65,535.
FlashDataMap fullMacros()
{
    FlashDataMap image = zeroImage();
    // This name is multi-byte UTF-8 made of ten three-byte characters, so it fills the 30 name
    // bytes exactly.
    const QByteArray name = QString::fromUtf8("按键宏测试一二三四五").toUtf8();
    const uint16_t usages[3] = {0, 0xFFFF, 0x1234};
    const uint32_t delays[3] = {0, 1, 65535};
    for (int slot = 0; slot < 16; ++slot) {
        // Every button gets category 6 and the slot as its value; extra is 255 in slots 0 to 7 and
        // 1 in the rest.
        image.buttons[slot] = ButtonAssignment{6, uint8_t(slot), uint8_t(slot < 8 ? 255 : 1)};
        MacroBlock& macro = image.macroBlocks[slot];
        setName(macro, name);
        macro.eventCount = 70;
        // Worked for slot 0, event 5: action 5 % 2 = 1, kind Kinds[2] = 2, usage usages[2] =
        // 0x1234, delay delays[1] = 1.
        for (int e = 0; e < 70; ++e) {
            KeyEvent& ev = macro.events[e];
            ev.action = uint8_t(e % 2);
            // Dividing by 2 keeps both events of a pair on one kind. Adding slot shifts the cycle,
            // so neighbouring slots start on different kinds.
            ev.kind = Kinds[(e / 2 + slot) % 4];
            ev.usage = usages[(e + slot) % 3];
            ev.delayMs = delays[(e / 3 + slot) % 3];
        }
    }
    return image;
}

// Every key record full: a three-key combination (presses, then releases in reverse, 10 ms each),
// or on odd slots a consumer key plus a mouse-button pair.
FlashDataMap fullKeyRecords()
{
    FlashDataMap image = zeroImage();
    for (int slot = 0; slot < 16; ++slot) {
        // Every button gets category 5.
        image.buttons[slot] = ButtonAssignment{5, 0, 0};
        KeyRecord& keys = image.keyRecords[slot];
        // Six events is the limit for a key record.
        keys.eventCount = 6;
        if (slot % 2 == 0) {
            const uint8_t kinds[3] = {0, 0, 1};
            const uint16_t usages[3] = {1, 2, uint16_t(4 + slot)};
            for (int k = 0; k < 3; ++k) {
                // Slot 0 ends up with presses of (kind 0, usage 1), (0, 2) and (1, 4) at events 0
                // to 2, then releases of (1, 4), (0, 2) and (0, 1) at events 3 to 5.
                keys.events[k] = KeyEvent{0, kinds[k], usages[k], 10};
                keys.events[5 - k] = KeyEvent{1, kinds[k], usages[k], 10};
            }
        } else {
            // Odd slots bring in kinds 2 and 4, usage 0xFFFF, and the delays 0, 1 and 65,535,
            // which the even slots do not use.
            keys.events[0] = KeyEvent{0, 2, 0x00E2, 10};
            keys.events[1] = KeyEvent{1, 2, 0x00E2, 10};
            keys.events[2] = KeyEvent{0, 4, 16, 0};
            keys.events[3] = KeyEvent{1, 4, 16, 65535};
            keys.events[4] = KeyEvent{0, 2, 0xFFFF, 1};
            keys.events[5] = KeyEvent{1, 2, 0xFFFF, 0};
        }
    }
    return image;
}

FlashDataMap names()
{
    FlashDataMap image = zeroImage();
    // Nine names go into slots 0 to 8: empty, one byte, 30 bytes, multi-byte UTF-8 of varying
    // lengths, 30 bytes of 0xFF, and a control byte. Slots 9 to 15 keep zero names.
    const QByteArray texts[] = {QByteArray(),
                                QByteArray("a"),
                                QByteArray(30, 'Z'),
                                QString::fromUtf8("é").toUtf8(),
                                QString::fromUtf8("按键宏测试一二三四五").toUtf8(),
                                QString::fromUtf8("Mäcro ✓ 연사").toUtf8(),
                                QByteArray(30, char(0xFF)),
                                QByteArray("\x01"),
                                QString::fromUtf8("繁體中文巨集").toUtf8()};
    int slot = 0;
    for (const QByteArray& text : texts) {
        setName(image.macroBlocks[slot], text);
        // One event makes each named slot non-empty; the event itself stays all zero.
        image.macroBlocks[slot].eventCount = 1;
        ++slot;
    }
    return image;
}

// Every field at its maximum: bytes 255, counts and lengths at their limits, usages 0xFFFF,
// delays 65,535, release events of the highest kind kept.
FlashDataMap maxima()
{
    // Starts with every byte before padding set to 255, then fills the key records and macro
    // blocks with their widest values.
    FlashDataMap image = singleValuesFilled(255);
    for (int slot = 0; slot < 16; ++slot) {
        KeyRecord& keys = image.keyRecords[slot];
        keys.eventCount = 6;
        // All six events are set, with action 1 and the highest kind. The reserved bytes stay
        // zero.
        for (KeyEvent& ev : keys.events) {
            ev = KeyEvent{1, mem::MaxKind, 0xFFFF, mem::MaxDelayMs};
        }
        MacroBlock& macro = image.macroBlocks[slot];
        // The name is thirty 0xFF bytes, the longest name with the highest byte value.
        setName(macro, QByteArray(30, char(0xFF)));
        macro.eventCount = 70;
        for (KeyEvent& ev : macro.events) {
            ev = KeyEvent{1, mem::MaxKind, 0xFFFF, mem::MaxDelayMs};
        }
    }
    return image;
}

// Any in-range image, don't-care bytes included (they must come back as zero).
FlashDataMap randomImage(unsigned seed)
{
    // A fixed seed makes each image repeatable, so a failing row gives the same image when run
    // again.
    std::mt19937 rng(seed);
    auto byte = [&rng] { return uint8_t(rng() & 0xFF); };
    FlashDataMap image = zeroImage();
    auto* bytes = reinterpret_cast<uint8_t*>(&image);
    // Every byte in front of keyRecords is random, including any don't-care bytes in that range.
    for (size_t i = 0; i < offsetof(FlashDataMap, keyRecords); ++i) {
        bytes[i] = byte();
    }
    auto event = [&]() {
        KeyEvent ev;
        ev.action = uint8_t(rng() % 2);
        // One event in four takes any kind from 0 to 127, the range the format keeps; the rest use
        // the four known kinds.
        ev.kind = (rng() % 4 == 0) ? uint8_t(rng() % 128) : Kinds[rng() % 4];
        ev.usage = uint16_t(rng() & 0xFFFF);
        // One delay in eight is MaxDelayMs; the rest fall between 0 and 1,999.
        ev.delayMs = rng() % 8 == 0 ? mem::MaxDelayMs : uint32_t(rng() % 2000);
        return ev;
    };
    for (int slot = 0; slot < 16; ++slot) {
        KeyRecord& keys = image.keyRecords[slot];
        // Counts and name lengths stay within 6, 30 and 70, so nothing is clamped and the round
        // trip must return the values exactly.
        keys.eventCount = uint8_t(rng() % 7);
        for (uint8_t& r : keys.reserved) {
            r = byte();
        }
        // Events past eventCount and name bytes past nameLength are random too. roundTrip expects
        // them back, so the format must keep every slot, not only the counted ones.
        for (KeyEvent& ev : keys.events) {
            ev = event();
        }
        MacroBlock& macro = image.macroBlocks[slot];
        macro.nameLength = uint8_t(rng() % 31);
        for (char& c : macro.name) {
            c = char(byte());
        }
        macro.eventCount = uint8_t(rng() % 71);
        for (KeyEvent& ev : macro.events) {
            ev = event();
        }
    }
    return image;
}

// The DPI a level record stands for, read the way the sensor page reads an arithmetic sensor.
int arithmeticDpi(const DpiLevelRecord& record, bool highBits)
{
    // With highBits, bits 6 and 7 of dpiFlags become bits 8 and 9 of the code. For example, flags
    // 0x40 with dpiCode 7 give code 256 | 7 = 263.
    const int code = record.dpiCode | (highBits ? (record.dpiFlags & 0xC0) << 2 : 0);
    // Steps are 100 DPI when either 0x22 bit is set, otherwise 50. Code 7 with no flags gives (7 +
    // 1) * 50 = 400; code 63 with flags 0x22 gives 6400.
    int dpi = (code + 1) * ((record.dpiFlags & 0x22) ? 100 : 50);
    // Either 0x11 bit doubles the result.
    if (record.dpiFlags & 0x11) {
        dpi *= 2;
    }
    return dpi;
}

// The same for a table sensor, from the shipped driver_sensor.h: the first SENSOR_<sensor>_DPI_<n>
// definition whose value is the code gives n. 0 when the table has no such code.
int tableDpi(const DpiLevelRecord& record, const QString& sensor)
{
    // driver_sensor.h is read from the directory of the test executable. The function returns -1
    // when the file cannot be opened, and defaults reports that as a missing file.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/driver_sensor.h"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return -1;
    }
    const QString prefix = QStringLiteral("SENSOR_%1_DPI_").arg(sensor);
    int dpi = 0;
    // The loop stops at the first match because dpi becomes non-zero. A match whose suffix is not
    // a number leaves dpi at 0, and the search goes on.
    while (!file.atEnd() && dpi == 0) {
        // Splits on runs of spaces and tabs, so only lines of exactly three parts count. A line
        // with a trailing comment splits into more parts and is skipped.
        const QStringList parts = QString::fromUtf8(file.readLine()).trimmed().split(QRegularExpression("[ \\t]+"));
        if (parts.size() == 3 && parts[0] == QLatin1String("#define") && parts[1].startsWith(prefix) &&
            parts[2].toInt(nullptr, 0) == record.dpiCode) {
            dpi = parts[1].mid(prefix.size()).toInt();
        }
    }
    // Either 0x22 bit doubles the table value, and either 0x11 bit doubles it again. So a level of
    // 6400 with flags 0x22 comes from the table entry for 3200.
    if (record.dpiFlags & 0x22) {
        dpi *= 2;
    }
    if (record.dpiFlags & 0x11) {
        dpi *= 2;
    }
    return dpi;
}

// The whole image as the library reports it (kind 8, status 0, sub-kind 0).
QMutex libraryMutex;
// Filled by the report callback and read by the waiting test, always under libraryMutex. An empty
// value means no full-image report has arrived yet.
QByteArray libraryPayload;

void onLibraryReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    // headerLength > 4 guarantees that header[4] is readable. Reports of other kinds, and payloads
    // of any other length, are ignored, so only a whole memory image is stored.
    if (headerLength > 4 && header[1] == 8 && header[3] == 0 && header[4] == 0 && payloadLength == DeviceMemorySize) {
        QMutexLocker lock(&libraryMutex);
        libraryPayload = QByteArray(reinterpret_cast<const char*>(payload), payloadLength);
    }
}

// The image written to a simulated mouse with ProtocolDataUpdate, read back with UsbServer_ReadAllFlashData
// and parsed with ProtocolDataParser, as the program does it.
bool throughLibrary(const FlashDataMap& image, FlashDataMap* back)
{
    // Each call uses a fresh simulated bus and receiver, so no state carries over between rows.
    SimBus bus;
    const QByteArray path = SimBus::path(bus.plugReceiver(1));
    {
        QMutexLocker lock(&libraryMutex);
        // Cleared before starting, so a payload left over from an earlier row cannot satisfy the
        // wait.
        libraryPayload.clear();
    }
    // Each step runs only if the one before it succeeded. The last step processes events and polls
    // for the callback's payload for up to 10,000 ms.
    bool ok = UsbServerC_Start(path.constData(), path.constData(), onLibraryReport) && ProtocolDataUpdate(&image) &&
              UsbServer_ReadAllFlashData() &&
              QTest::qWaitFor(
                  [] {
                      QMutexLocker lock(&libraryMutex);
                      return !libraryPayload.isEmpty();
                  },
                  10000);
    // Called whatever the outcome, so even a failed row calls UsbServer_Exit before the next row
    // calls UsbServerC_Start.
    UsbServer_Exit();
    QByteArray payload;
    {
        QMutexLocker lock(&libraryMutex);
        payload = libraryPayload;
    }
    // Prefilled with 0xAB like decodeBytes. When ok is false the parser is never called, and back
    // keeps that fill.
    std::memset(back, 0xAB, sizeof *back);
    return ok && ProtocolDataParser(reinterpret_cast<const uint8_t*>(payload.constData()), back);
}

// The image of a clamp case: every macro and key record full, one value overwritten.
FlashDataMap clampImage(int offset, int width, quint32 written)
{
    // Full macros plus full key records make the neighbours of the overwritten value non-zero, so
    // any spill of the clamp into them shows.
    FlashDataMap image = fullMacros();
    const FlashDataMap keys = fullKeyRecords();
    std::memcpy(image.keyRecords, keys.keyRecords, sizeof image.keyRecords);
    // Copies the first width bytes of written into the image; for width 1 that is its low byte on
    // a little-endian host.
    std::memcpy(reinterpret_cast<char*>(&image) + offset, &written, size_t(width));
    return image;
}

} // namespace

// A Qt Test suite in which each xxx_data slot supplies the rows that slot xxx runs once each.
// libraryRoundTrip and libraryClamps reuse the rows of roundTrip and clamps, and check what comes
// back through the library instead of through the encoder.
class TestDeviceMemory : public QObject
{
    Q_OBJECT

  private slots:
    void roundTrip_data();
    void roundTrip();
    void clamps_data();
    void clamps();
    void libraryRoundTrip_data();
    void libraryRoundTrip();
    void libraryClamps_data();
    void libraryClamps();
    void worstCaseFits();
    void encodeDefinesEveryByte();
    void badMemory_data();
    void badMemory();
    void damagedCountsStayInRange();
    void fixedOffsets_data();
    void fixedOffsets();
    void defaults_data();
    void defaults();
    void dpiLedPayload_data();
    void dpiLedPayload();
    void ledBarPayload_data();
    void ledBarPayload();
    void batteryPayload_data();
    void batteryPayload();
    void statusChangedPayload_data();
    void statusChangedPayload();
};

void TestDeviceMemory::roundTrip_data()
{
    // Each row carries a whole image as the raw bytes produced by bytesOf.
    QTest::addColumn<QByteArray>("imageBytes");
    QTest::newRow("all zero") << bytesOf(zeroImage());
    QTest::newRow("single values 255") << bytesOf(singleValuesFilled(255));
    QTest::newRow("single values all different") << bytesOf(singleValuesPattern());
    QTest::newRow("16 macros of 70 events") << bytesOf(fullMacros());
    QTest::newRow("16 key records of 6 events") << bytesOf(fullKeyRecords());
    QTest::newRow("names of 0, 1 and 30 bytes, UTF-8") << bytesOf(names());
    QTest::newRow("every field at its maximum") << bytesOf(maxima());
    // The factory images of models 1 and 2 must round-trip as well.
    QTest::newRow("factory settings 3395") << bytesOf(defaultImage(1));
    QTest::newRow("factory settings 3950") << bytesOf(defaultImage(2));
    // Adds six seeded random images, for seeds 1 to 6.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        QTest::newRow(qPrintable(QStringLiteral("random image %1").arg(seed))) << bytesOf(randomImage(seed));
    }
}

void TestDeviceMemory::roundTrip()
{
    QFETCH(QByteArray, imageBytes);
    FlashDataMap image;
    // Guards the memcpy below, so a row of the wrong size fails instead of copying a partial
    // image.
    QCOMPARE(imageBytes.size(), FlashDataMapSize);
    std::memcpy(&image, imageBytes.constData(), sizeof image);
    bool encoded = false;
    const QByteArray memory = encodeGuarded(image, &encoded);
    QVERIFY(encoded);
    bool decoded = false;
    const FlashDataMap back = decodeBytes(memory, &decoded);
    QVERIFY(decoded);
    const QByteArray actual = bytesOf(back);
    // Padding and reserved bytes are expected back as zero; every other byte must match.
    const QByteArray expected = bytesOf(withDontCareZeroed(image));
    QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
    // The memory must also equal the encoding of what it decodes to.
    QVERIFY(isCanonical(memory, back));
}

void TestDeviceMemory::clamps_data()
{
    QTest::addColumn<int>("offset"); // in the image
    QTest::addColumn<int>("width");  // 1 or 4 bytes
    QTest::addColumn<quint32>("written");
    QTest::addColumn<quint32>("expected");

    // Offsets index the FlashDataMap struct, not the device memory. The lambdas add the offsets of
    // the slot, the event and the field.
    const int macro0 = offsetof(FlashDataMap, macroBlocks);
    const int keys0 = offsetof(FlashDataMap, keyRecords);
    // For example, macroEvent(15, 69, delay) points at the delay of the last event of the last
    // macro block.
    auto macroEvent = [&](int slot, int event, size_t field) {
        return int(macro0 + slot * sizeof(MacroBlock) + offsetof(MacroBlock, events) + event * sizeof(KeyEvent) +
                   field);
    };
    auto keyEvent = [&](int slot, int event, size_t field) {
        return int(keys0 + slot * sizeof(KeyRecord) + offsetof(KeyRecord, events) + event * sizeof(KeyEvent) + field);
    };
    const int delay = offsetof(KeyEvent, delayMs);
    const int action = offsetof(KeyEvent, action);
    const int kind = offsetof(KeyEvent, kind);

    QTest::newRow("macro delay 65535 kept") << macroEvent(0, 0, delay) << 4 << 65535u << 65535u;
    QTest::newRow("macro delay 65536") << macroEvent(0, 0, delay) << 4 << 65536u << 65535u;
    QTest::newRow("macro delay 70000") << macroEvent(3, 10, delay) << 4 << 70000u << 65535u;
    QTest::newRow("macro delay 2^32-1, last slot and event") << macroEvent(15, 69, delay) << 4 << 0xFFFFFFFFu << 65535u;
    QTest::newRow("key record delay 100000") << keyEvent(7, 5, delay) << 4 << 100000u << 65535u;
    // The rows follow the limits: delay 65,535, macro eventCount 70, key eventCount 6, nameLength
    // 30, action 1, kind 127. Padding and reserved bytes read back as 0.
    QTest::newRow("macro eventCount 70 kept") << int(macro0 + offsetof(MacroBlock, eventCount)) << 1 << 70u << 70u;
    QTest::newRow("macro eventCount 71") << int(macro0 + offsetof(MacroBlock, eventCount)) << 1 << 71u << 70u;
    QTest::newRow("macro eventCount 255, slot 15")
        << int(macro0 + 15 * sizeof(MacroBlock) + offsetof(MacroBlock, eventCount)) << 1 << 255u << 70u;
    // keys0 itself is the eventCount of key record 0, and macro0 is the nameLength of macro block
    // 0, since these rows write one byte there.
    QTest::newRow("key eventCount 6 kept") << keys0 << 1 << 6u << 6u;
    QTest::newRow("key eventCount 7") << keys0 << 1 << 7u << 6u;
    QTest::newRow("key eventCount 255, slot 15") << int(keys0 + 15 * sizeof(KeyRecord)) << 1 << 255u << 6u;
    QTest::newRow("nameLength 30 kept") << macro0 << 1 << 30u << 30u;
    QTest::newRow("nameLength 31") << macro0 << 1 << 31u << 30u;
    QTest::newRow("nameLength 255, slot 9") << int(macro0 + 9 * sizeof(MacroBlock)) << 1 << 255u << 30u;
    QTest::newRow("action 2") << macroEvent(1, 4, action) << 1 << 2u << 1u;
    QTest::newRow("action 255 in a key record") << keyEvent(2, 0, action) << 1 << 255u << 1u;
    // Kinds up to 127 pass unchanged whether known or not; only 128 and above are clamped.
    QTest::newRow("unknown kind 3 kept") << macroEvent(0, 1, kind) << 1 << 3u << 3u;
    QTest::newRow("kind 127 kept") << macroEvent(0, 1, kind) << 1 << 127u << 127u;
    QTest::newRow("kind 128") << macroEvent(0, 1, kind) << 1 << 128u << 127u;
    QTest::newRow("kind 255 in a key record") << keyEvent(4, 3, kind) << 1 << 255u << 127u;
    QTest::newRow("padding byte") << int(offsetof(FlashDataMap, padding) + 1) << 1 << 0x5Au << 0u;
    QTest::newRow("key record reserved byte") << int(keys0 + 5 * sizeof(KeyRecord) + 2) << 1 << 0xFFu << 0u;
}

void TestDeviceMemory::clamps()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, written);
    QFETCH(quint32, expected);

    const FlashDataMap image = clampImage(offset, width, written);

    bool ok = false;
    const QByteArray memory = encodeGuarded(image, &ok);
    QVERIFY(ok);
    const FlashDataMap back = decodeBytes(memory, &ok);
    QVERIFY(ok);

    quint32 actual = 0;
    // Reads the same number of bytes back from the same offset.
    std::memcpy(&actual, reinterpret_cast<const char*>(&back) + offset, size_t(width));
    QCOMPARE(actual, expected);
    QVERIFY2(isCanonical(memory, back), "the memory keeps a value outside the documented limits");

    // Nothing else moved.
    FlashDataMap expectedImage = withDontCareZeroed(image);
    // The expected image is the written one with don't-care bytes zeroed and the clamped value in
    // place, so any other change fails the comparison.
    std::memcpy(reinterpret_cast<char*>(&expectedImage) + offset, &expected, size_t(width));
    const QByteArray a = bytesOf(back);
    const QByteArray e = bytesOf(expectedImage);
    QVERIFY2(a == e, qPrintable(firstDifference(a, e)));
}

void TestDeviceMemory::libraryRoundTrip_data()
{
    // Uses the same rows as roundTrip, sent through the library instead of the encoder.
    roundTrip_data();
}

void TestDeviceMemory::libraryRoundTrip()
{
    QFETCH(QByteArray, imageBytes);
    FlashDataMap image;
    std::memcpy(&image, imageBytes.constData(), sizeof image);
    FlashDataMap back;
    // There is no guard or canonical check here; only what the library hands back is compared.
    QVERIFY(throughLibrary(image, &back));
    const QByteArray actual = bytesOf(back);
    const QByteArray expected = bytesOf(withDontCareZeroed(image));
    QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
}

void TestDeviceMemory::libraryClamps_data()
{
    // Uses the same rows as clamps.
    clamps_data();
}

void TestDeviceMemory::libraryClamps()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, written);
    QFETCH(quint32, expected);
    const FlashDataMap image = clampImage(offset, width, written);
    FlashDataMap back;
    QVERIFY(throughLibrary(image, &back));
    FlashDataMap expectedImage = withDontCareZeroed(image);
    std::memcpy(reinterpret_cast<char*>(&expectedImage) + offset, &expected, size_t(width));
    const QByteArray a = bytesOf(back);
    const QByteArray e = bytesOf(expectedImage);
    QVERIFY2(a == e, qPrintable(firstDifference(a, e)));
}

void TestDeviceMemory::worstCaseFits()
{
    // All 16 macro blocks and all 16 key records full, every value at its widest.
    const FlashDataMap image = maxima();
    bool ok = false;
    const QByteArray memory = encodeGuarded(image, &ok);
    QVERIFY2(ok, "the encoder failed or wrote past 6,912 bytes");
    // encodeGuarded always returns exactly DeviceMemorySize bytes; an overflow shows through the
    // guard check, not through the size.
    QCOMPARE(memory.size(), DeviceMemorySize);
    const FlashDataMap back = decodeBytes(memory, &ok);
    QVERIFY(ok);
    // Spot-checks the last event of every full block before the whole-struct comparison.
    for (int slot = 0; slot < 16; ++slot) {
        QCOMPARE(int(back.macroBlocks[slot].eventCount), 70);
        QCOMPARE(back.macroBlocks[slot].events[69].delayMs, 65535u);
        QCOMPARE(int(back.keyRecords[slot].eventCount), 6);
        QCOMPARE(back.keyRecords[slot].events[5].usage, uint16_t(0xFFFF));
    }
    QVERIFY(bytesOf(back) == bytesOf(withDontCareZeroed(image)));
}

void TestDeviceMemory::encodeDefinesEveryByte()
{
    const FlashDataMap image = randomImage(42);
    // Encoding into a zeroed buffer and into a 0xCC buffer must give the same bytes. That shows
    // the encoder writes every byte of the memory rather than leaving what the buffer held.
    QByteArray fromZero(DeviceMemorySize, 0);
    QByteArray fromGarbage(DeviceMemorySize, char(0xCC));
    QVERIFY(encodeImage(image, reinterpret_cast<uint8_t*>(fromZero.data())));
    QVERIFY(encodeImage(image, reinterpret_cast<uint8_t*>(fromGarbage.data())));
    QCOMPARE(fromGarbage, fromZero);
    // The memory must open with the two magic bytes and carry the format version at VersionOffset.
    QCOMPARE(uint8_t(fromZero[0]), mem::Magic0);
    QCOMPARE(uint8_t(fromZero[1]), mem::Magic1);
    QCOMPARE(uint8_t(fromZero[mem::VersionOffset]), mem::FormatVersion);
    // A null destination must be refused.
    QVERIFY(!encodeImage(image, nullptr));
}

void TestDeviceMemory::badMemory_data()
{
    QTest::addColumn<QByteArray>("memory");
    // A valid memory holding the factory settings of model 1. Each row below breaks one header
    // byte of a copy of it.
    QByteArray good(DeviceMemorySize, 0);
    defaultMemory(reinterpret_cast<uint8_t*>(good.data()), 1);

    QByteArray badFirst = good;
    badFirst[0] = 'X';
    QByteArray badSecond = good;
    badSecond[1] = 0;
    QByteArray oldVersion = good;
    oldVersion[mem::VersionOffset] = 0;
    QByteArray newVersion = good;
    newVersion[mem::VersionOffset] = char(mem::FormatVersion + 1);

    QTest::newRow("first magic byte") << badFirst;
    QTest::newRow("second magic byte") << badSecond;
    QTest::newRow("version 0") << oldVersion;
    QTest::newRow("a later version") << newVersion;
    // An all-zero memory and an all-0xFF memory must be rejected too.
    QTest::newRow("blank memory") << QByteArray(DeviceMemorySize, 0);
    QTest::newRow("erased memory") << QByteArray(DeviceMemorySize, char(0xFF));
}

void TestDeviceMemory::badMemory()
{
    QFETCH(QByteArray, memory);
    bool ok = true;
    const FlashDataMap image = decodeBytes(memory, &ok);
    // A rejected memory must leave the whole image zero, overwriting the 0xAB prefill of
    // decodeBytes.
    QVERIFY(!ok);
    QCOMPARE(bytesOf(image), QByteArray(FlashDataMapSize, 0));
}

void TestDeviceMemory::damagedCountsStayInRange()
{
    // A memory edited by hand (mousesim-ctl, a scenario file) must not yield counts the pages overrun.
    QByteArray memory(DeviceMemorySize, 0);
    // Starts from a valid memory, so only the counts are damaged.
    QVERIFY(encodeImage(fullMacros(), reinterpret_cast<uint8_t*>(memory.data())));
    for (int slot = 0; slot < 16; ++slot) {
        // Byte 0 of each key record in memory is its eventCount; it is set to 200 to 215, far
        // above 6.
        memory[mem::KeyRecordsOffset + slot * mem::KeyRecordSize] = char(200 + slot);
        const int m = mem::MacroBlocksOffset + slot * mem::MacroBlockSize;
        // Byte 0 of a macro block is its nameLength, set to 31 to 46. The byte after the name
        // bytes is its eventCount, set to 255 down to 240.
        memory[m] = char(31 + slot);
        memory[m + 1 + mem::MacroNameBytes] = char(255 - slot);
    }
    bool ok = false;
    const FlashDataMap image = decodeBytes(memory, &ok);
    // Damaged counts do not make the decode fail; they are clamped to 6, 30 and 70.
    QVERIFY(ok);
    for (int slot = 0; slot < 16; ++slot) {
        QCOMPARE(int(image.keyRecords[slot].eventCount), 6);
        QCOMPARE(int(image.macroBlocks[slot].nameLength), 30);
        QCOMPARE(int(image.macroBlocks[slot].eventCount), 70);
    }
}

void TestDeviceMemory::fixedOffsets_data()
{
    // Each row pairs a memory offset with the image offset and size of a field that the format
    // stores byte for byte.
    QTest::addColumn<int>("memoryOffset");
    QTest::addColumn<int>("imageOffset");
    QTest::addColumn<int>("size");
    QTest::newRow("report rate") << mem::ReportRateOffset << int(offsetof(FlashDataMap, reportRateCode)) << 1;
    QTest::newRow("DPI level count") << mem::DpiLevelCountOffset << int(offsetof(FlashDataMap, dpiLevelCount)) << 1;
    QTest::newRow("current DPI level") << mem::CurrentDpiOffset << int(offsetof(FlashDataMap, currentDpiLevel)) << 1;
    QTest::newRow("DPI light") << mem::DpiLedOffset << int(offsetof(FlashDataMap, dpiLed)) << int(sizeof(DpiLedBlock));
    QTest::newRow("light strip") << mem::LedBarOffset << int(offsetof(FlashDataMap, ledBar))
                                 << int(sizeof(LedBarBlock));
}

void TestDeviceMemory::fixedOffsets()
{
    QFETCH(int, memoryOffset);
    QFETCH(int, imageOffset);
    QFETCH(int, size);

    const FlashDataMap image = randomImage(7);
    QByteArray memory(DeviceMemorySize, 0);
    QVERIFY(encodeImage(image, reinterpret_cast<uint8_t*>(memory.data())));
    // The field must sit unchanged at its fixed memory offset.
    QCOMPARE(memory.mid(memoryOffset, size), bytesOf(image).mid(imageOffset, size));

    // The mouse changes the value in place; the next whole image shows it and nothing else.
    QByteArray changed(size, 0);
    for (int i = 0; i < size; ++i) {
        // Inverting every byte guarantees a change; for example, 0x05 becomes 0xFA.
        changed[i] = char(~uint8_t(memory[memoryOffset + i]));
    }
    memory.replace(memoryOffset, size, changed);
    bool ok = false;
    const FlashDataMap back = decodeBytes(memory, &ok);
    QVERIFY(ok);
    QByteArray expected = bytesOf(withDontCareZeroed(image));
    // The expected image is the original with don't-care bytes zeroed and only the field replaced
    // by the inverted bytes.
    expected.replace(imageOffset, size, changed);
    QCOMPARE(bytesOf(back), expected);
}

void TestDeviceMemory::defaults_data()
{
    QTest::addColumn<int>("mid");
    QTest::newRow("model 1, sensor 3395") << 1;
    QTest::newRow("model 2, sensor 3950") << 2;
    QTest::newRow("model 3, sensor 7100") << 3;
}

void TestDeviceMemory::defaults()
{
    QFETCH(int, mid);
    // The 0xCC fill makes a byte that defaultMemory skips likely to surface in the comparison with
    // defaultImage.
    QByteArray memory(DeviceMemorySize, char(0xCC));
    defaultMemory(reinterpret_cast<uint8_t*>(memory.data()), uint8_t(mid));
    bool ok = false;
    const FlashDataMap d = decodeBytes(memory, &ok);
    QVERIFY(ok);
    // defaultMemory and defaultImage must describe the same settings.
    QCOMPARE(bytesOf(d), bytesOf(defaultImage(uint8_t(mid))));

    QCOMPARE(int(d.reportRateCode), 1);
    QCOMPARE(int(d.dpiLevelCount), 5);
    QCOMPARE(int(d.currentDpiLevel), 1);
    QCOMPARE(int(d.debounceTime), 4);
    QCOMPARE(int(d.liftOffCode), 1);
    QCOMPARE(int(d.idleLightOffTime), 30);
    QCOMPARE(int(d.fullPerformance), 0);
    QCOMPARE(int(d.fullPerformanceTime), 30);

    // Every level reads back as its DPI the way the sensor page decodes the model's sensor; levels
    // beyond the count repeat the highest.
    const int dpis[8] = {400, 800, 1600, 3200, 6400, 6400, 6400, 6400};
    // Model 2 is read through the 3950 table. Models 1 and 3 are read arithmetically, and only
    // model 1 uses the high code bits.
    for (int level = 0; level < 8; ++level) {
        const DpiLevelRecord& record = d.dpiLevels[level];
        const int dpi = mid == 2 ? tableDpi(record, QStringLiteral("3950")) : arithmeticDpi(record, mid == 1);
        QVERIFY2(dpi != -1, "driver_sensor.h is missing from the program folder");
        QCOMPARE(dpi, dpis[level]);
        // The second code byte mirrors the first at every level.
        QCOMPARE(int(record.dpiCodeSecond), int(record.dpiCode));
    }
    // 6400 lies above the first range of every model: 100 DPI per step.
    QCOMPARE(int(d.dpiLevels[4].dpiFlags), 0x22);

    // Expected colours for each level, as red, green and blue.
    const uint8_t colours[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                   {0, 255, 255}, {255, 0, 255}, {255, 128, 0}, {255, 255, 255}};
    for (int level = 0; level < 8; ++level) {
        QCOMPARE(int(d.dpiLevels[level].red), int(colours[level][0]));
        QCOMPARE(int(d.dpiLevels[level].green), int(colours[level][1]));
        QCOMPARE(int(d.dpiLevels[level].blue), int(colours[level][2]));
    }

    QCOMPARE(int(d.dpiLed.dpiLightMode), 1);
    QCOMPARE(int(d.dpiLed.dpiLightBrightness), 128);
    QCOMPARE(int(d.dpiLed.dpiLightSpeed), 3);
    QCOMPARE(int(d.dpiLed.dpiLightEnabled), 1);
    QCOMPARE(int(d.ledBar.lightMode), 1);
    QCOMPARE(int(d.ledBar.lightEnabled), 1);

    // The factory functions of buttons 0 to 5 are the model's KeyParam lists of Config.ini, which the
    // program uses to give a button its factory function back; the other buttons are disabled.
    FlashDataMap keyless = d;
    // keyless is d with the checked key records cleared, for the zero check at the end.
    for (int b = 0; b < 16; ++b) {
        const ButtonAssignment& a = d.buttons[b];
        if (b >= 6) {
            QCOMPARE(int(a.category) | int(a.value) | int(a.extra), 0);
            continue;
        }
        // Each list holds three hex fields: category, value and extra. For category 5, the usage
        // is in the third field.
        const QStringList param =
            ConfigIni::Instance()->GetList(QStringLiteral("Drive%1").arg(mid), QStringLiteral("KeyParam%1").arg(b + 1));
        QCOMPARE(param.size(), 3);
        const int category = param[0].toInt(nullptr, 16);
        QCOMPARE(int(a.category), category);
        // Category 5 stores its function as a key record of two events instead of in value and
        // extra. The events are a press then a release, of kind 2, with the list's usage and a
        // delay of 10 ms each.
        if (category == 5) {
            const KeyRecord& key = d.keyRecords[b];
            const int usage = param[2].toInt(nullptr, 16);
            QCOMPARE(int(key.eventCount), 2);
            QCOMPARE(int(key.events[0].action), 0);
            QCOMPARE(int(key.events[1].action), 1);
            for (int e = 0; e < 2; ++e) {
                QCOMPARE(int(key.events[e].kind), 2);
                QCOMPARE(int(key.events[e].usage), usage);
                QCOMPARE(int(key.events[e].delayMs), 10);
            }
            // Clears the record just checked, so the final comparison expects zeros there.
            keyless.keyRecords[b] = KeyRecord{};
        } else {
            QCOMPARE(int(a.value), param[1].toInt(nullptr, 16));
            QCOMPARE(int(a.extra), param[2].toInt(nullptr, 16));
        }
    }
    const FlashDataMap& rest = keyless;
    const int dataStart = offsetof(FlashDataMap, keyRecords);
    // From keyRecords on, everything except the checked key records must be zero: no macros and no
    // stray bytes.
    QCOMPARE(bytesOf(rest).mid(dataStart), QByteArray(FlashDataMapSize - dataStart, 0));
}

void TestDeviceMemory::dpiLedPayload_data()
{
    QTest::addColumn<QByteArray>("block");
    // Each row is a raw four-byte block.
    QTest::newRow("zero") << QByteArray(4, 0);
    QTest::newRow("255") << QByteArray(4, char(0xFF));
    QTest::newRow("breathing, 230, speed 5, on") << QByteArray("\x02\xE6\x05\x01", 4);
    QTest::newRow("steady, off") << QByteArray("\x01\x10\x01\x00", 4);
}

void TestDeviceMemory::dpiLedPayload()
{
    QFETCH(QByteArray, block);
    DpiLedBlock in;
    std::memcpy(&in, block.constData(), sizeof in);
    // Eight 0xCC guard bytes after the payload catch any write past DpiLedPayloadSize.
    QByteArray payload(mem::DpiLedPayloadSize + 8, char(0xCC));
    encodeDpiLed(in, reinterpret_cast<uint8_t*>(payload.data()));
    // Payload bytes 4 to 7 must be zero whatever the block holds.
    QCOMPARE(payload.mid(4, 4), QByteArray(4, 0));
    QCOMPARE(payload.mid(mem::DpiLedPayloadSize), QByteArray(8, char(0xCC)));

    // Decoding into a random image must change only the four dpiLed bytes, and those must come
    // back equal to the block.
    FlashDataMap image = randomImage(3);
    const QByteArray before = bytesOf(image);
    decodeDpiLed(reinterpret_cast<const uint8_t*>(payload.constData()), &image.dpiLed);
    QByteArray expected = before;
    expected.replace(offsetof(FlashDataMap, dpiLed), 4, block);
    QCOMPARE(bytesOf(image), expected);
}

void TestDeviceMemory::ledBarPayload_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("zero") << QByteArray(7, 0);
    QTest::newRow("255") << QByteArray(7, char(0xFF));
    QTest::newRow("breathing orange, speed 9, brightness 0, on") << QByteArray("\x02\xFF\x80\x00\x09\x00\x01", 7);
    QTest::newRow("neon, off") << QByteArray("\x04\x01\x02\x03\x04\x05\x00", 7);
}

void TestDeviceMemory::ledBarPayload()
{
    QFETCH(QByteArray, block);
    LedBarBlock in;
    std::memcpy(&in, block.constData(), sizeof in);
    QByteArray payload(mem::LedBarPayloadSize + 8, char(0xCC));
    encodeLedBar(in, reinterpret_cast<uint8_t*>(payload.data()));
    // Bytes 7 and 8 of the light-strip payload must be zero, and nothing may be written past
    // LedBarPayloadSize.
    QCOMPARE(payload.mid(7, 2), QByteArray(2, 0));
    QCOMPARE(payload.mid(mem::LedBarPayloadSize), QByteArray(8, char(0xCC)));

    // Decoding into a random image must change only the seven ledBar bytes, and those must come
    // back equal to the block.
    FlashDataMap image = randomImage(4);
    const QByteArray before = bytesOf(image);
    decodeLedBar(reinterpret_cast<const uint8_t*>(payload.constData()), &image.ledBar);
    QByteArray expected = before;
    expected.replace(offsetof(FlashDataMap, ledBar), 7, block);
    QCOMPARE(bytesOf(image), expected);
}

void TestDeviceMemory::batteryPayload_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<int>("expectedLevel");
    QTest::newRow("empty") << 0 << false << 0;
    QTest::newRow("1 %, charging") << 1 << true << 1;
    QTest::newRow("55 %, charging") << 55 << true << 55;
    QTest::newRow("full") << 100 << false << 100;
    // Levels are clamped into 0 to 100: 150 reads back as 100, and -5 reads back as 0.
    QTest::newRow("above 100 clamps") << 150 << true << 100;
    QTest::newRow("negative clamps") << -5 << false << 0;
}

void TestDeviceMemory::batteryPayload()
{
    QFETCH(int, level);
    QFETCH(bool, charging);
    QFETCH(int, expectedLevel);
    // With the 0xCC fill, the byte just past the reported length must stay untouched.
    uint8_t payload[8];
    std::memset(payload, 0xCC, sizeof payload);
    int length = -1;
    encodeBattery(level, charging, payload, &length);
    // length must equal the fixed battery payload size, and must be at most 7 so the check below
    // stays inside the array.
    QCOMPARE(length, mem::BatteryPayloadSize);
    QCOMPARE(int(payload[length]), 0xCC);

    uint8_t status[4];
    std::memset(status, 0xCC, sizeof status);
    // The decoded status holds the level, charging as 0 or 1, and then two zero bytes.
    decodeBattery(payload, status);
    QCOMPARE(int(status[0]), expectedLevel);
    QCOMPARE(int(status[1]), charging ? 1 : 0);
    QCOMPARE(int(status[2]), 0);
    QCOMPARE(int(status[3]), 0);
}

void TestDeviceMemory::statusChangedPayload_data()
{
    QTest::addColumn<int>("mask");
    // Covers all 128 combinations of seven flags, each row named by its hex mask.
    for (int mask = 0; mask < 128; ++mask) {
        QTest::newRow(qPrintable(QStringLiteral("flags 0x%1").arg(mask, 2, 16, QLatin1Char('0')))) << mask;
    }
}

void TestDeviceMemory::statusChangedPayload()
{
    QFETCH(int, mask);
    bool flags[7];
    for (int i = 0; i < 7; ++i) {
        // Bit i of the mask is flag i; for example, mask 0x05 sets flags 0 and 2.
        flags[i] = (mask >> i) & 1;
    }
    uint8_t payload[4];
    std::memset(payload, 0xCC, sizeof payload);
    int length = -1;
    encodeStatusChanged(flags, payload, &length);
    QCOMPARE(length, mem::StatusChangedPayloadSize);
    QCOMPARE(int(payload[length]), 0xCC);

    uint8_t out[8];
    std::memset(out, 0xCC, sizeof out);
    // Decodes into eight bytes, but only the first seven may be written, so out[7] must keep its
    // 0xCC.
    decodeStatusChanged(payload, out);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(int(out[i]), flags[i] ? 1 : 0);
    }
    QCOMPARE(int(out[7]), 0xCC);
}

// A main without a GUI, which still creates the QCoreApplication that tableDpi's
// applicationDirPath and the event processing in qWaitFor need.
QTEST_GUILESS_MAIN(TestDeviceMemory)

#include "tst_devicememory.moc"
