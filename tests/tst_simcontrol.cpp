// Simulation control: scenario files, the demo set, memory persistence, the control commands and
// mousesim-ctl against a running bus.

#include "platform/UserFolder.h"
#include "platform/hidusb/ControlSocketName.h"
#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/FirmwareHeader.h"
#include "platform/hidusb/HIDUsb.h"
#include "platform/hidusb/ScenarioParser.h"
#include "support/SimBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using hidusb::DeviceKind;
namespace sim = hidusb::sim;

// Qt Test runs each private slot as one test; a slot ending in _data fills a row table, and the
// slot of the same name without the suffix then runs once per row, reading the columns with QFETCH
// or comparing them with QTEST. Every test that starts the control server also stops it before it
// returns, but a failing check returns early, which is why clientHelpWithoutProgram stops any
// server first.
class TestSimControl : public QObject
{
    Q_OBJECT

  private slots:
    void parseLine_data();
    void parseLine();
    void parseErrors_data();
    void parseErrors();
    void demoScenario();
    void scenarioStates();
    void updateScenarioOffersUpdates();
    void shippedVersions_data();
    void shippedVersions();
    void memoryPersists();
    void damagedMemoryFileIgnored_data();
    void damagedMemoryFileIgnored();
    void oversizedScenarioRefused();
    void commands_data();
    void commands();
    void dumpShowsTheMemory();
    void statsCountTheWire();
    void clientAgainstRunningBus();
    void clientWithAnotherProduct();
    void clientHelpWithoutProgram_data();
    void clientHelpWithoutProgram();
    void clientRefusesLineBreaks();
    void stuckClientReleasesTheChannel();
    void restartWhileAClientHangs();
    void clientAgainstVelloc();
};

void TestSimControl::parseLine_data()
{
    // Kind, mid, pid and both versions are int columns, so parseLine compares the enum and the
    // narrow spec fields through int() casts.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("mouseVersion");
    QTest::addColumn<int>("usbVersion");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("battery");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");

    QTest::newRow("demo receiver") << "receiver8k mid=3 address=5A3107 battery=80" << int(DeviceKind::Receiver8K) << 3
                                   << 0 << 0 << 0 << true << 80 << "5A3107"
                                   << "";
    // Versions come in two forms: v1.04 becomes 0x0104, and the hex form 0x0103 stays 0x0103. This
    // row names neither battery nor address, yet expects 80 and 5A3107. Those are the values a
    // parsed line gets for fields it does not set, and the later rows rely on the same values.
    QTest::newRow("versions in both forms")
        << "cabled mid=1 mouse_version=v1.04 usb_version=0x0103" << int(DeviceKind::CabledMouse) << 1 << 0 << 0x0104
        << 0x0103 << true << 80 << "5A3107"
        << "";
    // Everything from # onward is dropped. The double-quoted value keeps its inner space, so the
    // name is Spare mouse, and online=no yields false.
    QTest::newRow("quoted name, comment") << "receiver2k mid=2 online=no name=\"Spare mouse\"  # a comment"
                                          << int(DeviceKind::Receiver2K) << 2 << 0 << 0 << 0 << false << 80 << "5A3107"
                                          << "Spare mouse";
    // pid is read as hex, so 7108 becomes 0x7108. A line that gives no mid still yields mid 1, and
    // online stays true.
    QTest::newRow("screen on a receiver's id")
        << "screen pid=7108" << int(DeviceKind::Screen) << 1 << 0x7108 << 0 << 0 << true << 80 << "5A3107"
        << "";
    // mid also accepts the 0x form, and the minor part of a version is hex as well: v2.0A gives
    // 0x020A, not a decimal minor. battery=0 is inside the accepted range.
    QTest::newRow("hex minor") << "receiver1k mid=0x02 mouse_version=v2.0A battery=0" << int(DeviceKind::Receiver1K)
                               << 2 << 0 << 0x020A << 0 << true << 0 << "5A3107"
                               << "";
}

void TestSimControl::parseLine()
{
    QFETCH(QString, line);
    hidusb::ScenarioEntry entry;
    QString error;
    // On failure the parser's own error text becomes the test's failure message.
    QVERIFY2(hidusb::ScenarioParser::parseLine(line, &entry, &error), qPrintable(error));
    QTEST(int(entry.spec.kind), "kind");
    QTEST(int(entry.spec.mid), "mid");
    QTEST(int(entry.spec.pid), "pid");
    QTEST(int(entry.spec.mouseVersion), "mouseVersion");
    QTEST(int(entry.spec.usbVersion), "usbVersion");
    QTEST(entry.spec.online, "online");
    QTEST(entry.spec.battery, "battery");
    // The address is three raw bytes, which toHex().toUpper() renders as six characters; for
    // example, the bytes 0x5A 0x31 0x07 give 5A3107 to match the column.
    QTEST(QString(QByteArray(reinterpret_cast<const char*>(entry.spec.address), 3).toHex().toUpper()), "address");
    QTEST(entry.spec.name, "name");
}

void TestSimControl::parseErrors_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    // Each message only has to appear somewhere in the error, so the parser may add the offending
    // text around it.
    QTest::newRow("unknown kind") << "toaster mid=1"
                                  << "unknown device kind";
    // 300 is refused while 0x02 and 3 are accepted, so the parser checks the range of mid and not
    // only its syntax.
    QTest::newRow("mid too large") << "receiver8k mid=300"
                                   << "bad value for mid";
    // The battery range ends at 100: 101 is refused, while 0 and 80 pass in parseLine_data.
    QTest::newRow("battery above 100") << "cabled battery=101"
                                       << "bad value for battery";
    // An address needs six hex digits; five digits are refused.
    QTest::newRow("short address") << "cabled address=12345"
                                   << "bad value for address";
    QTest::newRow("unknown key") << "cabled colour=red"
                                 << "unknown key";
    QTest::newRow("no value") << "cabled mid"
                              << "expected key=value";
    // A version allows two digits after the dot, as in v1.04; three digits are refused.
    QTest::newRow("bad version") << "cabled mouse_version=v1.123"
                                 << "bad value for mouse_version";
}

void TestSimControl::parseErrors()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    hidusb::ScenarioEntry entry;
    QString error;
    QVERIFY(!hidusb::ScenarioParser::parseLine(line, &entry, &error));
    // contains() is used rather than equality, so extra wording around the message does not break
    // the row.
    QVERIFY2(error.contains(message), qPrintable(error));

    // A bad line in a file names its line and plugs nothing.
    SimBus bus;
    // A device plugged before the load shows that a failed load leaves the bus untouched: dev1
    // must still be the only device afterwards.
    bus.plugCabled(1);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bad.scenario"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("# fine so far\nreceiver8k mid=3\n" + line.toUtf8() + "\n");
    file.close();
    QVERIFY(!sim::loadScenario(path, &error));
    QVERIFY2(error.contains(QStringLiteral("line 3")), qPrintable(error));
    QCOMPARE(sim::devices(), QStringList{QStringLiteral("dev1")});
}

void TestSimControl::demoScenario()
{
    SimBus bus;
    bus.plugDemo();
    // The demo set plugs exactly three devices, in this order: the 8K receiver, the cabled mouse
    // and the 4K receiver.
    QCOMPARE(sim::devices(), QStringList({SimBus::demoReceiver(), SimBus::demoCabled(), SimBus::demoReceiver4K()}));
    const QByteArray receiver = SimBus::path(SimBus::demoReceiver());
    const QByteArray cabled = SimBus::path(SimBus::demoCabled());
    int count = 5;
    // count is passed by pointer and must read 1 afterwards: the search by the demo receiver's id
    // pair finds the receiver alone and not the cabled mouse.
    char** paths = UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7108", &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(paths[0]), receiver);
    const UsbDeviceInfo receiverInfo = UsbFinderC_GetDeviceInfo(receiver.constData());
    QCOMPARE(int(receiverInfo.mid), 3);
    // The status field of the device info carries the device type, compared here against the ids
    // constants.
    QCOMPARE(int(receiverInfo.status), int(hidusb::ids::Type8K));
    QVERIFY(UsbFinderC_GetDeviceOnLine(receiver.constData()));
    const UsbDeviceInfo cabledInfo = UsbFinderC_GetDeviceInfo(cabled.constData());
    QCOMPARE(int(cabledInfo.mid), 1);
    QCOMPARE(int(cabledInfo.status), int(hidusb::ids::TypeCabled));
    // describe starts with the device id and then its kind, in the same form as the list command.
    QVERIFY(sim::describe(SimBus::demoReceiver()).startsWith(QStringLiteral("dev1 receiver8k")));
    // Every model is in the demo: model 2 (the 3950 sensor) behind a 4K receiver.
    const QByteArray receiver4K = SimBus::path(SimBus::demoReceiver4K());
    // count is set again before the second search, because the first call overwrote it.
    count = 5;
    paths = UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7104", &count);
    QCOMPARE(count, 1);
    QCOMPARE(QByteArray(paths[0]), receiver4K);
    const UsbDeviceInfo receiver4KInfo = UsbFinderC_GetDeviceInfo(receiver4K.constData());
    QCOMPARE(int(receiver4KInfo.mid), 2);
    QCOMPARE(int(receiver4KInfo.status), int(hidusb::ids::Type4K));
    QVERIFY(UsbFinderC_GetDeviceOnLine(receiver4K.constData()));
}

void TestSimControl::scenarioStates()
{
    SimBus bus;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("states.scenario"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The blank line and the indented comment are skipped, so only two devices are plugged. The
    // screen line gets dev2.
    file.write("receiver2k mid=2 pairable=yes fail_upgrade=30 mute=yes not_ready=2\n"
               "\n"
               "   # the screen device\n"
               "screen screen_bad_reply=yes\n");
    file.close();
    QString error;
    QVERIFY2(sim::loadScenario(path, &error), qPrintable(error));
    QCOMPARE(sim::devices().size(), 2);
    const QString receiver = sim::describe(QStringLiteral("dev1"));
    // describe prints the states in a fixed order, mute, boot, pairable, fail_upgrade, so the
    // expected text includes boot=no although the line never sets boot.
    QVERIFY2(receiver.contains(QStringLiteral("mute=yes boot=no pairable=yes fail_upgrade=30")), qPrintable(receiver));
    QVERIFY(sim::describe(QStringLiteral("dev2")).contains(QStringLiteral("screen_bad_reply=yes")));
    const QByteArray receiverPath = SimBus::path(QStringLiteral("dev1"));
    // not_ready=2 makes the first two queries report mid 0. Only the third query reports the real
    // mid 2, so these three calls must stay in this order.
    QCOMPARE(int(UsbFinderC_GetDeviceInfo(receiverPath.constData()).mid), 0);
    QCOMPARE(int(UsbFinderC_GetDeviceInfo(receiverPath.constData()).mid), 0);
    QCOMPARE(int(UsbFinderC_GetDeviceInfo(receiverPath.constData()).mid), 2);
}

void TestSimControl::updateScenarioOffersUpdates()
{
    SimBus bus;
    QString error;
    // loadScenario also accepts the bare name update, not only a file path, and that scenario
    // plugs four devices.
    QVERIFY2(sim::loadScenario(QStringLiteral("update"), &error), qPrintable(error));
    const QStringList updated = sim::devices();
    QCOMPARE(updated.size(), 4);
    // The same devices with the versions of the shipped images.
    const QString shippedReceiver = sim::plug(SimBus::receiverSpec(3));
    const QString shippedCabled = sim::plug(SimBus::cabledSpec(1));
    const QString shippedReceiver4K = sim::plug(SimBus::receiverSpec(2, DeviceKind::Receiver4K));
    const QString shippedCabled3 = sim::plug(SimBus::cabledSpec(3));
    QVERIFY(sim::mouseVersion(updated[0]) < sim::mouseVersion(shippedReceiver));
    QVERIFY(sim::usbVersion(updated[0]) < sim::usbVersion(shippedReceiver));
    QVERIFY(sim::mouseVersion(updated[1]) < sim::mouseVersion(shippedCabled));
    QVERIFY(sim::mouseVersion(updated[2]) < sim::mouseVersion(shippedReceiver4K));
    QVERIFY(sim::usbVersion(updated[2]) < sim::usbVersion(shippedReceiver4K));
    // The model-3 mouse on its cable beside its 8K receiver: the pair updated in two stages.
    QVERIFY(sim::describe(updated[3]).contains(QLatin1String(" cabled ")));
    QVERIFY(sim::describe(updated[3]).contains(QLatin1String(" mid=3 ")));
    QVERIFY(sim::mouseVersion(updated[3]) < sim::mouseVersion(shippedCabled3));
    // 0x0100 is the version a model without an image gets (see the last row of
    // shippedVersions_data), so a higher value shows that this version was read from an image
    // file.
    QVERIFY(sim::mouseVersion(shippedReceiver) > 0x0100); // read from an image, not the fallback
}

void TestSimControl::shippedVersions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("mouseVersion");
    QTest::addColumn<int>("usbVersion");
    // Rows are built at run time from the images in the bin folder beside the test binary. The
    // table therefore has one row per image whose cid matches, plus the fixed row at the end.
    QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/bin"));
    const QStringList files = folder.entryList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the header is read, FirmwareHeader::Size bytes, and parse must accept it. An image
        // too short for a header fails the check.
        const QByteArray head = file.read(hidusb::FirmwareHeader::Size);
        hidusb::FirmwareHeader header;
        QVERIFY(header.parse(reinterpret_cast<const uint8_t*>(head.constData()), head.size()));
        // Images carrying another cid are not for these devices and give no row.
        if (header.cid != hidusb::ids::Cid)
            continue;
        // A mouse image gives a CabledMouse row whose mouse and USB versions both equal the image
        // version.
        if (header.kind == hidusb::FirmwareHeader::KindMouse) {
            QTest::newRow(qPrintable(name))
                << int(DeviceKind::CabledMouse) << int(header.mid) << int(header.version) << int(header.version);
        } else {
            // For a receiver image, the target class picks the kind: 1, 2, 4 and 8 map to 1K, 2K,
            // 4K and 8K. A class outside these values adds no row. The mouse version -1 tells
            // shippedVersions to skip that comparison.
            const DeviceKind kinds[] = {DeviceKind::Receiver1K, DeviceKind::Receiver2K, DeviceKind::Receiver4K,
                                        DeviceKind::Receiver8K};
            const int classes[] = {1, 2, 4, 8};
            for (int i = 0; i < 4; ++i) {
                if (classes[i] == header.targetClass)
                    QTest::newRow(qPrintable(name)) << int(kinds[i]) << int(header.mid) << -1 << int(header.version);
            }
        }
    }
    // mid 200 has no image, so both versions fall back to 0x0100.
    QTest::newRow("model without image") << int(DeviceKind::Receiver8K) << 200 << 0x0100 << 0x0100;
}

void TestSimControl::shippedVersions()
{
    QFETCH(int, kind);
    QFETCH(int, mid);
    QFETCH(int, mouseVersion);
    QFETCH(int, usbVersion);
    SimBus bus;
    // receiverSpec takes the kind from the row, so the CabledMouse rows are plugged through it as
    // well.
    const QString id = bus.plug(SimBus::receiverSpec(uint8_t(mid), DeviceKind(kind)));
    // A negative mouse version marks a receiver-image row, where only the USB version is known.
    if (mouseVersion >= 0)
        QCOMPARE(int(sim::mouseVersion(id)), mouseVersion);
    QCOMPARE(int(sim::usbVersion(id)), usbVersion);
    uint8_t attributes[12] = {};
    QVERIFY(UsbFinderC_GetUsbDeviceAttribute(SimBus::path(id).constData(), attributes));
    // Bytes 8 and 9 of the attribute block hold the USB version, low byte first: 0x0103 is stored
    // as 0x03 then 0x01.
    QCOMPARE(attributes[8] | (attributes[9] << 8), usbVersion);
}

void TestSimControl::memoryPersists()
{
    SimBus bus;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one.scenario"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The mid and address fix the name of the memory file checked below (MID02, 0A0B0C).
    file.write("receiver4k mid=2 address=0A0B0C\n");
    file.close();

    QVERIFY(sim::loadScenario(path));
    const QString id = sim::devices().value(0);
    FlashDataMap image = SimBus::image(id);
    image.debounceTime = 33;
    image.macroBlocks[4].eventCount = 2;
    // The changes are written through the protocol, as an application would write them. The server
    // must be started on the device path before ProtocolDataUpdate, and UsbServer_Exit ends it,
    // after which the memory file must exist.
    QVERIFY(UsbServerC_Start(SimBus::path(id).constData(), nullptr, nullptr));
    QVERIFY(ProtocolDataUpdate(&image));
    UsbServer_Exit();
    const QString saved = platform::userFolder() + QStringLiteral("/Simulator/mouse_CID0A_MID02_0A0B0C.mem");
    QVERIFY(QFile::exists(saved));

    // Loading the scenario again is the next run of the program: the mouse kept its settings.
    QVERIFY(sim::loadScenario(path));
    const FlashDataMap again = SimBus::image(sim::devices().value(0));
    QCOMPARE(int(again.debounceTime), 33);
    QCOMPARE(int(again.macroBlocks[4].eventCount), 2);

    // reset deletes the saved memory file as well as clearing the bus.
    sim::reset();
    QVERIFY(!QFile::exists(saved));

    // After a reset, devices plugged by a test start from factory settings and write nothing.
    const QString plain = bus.plugReceiver(2);
    QCOMPARE(sim::memory(plain).size(), DeviceMemorySize);
    QCOMPARE(int(SimBus::image(plain).debounceTime), int(hidusb::defaultImage(2).debounceTime));
    // Even a full image written with setImage leaves the Simulator folder empty, which the next
    // check counts.
    QVERIFY(SimBus::setImage(plain, image));
    QCOMPARE(QDir(platform::userFolder() + QStringLiteral("/Simulator")).entryList(QDir::Files).size(), 0);
}

// What sits at the memory file's place is read only when it is a regular file of the one valid size;
// anything else leaves the mouse at its factory settings, and the scenario still loads at once.
void TestSimControl::damagedMemoryFileIgnored_data()
{
    QTest::addColumn<QString>("what");
    // A pipe tests a file that is not a regular file: reading it would block until a writer
    // appears.
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("one byte too many") << "long";
    QTest::newRow("one byte short") << "short";
}

void TestSimControl::damagedMemoryFileIgnored()
{
    QFETCH(QString, what);
    SimBus bus;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("one.scenario"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("receiver4k mid=2 address=0A0B0D\n");
    file.close();

    // The address differs from memoryPersists (0A0B0D rather than 0A0B0C), so the two tests never
    // share a memory file.
    const QString saved = platform::userFolder() + QStringLiteral("/Simulator/mouse_CID0A_MID02_0A0B0D.mem");
    QVERIFY(QDir().mkpath(QFileInfo(saved).absolutePath()));
    if (what == QLatin1String("pipe")) {
        // The FIFO is created where the memory file belongs; mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(saved).constData(), 0600), 0);
    } else {
        // A well-formed file whose only fault is its length, holding a changed setting.
        FlashDataMap changed = hidusb::defaultImage(2);
        // The changed debounceTime would appear after loading if the file were read, which is what
        // the last check rules out.
        changed.debounceTime = 33;
        QByteArray profile(DeviceMemorySize, '\0');
        QVERIFY(hidusb::encodeImage(changed, reinterpret_cast<uint8_t*>(profile.data())));
        // An eight-byte header followed by four encoded copies of the profile is the layout this
        // test treats as well-formed. The resize below then adds or drops exactly one byte.
        QByteArray content("SIMM\x01\x04\x00\x00", 8);
        for (int i = 0; i < 4; ++i)
            content += profile;
        content.resize(what == QLatin1String("long") ? content.size() + 1 : content.size() - 1);
        QFile damaged(saved);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        QCOMPARE(damaged.write(content), qint64(content.size()));
        damaged.close();
    }

    QString error;
    QVERIFY2(sim::loadScenario(path, &error), qPrintable(error));
    const QString id = sim::devices().value(0);
    QCOMPARE(sim::memory(id).size(), DeviceMemorySize);
    // A factory debounceTime proves that the damaged file was ignored rather than partly read.
    QCOMPARE(int(SimBus::image(id).debounceTime), int(hidusb::defaultImage(2).debounceTime));
    // Removed so that the pipe or file does not linger in the user folder for later runs.
    QFile::remove(saved);
}

// A scenario names a few devices; a file far larger than that is refused instead of read whole.
void TestSimControl::oversizedScenarioRefused()
{
    SimBus bus;
    bus.plugCabled(1);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.scenario"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("receiver8k mid=3\n");
    // Each comment line is 2 + 1021 + 1 = 1024 bytes, and 1024 of them make 1 MiB. The 17-byte
    // first line puts the file just over 1024 * 1024.
    const QByteArray comment = "# " + QByteArray(1021, 'x') + "\n";
    for (int i = 0; i < 1024; ++i)
        file.write(comment);
    file.close();
    QVERIFY(file.size() > 1024 * 1024);

    QString error;
    // The load is refused on size alone: the valid receiver on the first line is not plugged, and
    // dev1 stays the only device.
    QVERIFY(!sim::loadScenario(path, &error));
    QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));
    QCOMPARE(sim::devices(), QStringList{QStringLiteral("dev1")});

    // The same devices in a file of ordinary size load.
    QVERIFY(file.resize(17));
    QVERIFY2(sim::loadScenario(path, &error), qPrintable(error));
    QVERIFY(sim::describe(sim::devices().value(0)).contains(QStringLiteral("receiver8k")));
}

void TestSimControl::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("state"); // what to check afterwards

    // Each row runs against the demo set: dev1 is the 8K receiver, dev2 the cabled mouse and dev3
    // the 4K receiver, so a newly plugged device becomes dev4.
    QTest::newRow("list") << "list" << true << "dev1 receiver8k"
                          << "";
    QTest::newRow("offline") << "offline dev1" << true << ""
                             << "offline";
    QTest::newRow("online") << "online dev1" << true << ""
                            << "online";
    QTest::newRow("battery charging") << "battery dev1 30 charging" << true << ""
                                      << "battery";
    // 130 is above the battery range, and the refusal answers with the command's usage text.
    QTest::newRow("battery out of range") << "battery dev1 130" << false << "usage"
                                          << "";
    QTest::newRow("dpi button") << "dpi-button dev1" << true << ""
                                << "dpi";
    QTest::newRow("pairable") << "pairable dev1 on" << true << ""
                              << "";
    // Pairing does not apply to the cabled mouse, and the answer says so instead of ignoring the
    // command.
    QTest::newRow("pairable on a cable") << "pairable dev2" << false << "does not apply"
                                         << "";
    QTest::newRow("fail upgrade") << "fail-upgrade dev2 40" << true << ""
                                  << "fail";
    QTest::newRow("mute") << "mute dev1" << true << ""
                          << "mute";
    QTest::newRow("screen reply on a receiver") << "screen-bad-reply dev1 on" << false << "does not apply"
                                                << "";
    // The whole rest of the command is parsed like a scenario line, so quotes keep the space in
    // the name.
    QTest::newRow("plug") << "plug receiver1k mid=2 name=\"Spare mouse\"" << true << "dev4"
                          << "plugged";
    QTest::newRow("plug with states") << "plug receiver2k mid=2 mute=yes pairable=yes fail_upgrade=40 not_ready=1"
                                      << true << "dev4"
                                      << "plugged states";
    QTest::newRow("plug bad line") << "plug receiver9k" << false << "unknown device kind"
                                   << "";
    QTest::newRow("unplug") << "unplug dev2" << true << ""
                            << "unplugged";
    // The answer quotes the unknown id.
    QTest::newRow("unknown device") << "offline dev9" << false << "no device \"dev9\""
                                    << "";
    QTest::newRow("missing id") << "offline" << false << "needs a device id"
                                << "";
    QTest::newRow("unknown command") << "explode dev1" << false << "unknown command"
                                     << "";
}

void TestSimControl::commands()
{
    QFETCH(QString, command);
    QFETCH(bool, ok);
    QFETCH(QString, output);
    QFETCH(QString, state);
    SimBus bus;
    bus.plugDemo();
    const QString receiver = SimBus::demoReceiver();
    const QByteArray path = SimBus::path(receiver);
    const FlashDataMap before = SimBus::image(receiver);
    // For the online row, the receiver is first taken offline, so that the command has a visible
    // effect to check.
    if (state == QLatin1String("online"))
        sim::setOnline(receiver, false);

    // done starts as the opposite of the expected result, so the comparison passes only if
    // executeCommand sets it itself.
    bool done = !ok;
    const QString answer = sim::executeCommand(command, &done);
    QCOMPARE(done, ok);
    // Rows with an empty output match any answer, since every string contains the empty string.
    QVERIFY2(answer.contains(output), qPrintable(answer));

    if (state == QLatin1String("offline"))
        QVERIFY(!UsbFinderC_GetDeviceOnLine(path.constData()));
    else if (state == QLatin1String("online"))
        QVERIFY(UsbFinderC_GetDeviceOnLine(path.constData()));
    else if (state == QLatin1String("battery"))
        QVERIFY(sim::describe(receiver).contains(QStringLiteral("battery=30 charging=yes")));
    else if (state == QLatin1String("dpi"))
        QCOMPARE(int(SimBus::image(receiver).currentDpiLevel), (before.currentDpiLevel + 1) % before.dpiLevelCount);
    else if (state == QLatin1String("fail"))
        QVERIFY(sim::describe(SimBus::demoCabled()).contains(QStringLiteral("fail_upgrade=40")));
    else if (state == QLatin1String("mute"))
        QVERIFY(sim::describe(receiver).contains(QStringLiteral("mute=yes")));
    else if (state == QLatin1String("plugged"))
        QVERIFY(sim::describe(QStringLiteral("dev4")).contains(QStringLiteral("name=\"Spare mouse\"")));
    else if (state == QLatin1String("plugged states"))
        QVERIFY2(sim::describe(QStringLiteral("dev4"))
                     .contains(QStringLiteral("mute=yes boot=no pairable=yes "
                                              "fail_upgrade=40")),
                 qPrintable(sim::describe(QStringLiteral("dev4"))));
    else if (state == QLatin1String("unplugged"))
        QCOMPARE(sim::devices(), QStringList({receiver, SimBus::demoReceiver4K()}));
}

void TestSimControl::dumpShowsTheMemory()
{
    SimBus bus;
    bus.plugDemo();
    bool ok = false;
    const QStringList lines = sim::executeCommand(QStringLiteral("dump dev2"), &ok).split(QLatin1Char('\n'));
    QVERIFY(ok);
    // The dump prints 32 bytes per line, so it has DeviceMemorySize / 32 lines.
    QCOMPARE(lines.size(), DeviceMemorySize / 32);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += QByteArray::fromHex(line.mid(line.indexOf(QLatin1Char(':')) + 1).remove(QLatin1Char(' ')).toLatin1());
    QCOMPARE(bytes, sim::memory(SimBus::demoCabled()));
    // The first line starts at offset 0000 with these two bytes of the cabled mouse's memory.
    QVERIFY(lines.first().startsWith(QStringLiteral("0000: 4D 43")));
}

void TestSimControl::statsCountTheWire()
{
    SimBus bus;
    bus.plugDemo();
    const QByteArray path = SimBus::path(SimBus::demoCabled());
    // The server is opened on the cabled mouse, so the single ProtocolDataUpdate below goes to
    // dev2.
    QVERIFY(UsbServerC_Start(path.constData(), nullptr, nullptr));
    const FlashDataMap image = SimBus::image(SimBus::demoCabled());
    QVERIFY(ProtocolDataUpdate(&image));
    bool ok = false;
    const QString stats = sim::executeCommand(QStringLiteral("stats"), &ok);
    QVERIFY(ok);
    // Traffic is counted both per function and per device. The expected report and byte counts are
    // those of writing the cabled mouse's current image once.
    QVERIFY2(stats.contains(QStringLiteral("function ProtocolDataUpdate calls=1 reports=116 bytes=6912")),
             qPrintable(stats));
    QVERIFY2(stats.contains(QStringLiteral("device dev2 calls=2 reports=116 bytes=6912")), qPrintable(stats));
    // The server stays open until here, so the stats above are read while it is still running.
    UsbServer_Exit();
}

void TestSimControl::clientAgainstRunningBus()
{
    SimBus bus;
    bus.plugDemo();
    QString error;
    // The client programs started below talk to this in-process server through its socket.
    QVERIFY2(sim::startControlServer(&error), qPrintable(error));
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/mousesim-ctl");
    // The client is a separate build target and must sit beside the test binary.
    QVERIFY2(QFile::exists(client), "build the mousesim-ctl target first");

    QProcess list;
    // Each run of the client sends one command, built from its arguments, and prints the answer.
    list.start(client, {QStringLiteral("list")});
    QVERIFY(list.waitForFinished(10000));
    QCOMPARE(list.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("dev1 receiver8k")));
    QVERIFY(lines[0].contains(QStringLiteral("mid=3 online=yes")));
    QVERIFY(lines[1].startsWith(QStringLiteral("dev2 cabled")));
    QVERIFY(lines[2].startsWith(QStringLiteral("dev3 receiver4k")));
    QVERIFY(lines[2].contains(QStringLiteral("mid=2 online=yes")));

    QProcess plug;
    plug.start(client, {QStringLiteral("plug"), QStringLiteral("receiver2k"), QStringLiteral("mid=2"),
                        QStringLiteral("name=Spare mouse")});
    QVERIFY(plug.waitForFinished(10000));
    QCOMPARE(plug.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(plug.readAllStandardOutput()).trimmed(), QStringLiteral("dev4"));
    QVERIFY(sim::describe(QStringLiteral("dev4")).contains(QStringLiteral("name=\"Spare mouse\"")));

    QProcess offline;
    offline.start(client, {QStringLiteral("offline"), QStringLiteral("dev1")});
    QVERIFY(offline.waitForFinished(10000));
    QCOMPARE(offline.exitCode(), 0);
    QVERIFY(!UsbFinderC_GetDeviceOnLine(SimBus::path(SimBus::demoReceiver()).constData()));

    QProcess refused;
    refused.start(client, {QStringLiteral("unplug"), QStringLiteral("dev7")});
    QVERIFY(refused.waitForFinished(10000));
    // A command the server refuses gives exit code 1, with the reason on the error channel.
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY(QString::fromUtf8(refused.readAllStandardError()).contains(QStringLiteral("no device")));

    // With the server stopped, the client cannot connect and exits with 2, apart from the 1 for a
    // refused command.
    sim::stopControlServer();
    QProcess gone;
    gone.start(client, {QStringLiteral("list")});
    QVERIFY(gone.waitForFinished(10000));
    QCOMPARE(gone.exitCode(), 2);
}

void TestSimControl::clientWithAnotherProduct()
{
    SimBus bus;
    bus.plugDemo();
    // The socket name is derived from the product name, as the next check shows.
    platform::setProductName(QStringLiteral("Morvane Gaming Mouse"));
    QString error;
    QVERIFY2(sim::startControlServer(&error), qPrintable(error));
    QVERIFY(sim::controlSocketPath().endsWith(QStringLiteral("mousesim-Morvane Gaming Mouse.sock")));
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/mousesim-ctl");

    QProcess wrongProduct;
    // Without --product, the client looks for the default product's socket, finds no server there
    // and exits with 2.
    wrongProduct.start(client, {QStringLiteral("list")});
    QVERIFY(wrongProduct.waitForFinished(10000));
    QCOMPARE(wrongProduct.exitCode(), 2);

    QProcess rightProduct;
    rightProduct.start(client,
                       {QStringLiteral("--product"), QStringLiteral("Morvane Gaming Mouse"), QStringLiteral("list")});
    QVERIFY(rightProduct.waitForFinished(10000));
    QCOMPARE(rightProduct.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(rightProduct.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size(), 3);
    sim::stopControlServer();
    // Restored so that later tests and clients use the default socket name again.
    platform::setProductName(QStringLiteral("Arvenna"));
}

// Help needs no running program and goes to the output channel; bad usage goes to the error channel.
void TestSimControl::clientHelpWithoutProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0;
    QTest::newRow("help") << QStringList{QStringLiteral("help")} << 0;
    QTest::newRow("nothing") << QStringList{} << 2;
}

void TestSimControl::clientHelpWithoutProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    // Stopped first, so help is shown to need no server. The made-up product name also points the
    // client at a socket that does not exist.
    sim::stopControlServer();
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/mousesim-ctl");
    QProcess process;
    process.start(client, QStringList{QStringLiteral("--product"), QStringLiteral("No Such Product")} + arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Help goes to standard output with exit 0; running with no arguments prints the same usage to
    // the error channel with exit 2.
    QCOMPARE(out.startsWith(QStringLiteral("usage: mousesim-ctl")), exitCode == 0);
    QCOMPARE(err.startsWith(QStringLiteral("usage: mousesim-ctl")), exitCode != 0);
    // reset-stats is one of the commands listed in the usage text, so its presence shows the full
    // text was printed.
    QVERIFY((exitCode == 0 ? out : err).contains(QStringLiteral("reset-stats")));
}

// One command per line: an argument with a line break in it is refused, not sent as two commands.
void TestSimControl::clientRefusesLineBreaks()
{
    SimBus bus;
    bus.plugDemo();
    QString error;
    QVERIFY2(sim::startControlServer(&error), qPrintable(error));
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/mousesim-ctl");

    QProcess plug;
    plug.start(client,
               {QStringLiteral("plug"), QStringLiteral("receiver2k"), QStringLiteral("name=Spare\nunplug dev1")});
    QVERIFY(plug.waitForFinished(10000));
    // The client refuses with exit code 2 before sending anything. The unchanged device list shows
    // that neither command ran.
    QCOMPARE(plug.exitCode(), 2);
    QVERIFY(QString::fromUtf8(plug.readAllStandardError()).contains(QStringLiteral("line break")));
    QCOMPARE(sim::devices(), QStringList({SimBus::demoReceiver(), SimBus::demoCabled(), SimBus::demoReceiver4K()}));
    sim::stopControlServer();
}

// A client that sends commands and never reads their answers does not hold the socket for good.
void TestSimControl::stuckClientReleasesTheChannel()
{
    SimBus bus;
    bus.plugDemo();
    QString error;
    QVERIFY2(sim::startControlServer(&error), qPrintable(error));
    const QString socketPath = sim::controlSocketPath();
    // A leading @ would mean an abstract socket. The path must be a real file path, which
    // restartWhileAClientHangs later expects to be removed.
    QVERIFY(!socketPath.startsWith(QLatin1Char('@')));

    const int stuck = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(stuck >= 0);
    sockaddr_un addr;
    // controlSocketAddress fills addr and returns the address length; a length of 0 means the name
    // could not be used.
    const socklen_t length = hidusb::controlSocketAddress(socketPath, &addr);
    QVERIFY(length > 0);
    QCOMPARE(::connect(stuck, reinterpret_cast<sockaddr*>(&addr), length), 0);
    // Far more answer than a socket buffer holds.
    QByteArray commands;
    // 200 dumps, each of DeviceMemorySize / 32 lines, produce far more answer than the socket
    // buffer holds, so the server blocks on this client.
    for (int i = 0; i < 200; ++i)
        commands += "dump dev1\n";
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test process.
    QCOMPARE(::send(stuck, commands.constData(), size_t(commands.size()), MSG_NOSIGNAL), ssize_t(commands.size()));

    QProcess list;
    list.start(QCoreApplication::applicationDirPath() + QStringLiteral("/mousesim-ctl"), {QStringLiteral("list")});
    // The server gives up on the stuck client after its 5 s send timeout; the client waits 20 s for a reply.
    QVERIFY(list.waitForFinished(60000));
    ::close(stuck);
    QCOMPARE(list.exitCode(), 0);
    QVERIFY(QString::fromUtf8(list.readAllStandardOutput()).startsWith(QStringLiteral("dev1 receiver8k")));
    sim::stopControlServer();
}

// A server stopped while its thread still waits on a hung client, then started again, stays under
// control: the old thread ending later does not make the new server look stopped.
void TestSimControl::restartWhileAClientHangs()
{
    SimBus bus;
    bus.plugDemo();
    QString error;
    QVERIFY2(sim::startControlServer(&error), qPrintable(error));
    const QString socketPath = sim::controlSocketPath();
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/mousesim-ctl");

    const int stuck = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(stuck >= 0);
    sockaddr_un addr;
    const socklen_t length = hidusb::controlSocketAddress(socketPath, &addr);
    QCOMPARE(::connect(stuck, reinterpret_cast<sockaddr*>(&addr), length), 0);
    QByteArray commands;
    for (int i = 0; i < 200; ++i)
        commands += "dump dev1\n";
    QCOMPARE(::send(stuck, commands.constData(), size_t(commands.size()), MSG_NOSIGNAL), ssize_t(commands.size()));
    // A zero timeout makes poll return the current events at once. It reports 0 when nothing is
    // pending, so QTRY_VERIFY can call it repeatedly.
    const auto stuckState = [stuck] {
        pollfd fd{stuck, POLLIN | POLLRDHUP, 0};
        return ::poll(&fd, 1, 0) > 0 ? fd.revents : 0;
    };
    QTRY_VERIFY(stuckState() & POLLIN); // the server is answering, and its answers pile up

    sim::stopControlServer();
    // The restart happens while the old server thread is still blocked writing to the stuck
    // client.
    QVERIFY2(sim::startControlServer(&error), qPrintable(error));
    // The old thread gives up on the hung client and ends.
    QTRY_VERIFY_WITH_TIMEOUT(stuckState() & POLLHUP, 15000);
    // This list succeeds only if the new server stayed up after the old thread ended.
    QProcess list;
    list.start(client, {QStringLiteral("list")});
    QVERIFY(list.waitForFinished(10000));
    QCOMPARE(list.exitCode(), 0);
    ::close(stuck);

    sim::stopControlServer();
    // Stopping the server removes its socket file, so a later client fails to connect with exit 2.
    QVERIFY(!QFile::exists(socketPath));
    QProcess gone;
    gone.start(client, {QStringLiteral("list")});
    QVERIFY(gone.waitForFinished(10000));
    QCOMPARE(gone.exitCode(), 2);
}

// What run.sh does: Velloc on the demo devices; the client lists them from outside.
void TestSimControl::clientAgainstVelloc()
{
    const QString binFolder = QCoreApplication::applicationDirPath();
    QVERIFY2(QFileInfo(binFolder + QStringLiteral("/Velloc")).isExecutable(), "build the Velloc target first");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HIDUSB_SIMULATION=demo starts the program on the demo devices, so the client sees the same
    // three devices as plugDemo gives.
    environment.insert(QStringLiteral("HIDUSB_SIMULATION"), QStringLiteral("demo"));
    program.setProcessEnvironment(environment);
    // The program's output goes straight to the test's output, so no pipe can fill up and stall
    // the program.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(binFolder + QStringLiteral("/Velloc"), QStringList());
    QVERIFY(program.waitForStarted(10000));

    QStringList lines;
    // qWaitFor retries the listing until it succeeds or 20 s pass, because the program needs time
    // to open its control socket.
    const bool listed = QTest::qWaitFor(
        [&] {
            QProcess list;
            list.start(binFolder + QStringLiteral("/mousesim-ctl"), {QStringLiteral("list")});
            if (!list.waitForFinished(10000) || list.exitCode() != 0)
                return program.state() == QProcess::NotRunning;
            lines = QString::fromUtf8(list.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
            return true;
        },
        20000);
    // The state is read before the kill, so that it records whether the program was still running
    // when the listing ended.
    const QProcess::ProcessState state = program.state();
    program.kill();
    program.waitForFinished(10000);
    QVERIFY(listed);
    QCOMPARE(state, QProcess::Running);
    // Every model: 3, 1 and 2.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("dev1 receiver8k")) && lines[0].contains(QStringLiteral("mid=3")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("dev2 cabled")) && lines[1].contains(QStringLiteral("mid=1")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("dev3 receiver4k")) && lines[2].contains(QStringLiteral("mid=2")),
             qPrintable(lines[2]));
}

QTEST_MAIN(TestSimControl)
#include "tst_simcontrol.moc"
