#include "device/ImageSetters.h"

#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/PostMsg.h"
#include "platform/hidusb/HIDUsb.h"

#include <QMutexLocker>
#include <QTimer>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>

std::atomic<bool> ImageHoldsCurrentDevice{false};

namespace {
uint8_t byteOf(int value)
{
    return uint8_t(value & 0xFF);
}

// The callers' records may point into the live image, which the report thread replaces under ImageMutex.
template <typename T> T copyOf(const T* source)
{
    QMutexLocker lock(&ImageMutex);
    return *source;
}

// Writes are numbered in the order they reach the image, whether a change of ours or a value the mouse
// reported, and each byte keeps the number of the last one. A refused change is undone only where its
// number still stands: a later value, even an equal one, is what the mouse holds. Guarded by ImageMutex,
// like the state of the send below; never destroyed, as the report thread may still run at exit.
uint64_t lastWrite = 0;
uint64_t byteWrites[sizeof(FlashDataMap)] = {};
uint64_t lastWholeImage = 0; // the number of the last whole image the mouse sent
// One write is in flight at a time, and each copy to send is taken after the write before it was
// answered (and undone if refused), so no copy carries a change whose answer is still out.
bool sending = false;
bool echoWanted = false;
QWaitCondition& sendFinished = *new QWaitCondition;

uint64_t markLocked(size_t offset, size_t length)
{
    ++lastWrite;
    std::fill(byteWrites + offset, byteWrites + offset + length, lastWrite);
    return lastWrite;
}

uint64_t markChangedLocked(const FlashDataMap& before)
{
    ++lastWrite;
    const auto* old = reinterpret_cast<const uint8_t*>(&before);
    const auto* now = reinterpret_cast<const uint8_t*>(&CurrentFlashDataMap);
    for (size_t i = 0; i < sizeof(FlashDataMap); ++i) {
        if (old[i] != now[i])
            byteWrites[i] = lastWrite;
    }
    return lastWrite;
}

void undoLocked(const FlashDataMap& before, uint64_t write)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&CurrentFlashDataMap);
    const auto* old = reinterpret_cast<const uint8_t*>(&before);
    for (size_t i = 0; i < sizeof(FlashDataMap); ++i) {
        if (byteWrites[i] == write)
            bytes[i] = old[i];
    }
}

// Sends the echoes asked for while this thread's write was in flight, then hands the turn on.
void finishSending()
{
    for (;;) {
        FlashDataMap copy;
        {
            QMutexLocker lock(&ImageMutex);
            if (!echoWanted || !ImageHoldsCurrentDevice) {
                echoWanted = false;
                sending = false;
                sendFinished.wakeAll();
                return;
            }
            echoWanted = false;
            copy = CurrentFlashDataMap;
        }
        // Changes nothing in the image, so a refusal leaves nothing to undo.
        ProtocolDataUpdate(&copy);
    }
}

// The one send: the change and the copy sent happen under one lock, so a whole-image report arriving
// meanwhile cannot slip between them. `makeCurrent` is the import's: its image is the device's from now on.
// A send the mouse does not take is undone, so the image never holds what the mouse does not.
bool changeAndSend(const std::function<void(FlashDataMap&)>& change, bool makeCurrent)
{
    FlashDataMap before;
    FlashDataMap copy;
    uint64_t write = 0;
    bool heldBefore = false;
    {
        QMutexLocker lock(&ImageMutex);
        while (sending)
            sendFinished.wait(&ImageMutex);
        heldBefore = ImageHoldsCurrentDevice;
        if (makeCurrent)
            ImageHoldsCurrentDevice = true;
        if (!ImageHoldsCurrentDevice)
            return false;
        before = CurrentFlashDataMap;
        change(CurrentFlashDataMap);
        write = markChangedLocked(before);
        copy = CurrentFlashDataMap;
        sending = true;
    }
    const bool taken = ProtocolDataUpdate(&copy);
    if (!taken) {
        QMutexLocker lock(&ImageMutex);
        undoLocked(before, write);
        // An import refused before the mouse was read leaves an image that is not the mouse's, unless
        // the mouse's own whole image came meanwhile.
        if (makeCurrent && !heldBefore && lastWholeImage < write)
            ImageHoldsCurrentDevice = false;
    }
    finishSending();
    return taken;
}

} // namespace

// A page's control may already show the value that was refused. Once the control's handler has returned,
// the sensor page and the idle time are shown from the image again, which holds what the mouse holds. The
// button page keeps its labels on a refused assignment itself: its whole refill would also sync the macro
// files and the macro page from the image. A page filling itself needs no help.
void ShowKeptImage()
{
    if (ButtonPageRefreshing || SensorPageRefreshing)
        return;
    PostMsg* hub = PostMsg::GetInstance();
    QTimer::singleShot(0, hub, [hub] {
        if (!ImageHoldsCurrentDevice)
            return;
        const FlashDataMap image = CopyCurrentImage();
        hub->PostSigUpDataSensorUIB(image);
        hub->PostSigLightToFrom(image.idleLightOffTime * 10);
    });
}

namespace {

// A write the mouse did not take is told as an unreachable mouse is, and the pages go back to the truth.
void refused()
{
    if (!ButtonPageRefreshing && !SensorPageRefreshing)
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
    ShowKeptImage();
}

bool set(const std::function<void(FlashDataMap&)>& change)
{
    if (!CheckDeviceOnline()) {
        ShowKeptImage();
        return false;
    }
    // The flag is cleared only on the GUI thread, where the setters run, so it still holds here.
    if (changeAndSend(change, false))
        return true;
    refused();
    return false;
}
} // namespace

bool SendCurrentImage()
{
    return changeAndSend([](FlashDataMap&) {}, false);
}

void EchoCurrentImage()
{
    {
        QMutexLocker lock(&ImageMutex);
        echoWanted = true;
        // The write in flight sends it once answered.
        if (sending)
            return;
        sending = true;
    }
    finishSending();
}

void StoreReportedBytes(size_t offset, const void* bytes, size_t length)
{
    if (offset > sizeof(FlashDataMap) || length > sizeof(FlashDataMap) - offset)
        return;
    QMutexLocker lock(&ImageMutex);
    std::memcpy(reinterpret_cast<uint8_t*>(&CurrentFlashDataMap) + offset, bytes, length);
    markLocked(offset, length);
}

void StoreReportedImage(const FlashDataMap& image)
{
    QMutexLocker lock(&ImageMutex);
    CurrentFlashDataMap = image;
    lastWholeImage = markLocked(0, sizeof(FlashDataMap));
}

bool ChangeAndSendCurrentImage(const std::function<void(FlashDataMap&)>& change)
{
    return changeAndSend(change, false);
}

bool ReplaceAndSendCurrentImage(const FlashDataMap& image)
{
    return changeAndSend([&image](FlashDataMap& m) { m = image; }, true);
}

bool CheckDeviceOnline()
{
    const bool online = UsbFinderC_GetDeviceOnLine(GetCurrentDevicePath().constData());
    // A mouse whose configuration has not been read yet counts as offline: the offline message leads to
    // the online check's restart, which reads it.
    if (online && ImageHoldsCurrentDevice)
        return true;
    if (!ButtonPageRefreshing && !SensorPageRefreshing)
        PostMsg::GetInstance()->PostSigMouseOffLineo(0);
    return false;
}

bool SetReportRate(int code)
{
    return set([=](FlashDataMap& m) { m.reportRateCode = byteOf(code); });
}

bool SetDpiIndex(int level)
{
    return set([=](FlashDataMap& m) { m.currentDpiLevel = byteOf(level); });
}

bool SetDpiValue(int level, int code, int secondCode, int flags)
{
    return set([=](FlashDataMap& m) {
        DpiLevelRecord& record = m.dpiLevels[level];
        record.dpiCode = byteOf(code);
        record.dpiCodeSecond = byteOf(secondCode);
        record.dpiFlags = byteOf(flags);
    });
}

bool SetDpiLevelCount(int count)
{
    return set([=](FlashDataMap& m) { m.dpiLevelCount = byteOf(count); });
}

bool SetDpiColor(int level, int red, int green, int blue)
{
    return set([=](FlashDataMap& m) {
        DpiLevelRecord& record = m.dpiLevels[level];
        record.red = byteOf(red);
        record.green = byteOf(green);
        record.blue = byteOf(blue);
    });
}

bool MoveDpiLevels(const DpiLevelRecord* a, const DpiLevelRecord* b, int i, int j, int n)
{
    // Copied before the change: a and b may point at the very levels it overwrites.
    const DpiLevelRecord recordA = copyOf(a);
    const DpiLevelRecord recordB = copyOf(b);
    return set([=](FlashDataMap& m) {
        m.dpiLevels[j] = recordA;
        m.dpiLevels[i] = recordB;
        m.currentDpiLevel = byteOf(n);
        m.dpiLevelCount = byteOf(n + 1);
    });
}

bool SetDpiLightMode(int mode)
{
    return set([=](FlashDataMap& m) {
        if (mode != 0) {
            m.dpiLed.dpiLightMode = byteOf(mode);
            m.dpiLed.dpiLightEnabled = 1;
        } else {
            m.dpiLed.dpiLightEnabled = 0;
        }
    });
}

bool SetDpiLightBrightness(int code)
{
    return set([=](FlashDataMap& m) { m.dpiLed.dpiLightBrightness = byteOf(code); });
}

bool SetDpiLightSpeed(int speed)
{
    return set([=](FlashDataMap& m) { m.dpiLed.dpiLightSpeed = byteOf(speed); });
}

bool SetLiftOff(int code)
{
    return set([=](FlashDataMap& m) { m.liftOffCode = byteOf(code); });
}

bool SetDebounceTime(int ms)
{
    return set([=](FlashDataMap& m) { m.debounceTime = byteOf(ms); });
}

bool SetMotionSync(int on)
{
    return set([=](FlashDataMap& m) { m.motionSync = byteOf(on); });
}

bool SetIdleLightOffTime(int units)
{
    return set([=](FlashDataMap& m) { m.idleLightOffTime = byteOf(units); });
}

bool SetStraightLine(int on)
{
    return set([=](FlashDataMap& m) { m.straightLine = byteOf(on); });
}

bool SetRippleControl(int on)
{
    return set([=](FlashDataMap& m) { m.rippleControl = byteOf(on); });
}

bool SetLightOffWhileMoving(int on)
{
    return set([=](FlashDataMap& m) { m.lightOffWhileMoving = byteOf(on); });
}

bool SetFullPerformance(int on)
{
    return set([=](FlashDataMap& m) { m.fullPerformance = byteOf(on); });
}

bool SetFullPerformanceTime(int units)
{
    return set([=](FlashDataMap& m) { m.fullPerformanceTime = byteOf(units); });
}

bool SetSensorMode(int mode)
{
    return set([=](FlashDataMap& m) { m.sensorMode = byteOf(mode); });
}

bool SetLightMode(int mode)
{
    return set([=](FlashDataMap& m) {
        if (mode != 0) {
            m.ledBar.lightMode = byteOf(mode);
            m.ledBar.lightEnabled = 1;
        } else {
            m.ledBar.lightEnabled = 0;
        }
    });
}

bool SetLightColor(int red, int green, int blue)
{
    return set([=](FlashDataMap& m) {
        m.ledBar.lightRed = byteOf(red);
        m.ledBar.lightGreen = byteOf(green);
        m.ledBar.lightBlue = byteOf(blue);
    });
}

bool SetLightSpeed(int speed)
{
    return set([=](FlashDataMap& m) { m.ledBar.lightSpeed = byteOf(speed); });
}

bool SetLightBrightness(int brightness)
{
    return set([=](FlashDataMap& m) { m.ledBar.lightBrightness = byteOf(brightness); });
}

bool SetButtonFunction(int button, int category, int value, int extra)
{
    return set([=](FlashDataMap& m) {
        m.buttons[button].category = byteOf(category);
        m.buttons[button].value = byteOf(value);
        m.buttons[button].extra = byteOf(extra);
    });
}

bool SetButtonMacro(int button, const ButtonAssignment* assignment, const MacroBlock* macro)
{
    const ButtonAssignment triplet = copyOf(assignment);
    const MacroBlock block = copyOf(macro);
    return set([=](FlashDataMap& m) {
        m.buttons[button] = triplet;
        m.macroBlocks[button] = block;
    });
}

bool SetButtonCombo(int button, const ButtonAssignment* assignment, const KeyRecord* keys)
{
    const ButtonAssignment triplet = copyOf(assignment);
    const KeyRecord record = copyOf(keys);
    return set([=](FlashDataMap& m) {
        m.buttons[button] = triplet;
        m.keyRecords[button] = record;
    });
}
