#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The in-memory image of what the mouse keeps in its own memory. Plain bytes, little-endian
// multi-byte fields, copied with memcpy and carried by value through the signal hub.

#pragma pack(push, 1)

struct DpiLevelRecord
{
    uint8_t dpiCode;
    uint8_t dpiCodeSecond;
    uint8_t dpiFlags;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

struct DpiLedBlock
{
    uint8_t dpiLightMode;
    uint8_t dpiLightBrightness;
    uint8_t dpiLightSpeed;
    uint8_t dpiLightEnabled;
};

struct LedBarBlock
{
    uint8_t lightMode;
    uint8_t lightRed;
    uint8_t lightGreen;
    uint8_t lightBlue;
    uint8_t lightSpeed;
    uint8_t lightBrightness;
    uint8_t lightEnabled;
};

struct ButtonAssignment
{
    uint8_t category;
    uint8_t value;
    uint8_t extra;
};

struct KeyEvent
{
    uint8_t action; // 0 press, 1 release
    uint8_t kind;   // 0 modifier bits, 1 keyboard usage, 2 consumer usage, 4 mouse-button bits
    uint16_t usage;
    uint32_t delayMs;
};

struct KeyRecord
{
    uint8_t eventCount;
    uint8_t reserved[3];
    KeyEvent events[6];
};

struct MacroBlock
{
    uint8_t nameLength;
    char name[30];
    uint8_t eventCount;
    KeyEvent events[70];
};

struct FlashDataMap
{
    uint8_t reportRateCode;
    uint8_t dpiLevelCount;
    uint8_t currentDpiLevel;
    uint8_t reserved3;
    uint8_t reserved4;
    uint8_t liftOffCode;
    uint8_t debounceTime;
    uint8_t motionSync;
    uint8_t idleLightOffTime;
    uint8_t straightLine;
    uint8_t rippleControl;
    uint8_t lightOffWhileMoving;
    uint8_t fullPerformance;
    uint8_t fullPerformanceTime;
    uint8_t sensorMode;
    DpiLevelRecord dpiLevels[8];
    DpiLedBlock dpiLed;
    LedBarBlock ledBar;
    ButtonAssignment buttons[16];
    uint8_t padding[2];
    KeyRecord keyRecords[16];
    MacroBlock macroBlocks[16];
};

struct DongleRGB
{
    uint8_t dongleLedMode;
    uint8_t opaque[9];
};

#pragma pack(pop)

static_assert(sizeof(DpiLevelRecord) == 6, "DpiLevelRecord");
static_assert(sizeof(DpiLedBlock) == 4, "DpiLedBlock");
static_assert(sizeof(LedBarBlock) == 7, "LedBarBlock");
static_assert(sizeof(ButtonAssignment) == 3, "ButtonAssignment");
static_assert(sizeof(KeyEvent) == 8, "KeyEvent");
static_assert(sizeof(KeyRecord) == 52, "KeyRecord");
static_assert(sizeof(MacroBlock) == 592, "MacroBlock");
static_assert(sizeof(FlashDataMap) == 10428, "FlashDataMap");
static_assert(sizeof(DongleRGB) == 10, "DongleRGB");
static_assert(offsetof(FlashDataMap, sensorMode) == 0x0E, "sensorMode");
static_assert(offsetof(FlashDataMap, dpiLevels) == 0x0F, "dpiLevels");
static_assert(offsetof(FlashDataMap, dpiLed) == 0x3F, "dpiLed");
static_assert(offsetof(FlashDataMap, ledBar) == 0x43, "ledBar");
static_assert(offsetof(FlashDataMap, buttons) == 0x4A, "buttons");
static_assert(offsetof(FlashDataMap, keyRecords) == 0x7C, "keyRecords");
static_assert(offsetof(FlashDataMap, macroBlocks) == 0x3BC, "macroBlocks");
static_assert(offsetof(KeyRecord, events) == 4, "KeyRecord events");
static_assert(offsetof(MacroBlock, eventCount) == 31, "MacroBlock eventCount");
static_assert(offsetof(MacroBlock, events) == 32, "MacroBlock events");

constexpr int FlashDataMapSize = sizeof(FlashDataMap);
// Size of the device's own memory, as the whole-image report carries it.
constexpr int DeviceMemorySize = 6912;

// KeyEvent fields are little-endian on the wire and in files; the program runs on little-endian hosts only.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the image layout assumes a little-endian host");
