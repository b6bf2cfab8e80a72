/*
 * Wraps the simulated HID library's control calls for tests. The constructor resets the simulation
 * and shortens its delays and the program's, and the destructor resets it again and restores scale
 * 1. Devices are plugged from specs and addressed by the returned id. Through that id a test reads
 * or writes device memory as FlashDataMap, inspects call counts and sent images, and drives an
 * upgrade into failure.
 */
#include "SimBus.h"

#include "app/Timing.h"
#include "platform/Registry.h"
#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/HIDUsb.h"

#include <QtTest>
#include <atomic>
#include <cstring>

namespace {

// Rises by one for each report that countEnd sees with first bytes 7 and 2. failIntoBootMode
// compares it with a snapshot.
std::atomic<int> bootUpgradeEnds{0};

void countEnd(const uint8_t* report)
{
    if (report[0] == 7 && report[1] == 2)
        ++bootUpgradeEnds;
}

} // namespace

SimBus::SimBus()
{
    hidusb::sim::reset();
    hidusb::sim::setFastTiming(true);
    timing::setScaleForTests(FastTimingScale);
}

SimBus::~SimBus()
{
    hidusb::sim::reset();
    timing::setScaleForTests(1.0);
}

void SimBus::plugDemo()
{
    QString error;
    const bool loaded = hidusb::sim::loadScenario(QStringLiteral("demo"), &error);
    if (!loaded)
        qFatal("the demo scenario does not load: %s", qPrintable(error));
}

hidusb::DeviceSpec SimBus::receiverSpec(uint8_t mid, hidusb::DeviceKind kind)
{
    hidusb::DeviceSpec spec;
    // Only kind and mid are set; every other field keeps DeviceSpec's defaults.
    spec.kind = kind;
    spec.mid = mid;
    return spec;
}

hidusb::DeviceSpec SimBus::cabledSpec(uint8_t mid)
{
    hidusb::DeviceSpec spec;
    spec.kind = hidusb::DeviceKind::CabledMouse;
    spec.mid = mid;
    return spec;
}

QString SimBus::plug(const hidusb::DeviceSpec& spec)
{
    return hidusb::sim::plug(spec);
}

QString SimBus::plugReceiver(uint8_t mid, hidusb::DeviceKind kind)
{
    return plug(receiverSpec(mid, kind));
}

QString SimBus::plugCabled(uint8_t mid)
{
    return plug(cabledSpec(mid));
}

bool SimBus::failIntoBootMode(const QString& id, const QByteArray& image)
{
    // The library reads the image until its end report.
    static QByteArray held;
    // Static so that the bytes outlive this call while the library still reads them. The next call
    // replaces them.
    held = image;
    hidusb::sim::failUpgradeAt(id, 40);
    // Snapshot taken before starting, so only an end counted during this upgrade ends the wait.
    const int ends = bootUpgradeEnds;
    const bool started = UsbUpgrade_Start(reinterpret_cast<const uint8_t*>(held.constData()), countEnd, 10000);
    const bool ended = started && QTest::qWaitFor([ends] { return bootUpgradeEnds > ends; }, 20000);
    // Cleared whether or not the upgrade started, so later upgrades on this id run through.
    hidusb::sim::failUpgradeAt(id, -1);
    return ended && hidusb::sim::inBootMode(id);
}

QByteArray SimBus::path(const QString& id)
{
    return hidusb::sim::pathOf(id).toLatin1();
}

FlashDataMap SimBus::image(const QString& id)
{
    FlashDataMap image;
    // Zero-filled so that a missing device, or memory of another size than DeviceMemorySize,
    // yields zeros instead of leftover bytes.
    std::memset(&image, 0, sizeof image);
    const QByteArray memory = hidusb::sim::memory(id);
    if (memory.size() == DeviceMemorySize)
        hidusb::decodeImage(reinterpret_cast<const uint8_t*>(memory.constData()), &image);
    return image;
}

bool SimBus::setImage(const QString& id, const FlashDataMap& image)
{
    QByteArray memory(DeviceMemorySize, '\0');
    // When encoding fails, the device memory is left untouched.
    if (!hidusb::encodeImage(image, reinterpret_cast<uint8_t*>(memory.data())))
        return false;
    return hidusb::sim::setMemory(id, memory);
}

FlashDataMap SimBus::lastSentImage()
{
    FlashDataMap image;
    std::memset(&image, 0, sizeof image);
    const QVector<QByteArray> sent = hidusb::sim::sentImages();
    // A last image of another size than FlashDataMap is ignored as well, which leaves zeros.
    if (!sent.isEmpty() && sent.last().size() == int(sizeof image))
        std::memcpy(&image, sent.last().constData(), sizeof image);
    return image;
}

int SimBus::sentImageCount()
{
    return hidusb::sim::sentImages().size();
}

int SimBus::calls(const char* function)
{
    return hidusb::sim::callCount(function);
}

QStringList SimBus::callLog()
{
    return hidusb::sim::callLog();
}

void SimBus::resetStats()
{
    hidusb::sim::resetStats();
}

QString SimBus::failRecord()
{
    return platform::registry::value(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"))
        .toString();
}

void SimBus::setFailRecord(const QString& record)
{
    // An empty record deletes the value rather than storing an empty string.
    if (record.isEmpty())
        platform::registry::remove(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"));
    else
        platform::registry::setValue(platform::registry::mouseDriveTestKey(), QStringLiteral("UpdateFailInfo"), record);
}
