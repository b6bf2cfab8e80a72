/*
 * Converts between the program's FlashDataMap image and the compact device memory, and packs the
 * small report payloads. encodeImage zero-fills the memory, writes magic and version, copies the
 * image's leading single values in one block, then packs each of the 16 key records and macro
 * blocks slot by slot through encodeEvent. decodeImage checks magic and version and walks the same
 * fixed slots back through decodeEvent, applying the same count and length clamps. defaultImage
 * builds the factory settings that defaultMemory encodes.
 */
#include "platform/hidusb/DeviceMemoryFormat.h"

#include <algorithm>
#include <cstring>

namespace hidusb {

namespace {

// Writes the low byte first, so the memory stays little-endian: 0x01CD becomes CD 01.
void putU16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}

// Inverse of putU16: the bytes CD 01 give 0x01CD.
uint16_t getU16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Packs one 8-byte KeyEvent into 5 bytes, e.g. a release (action 1) of kind 2, usage 0xCD after
// 70,000 ms becomes 82 CD 00 FF FF.
void encodeEvent(const KeyEvent& event, uint8_t* out)
{
    // Clamping before the OR keeps kind out of bit 7, where it would be read back as a release.
    const uint8_t kind = std::min<uint8_t>(event.kind, mem::MaxKind);
    out[0] = uint8_t((event.action != 0 ? 0x80 : 0x00) | kind);
    putU16(out + 1, event.usage);
    putU16(out + 3, uint16_t(std::min<uint32_t>(event.delayMs, mem::MaxDelayMs)));
}

// Reverse of encodeEvent; a delay reads back as at most 65,535 because only two bytes are stored.
void decodeEvent(const uint8_t* in, KeyEvent* event)
{
    event->action = (in[0] & 0x80) ? 1 : 0;
    // Masking with MaxKind drops the action bit, leaving a kind of 0-127.
    event->kind = in[0] & mem::MaxKind;
    event->usage = getU16(in + 1);
    event->delayMs = getU16(in + 3);
}

// Slots sit at fixed offsets and must be 0-15 to stay inside the key-record area; slot 2 lies at
// 0x80 + 2 * 31 = 0xBE.
uint8_t* keyRecordAt(uint8_t* memory, int slot)
{
    return memory + mem::KeyRecordsOffset + slot * mem::KeyRecordSize;
}

const uint8_t* keyRecordAt(const uint8_t* memory, int slot)
{
    return memory + mem::KeyRecordsOffset + slot * mem::KeyRecordSize;
}

// Slot 1 lies at 0x270 + 382 = 0x3EE.
uint8_t* macroBlockAt(uint8_t* memory, int slot)
{
    return memory + mem::MacroBlocksOffset + slot * mem::MacroBlockSize;
}

const uint8_t* macroBlockAt(const uint8_t* memory, int slot)
{
    return memory + mem::MacroBlocksOffset + slot * mem::MacroBlockSize;
}

// One factory DPI level: the code written to both dpiCode fields, and the flags byte.
struct DefaultDpi
{
    uint8_t code;
    uint8_t flags;
};

} // namespace

// memory must hold DeviceMemorySize bytes.
bool encodeImage(const FlashDataMap& image, uint8_t* memory)
{
    if (!memory) {
        return false;
    }
    // Zeroing first leaves the spare area, the gap at 0x07E and byte 3 defined, so equal images
    // give equal memory.
    std::memset(memory, 0, DeviceMemorySize);
    memory[mem::MagicOffset] = mem::Magic0;
    memory[mem::MagicOffset + 1] = mem::Magic1;
    memory[mem::VersionOffset] = mem::FormatVersion;
    // The image's leading fields have the same layout as memory, so one copy moves the single
    // values, DPI levels, lights and buttons; padding and everything after it are packed
    // separately or dropped.
    std::memcpy(memory + mem::ScalarsOffset, &image, mem::ScalarsSize);

    // The three reserved bytes of each KeyRecord are not written and decode as zero.
    for (int slot = 0; slot < 16; ++slot) {
        const KeyRecord& keys = image.keyRecords[slot];
        uint8_t* k = keyRecordAt(memory, slot);
        k[0] = std::min<uint8_t>(keys.eventCount, mem::KeyRecordEvents);
        // All six events are packed, not only eventCount of them, so events beyond the count
        // survive a round trip.
        for (int e = 0; e < mem::KeyRecordEvents; ++e) {
            encodeEvent(keys.events[e], k + 1 + e * mem::EventSize);
        }

        const MacroBlock& macro = image.macroBlocks[slot];
        uint8_t* m = macroBlockAt(memory, slot);
        m[0] = std::min<uint8_t>(macro.nameLength, mem::MacroNameBytes);
        // All 30 name bytes are copied whatever nameLength says, keeping the bytes past the
        // length.
        std::memcpy(m + 1, macro.name, mem::MacroNameBytes);
        m[1 + mem::MacroNameBytes] = std::min<uint8_t>(macro.eventCount, mem::MacroEvents);
        for (int e = 0; e < mem::MacroEvents; ++e) {
            encodeEvent(macro.events[e], m + 2 + mem::MacroNameBytes + e * mem::EventSize);
        }
    }
    return true;
}

// Clearing the image first means a failed decode leaves zeros rather than the caller's old data,
// and the padding and reserved bytes come back zero.
bool decodeImage(const uint8_t* memory, FlashDataMap* image)
{
    if (!image) {
        return false;
    }
    std::memset(image, 0, sizeof(FlashDataMap));
    if (!memory || memory[mem::MagicOffset] != mem::Magic0 || memory[mem::MagicOffset + 1] != mem::Magic1 ||
        memory[mem::VersionOffset] != mem::FormatVersion) {
        return false;
    }
    std::memcpy(image, memory + mem::ScalarsOffset, mem::ScalarsSize);

    for (int slot = 0; slot < 16; ++slot) {
        KeyRecord& keys = image->keyRecords[slot];
        const uint8_t* k = keyRecordAt(memory, slot);
        // Counts are clamped again: a damaged memory with k[0] = 200 yields eventCount 6, never a
        // count past the events array.
        keys.eventCount = std::min<uint8_t>(k[0], mem::KeyRecordEvents);
        for (int e = 0; e < mem::KeyRecordEvents; ++e) {
            decodeEvent(k + 1 + e * mem::EventSize, &keys.events[e]);
        }

        MacroBlock& macro = image->macroBlocks[slot];
        const uint8_t* m = macroBlockAt(memory, slot);
        macro.nameLength = std::min<uint8_t>(m[0], mem::MacroNameBytes);
        std::memcpy(macro.name, m + 1, mem::MacroNameBytes);
        macro.eventCount = std::min<uint8_t>(m[1 + mem::MacroNameBytes], mem::MacroEvents);
        for (int e = 0; e < mem::MacroEvents; ++e) {
            decodeEvent(m + 2 + mem::MacroNameBytes + e * mem::EventSize, &macro.events[e]);
        }
    }
    return true;
}

// Any mid other than 2 uses the arithmetic codes, and only mid 3 changes the button defaults.
FlashDataMap defaultImage(uint8_t mid)
{
    // 400, 800, 1600, 3200 and 6400 DPI as the sensor page writes them. "3395" and "7100" encode
    // arithmetically (dpi / 50 - 1); 6400 lies above their first range, so it counts in steps of 100
    // with the 0x22 mark. "3950" takes its codes from the shipped sensor table (data/driver_sensor.h),
    // 6400 as the code of 3200 with the 0x22 mark (its first range ends at 3200 as well).
    static const DefaultDpi arithmetic[5] = {{7, 0}, {15, 0}, {31, 0}, {63, 0}, {63, 0x22}};
    static const DefaultDpi table3950[5] = {{0x0B, 0}, {0x13, 0}, {0x23, 0}, {0x43, 0}, {0x43, 0x22}};
    static const uint8_t colours[8][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                          {0, 255, 255}, {255, 0, 255}, {255, 128, 0}, {255, 255, 255}};
    const DefaultDpi* dpi = mid == 2 ? table3950 : arithmetic;

    FlashDataMap image;
    // Zeroing covers every field not set below (motionSync, straightLine, sensorMode, the key
    // records apart from model 3's, the macros).
    std::memset(&image, 0, sizeof image);
    image.reportRateCode = 1;
    image.dpiLevelCount = 5;
    image.currentDpiLevel = 1;
    image.liftOffCode = 1;
    image.debounceTime = 4;
    image.idleLightOffTime = 30;
    image.fullPerformance = 0;
    image.fullPerformanceTime = 30;
    // All eight level records are filled, although dpiLevelCount is 5.
    for (int level = 0; level < 8; ++level) {
        // Levels beyond the count repeat the highest one, so adding a level starts from there.
        const DefaultDpi& d = dpi[std::min(level, 4)];
        DpiLevelRecord& record = image.dpiLevels[level];
        record.dpiCode = d.code;
        record.dpiCodeSecond = d.code;
        record.dpiFlags = d.flags;
        record.red = colours[level][0];
        record.green = colours[level][1];
        record.blue = colours[level][2];
    }
    // Braced initialisation follows field order: mode 1, brightness 128, speed 3, enabled 1.
    image.dpiLed = DpiLedBlock{1, 128, 3, 1};
    // In field order: mode 1, red 255, green 0, blue 0, speed 4, brightness 9, enabled 1.
    image.ledBar = LedBarBlock{1, 255, 0, 0, 4, 9, 1};
    // Each entry is category, value, extra; the first five use category 1 with a single-bit value,
    // the sixth uses category 2.
    const ButtonAssignment buttons[6] = {{1, 1, 0}, {1, 2, 0}, {1, 4, 0}, {1, 8, 0}, {1, 16, 0}, {2, 1, 0}};
    // Buttons 6-15 stay zero from the memset.
    std::copy(buttons, buttons + 6, image.buttons);
    if (mid == 3) {
        // Model 3 ships with Play/Pause on button 5 (its KeyParam6 in Config.ini).
        image.buttons[5] = ButtonAssignment{5, 0, 0};
        KeyRecord& key = image.keyRecords[5];
        key.eventCount = 2;
        // A press (action 0) and then a release (action 1) of consumer usage 0xCD (kind 2), each
        // with a 10 ms delay.
        key.events[0] = KeyEvent{0, 2, 0xCD, 10};
        key.events[1] = KeyEvent{1, 2, 0xCD, 10};
    }
    return image;
}

// The encode result is ignored; it is false only for a null memory, which then stays unwritten.
void defaultMemory(uint8_t* memory, uint8_t mid)
{
    encodeImage(defaultImage(mid), memory);
}

void encodeDpiLed(const DpiLedBlock& block, uint8_t* payload8)
{
    // The payload is zeroed to its full size before the 4-byte block is copied, which gives the
    // trailing zero bytes.
    std::memset(payload8, 0, mem::DpiLedPayloadSize);
    std::memcpy(payload8, &block, sizeof block);
}

void decodeDpiLed(const uint8_t* payload8, DpiLedBlock* block)
{
    // Only the block's own bytes are read; the payload's trailing bytes are ignored.
    std::memcpy(block, payload8, sizeof *block);
}

void encodeLedBar(const LedBarBlock& block, uint8_t* payload9)
{
    std::memset(payload9, 0, mem::LedBarPayloadSize);
    std::memcpy(payload9, &block, sizeof block);
}

void decodeLedBar(const uint8_t* payload9, LedBarBlock* block)
{
    std::memcpy(block, payload9, sizeof *block);
}

void encodeBattery(int level, bool charging, uint8_t* payload, int* length)
{
    // The level is clamped, so -5 gives 0 and 150 gives 100.
    payload[0] = uint8_t(std::clamp(level, 0, 100));
    payload[1] = charging ? 1 : 0;
    if (length) {
        *length = mem::BatteryPayloadSize;
    }
}

void decodeBattery(const uint8_t* payload, uint8_t* status4)
{
    status4[0] = payload[0];
    status4[1] = payload[1] != 0 ? 1 : 0;
    status4[2] = 0;
    status4[3] = 0;
}

// Flag i sets bit i and bit 7 is never set: flags {1,0,1,0,0,0,1} give 0x45.
void encodeStatusChanged(const bool flags[7], uint8_t* payload, int* length)
{
    uint8_t bits = 0;
    for (int i = 0; i < 7; ++i) {
        if (flags[i]) {
            bits |= uint8_t(1u << i);
        }
    }
    payload[0] = bits;
    if (length) {
        *length = mem::StatusChangedPayloadSize;
    }
}

// Each of the seven outputs is 0 or 1; bit 7 of the payload is ignored.
void decodeStatusChanged(const uint8_t* payload, uint8_t* flags7)
{
    for (int i = 0; i < 7; ++i) {
        flags7[i] = (payload[0] >> i) & 1;
    }
}

} // namespace hidusb
