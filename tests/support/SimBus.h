#pragma once

#include "platform/hidusb/FlashDataMap.h"
#include "platform/hidusb/SimControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The simulated bus for a test: starts empty with fast pairing and upgrades and the program's own delays
// at FastTimingScale, and is emptied again (devices, callbacks, counters, memory files) when the fixture
// goes out of scope, the delays back at their design length.
class SimBus
{
  public:
    // A quarter: every delay keeps its order among the others, and the wait dialog still gives a busy
    // machine about two seconds to fill the pages.
    static constexpr double FastTimingScale = 0.25;

    SimBus();
    ~SimBus();
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // The demo set: "dev1" an 8K receiver with the model-3 mouse (online), "dev2" model 1's mouse on
    // a cable, "dev3" a 4K receiver with the model-2 mouse (online). Its memory persists in the sandbox
    // folder until the fixture ends.
    void plugDemo();
    static QString demoReceiver() { return QStringLiteral("dev1"); }
    static QString demoCabled() { return QStringLiteral("dev2"); }
    static QString demoReceiver4K() { return QStringLiteral("dev3"); }

    static hidusb::DeviceSpec receiverSpec(uint8_t mid, hidusb::DeviceKind kind = hidusb::DeviceKind::Receiver8K);
    static hidusb::DeviceSpec cabledSpec(uint8_t mid);
    QString plug(const hidusb::DeviceSpec& spec);
    QString plugReceiver(uint8_t mid, hidusb::DeviceKind kind = hidusb::DeviceKind::Receiver8K);
    QString plugCabled(uint8_t mid);

    // Leaves `id` in boot mode, as an upgrade with `image` failing at 40 % does; false when it did not get
    // there within 20 s.
    static bool failIntoBootMode(const QString& id, const QByteArray& image);

    // The record of a failed firmware update that the program keeps in the registry; empty: none.
    static QString failRecord();
    static void setFailRecord(const QString& record);

    // The path as the library hands it out; the QByteArray form is what the C functions take.
    static QByteArray path(const QString& id);

    // The device memory as the program would see it after ProtocolDataParser.
    static FlashDataMap image(const QString& id);
    static bool setImage(const QString& id, const FlashDataMap& image);
    // The last image handed to ProtocolDataUpdate (zero-filled when there was none).
    static FlashDataMap lastSentImage();
    static int sentImageCount();

    static int calls(const char* function);
    static QStringList callLog();
    static void resetStats();
};
