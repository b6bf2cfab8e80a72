// A damaged file of the program folder (Config.ini, driver_sensor.h) is named to the user once, and does
// not pass for a device problem. Each row builds a program folder beside the build's, with the file
// damaged, and starts this program from there as a child that opens the top-level window with devices
// plugged, as a user's start does; the child reports every message window it met. A driver_sensor.h
// that lost DPI codes sends none of them wrong, neither as a level nor as a button's DPI lock.
#include "app/StartUp.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceSyncState.h"
#include "pages/button/Buttoninterface.h"
#include "pages/sensor/Sensor.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/ModalDriver.h"
#include "support/PageHost.h"
#include "support/ProgramFolder.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/MySlider.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/DialogMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <unistd.h>

using hidusb::DeviceKind;

namespace {

const char* const ChildFlag = "--child";
const char* const DpiChildFlag = "--dpi-child";
const char* const LockChildFlag = "--lock-child";

using programfolder::configPath;
using programfolder::sensorHeaderPath;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same bytes on every run, words and line ends among them as in any larger stretch of noise.
QByteArray randomBytes()
{
    QRandomGenerator random(28);
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i) {
        const quint32 pick = random.bounded(256u);
        bytes.append(pick < 16 ? ' ' : pick < 20 ? '\n' : char(random.bounded(256u)));
    }
    return bytes;
}

// Reports each modal window on `out` (its texts) and closes it, counting them in `modals`; the first one is
// saved as `screenshot` in the screenshot folder when one is named.
void reportModals(QTimer* watch, QTextStream& out, int* modals, const QString& screenshot = QString())
{
    QObject::connect(watch, &QTimer::timeout, [&out, modals, screenshot] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (++*modals == 1 && !screenshot.isEmpty())
            modal->grab().save(skincheck::screenshotFolder() + screenshot);
        out << "modal " << modal->objectName() << ": " << ModalDriver::visibleTexts(modal).join(QLatin1Char('|'))
            << '\n';
        out.flush();
        modal->close();
    });
    watch->start(20);
}

// The child: two receivers of one class plugged (of models that a cut Config.ini no longer lists), the
// top-level window opened, then one more plug change; every modal window is reported and closed.
int child(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    SimBus bus;
    bus.plugReceiver(2, DeviceKind::Receiver8K);
    bus.plugReceiver(3, DeviceKind::Receiver8K);

    int modals = 0;
    QTimer watch;
    reportModals(&watch, out, &modals, QStringLiteral("/damaged-file-notice.png"));

    int code = 1;
    {
        DialogMain window;
        window.show();
        // The window's start has run its first device search; the message comes once the loop runs.
        if (QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([&] { return modals > 0; }, 20000)) {
            // Another search after a plug change (the bus's queued one, and one asked for at once) says
            // nothing new.
            bus.plugReceiver(1, DeviceKind::Receiver4K);
            StartUsbChanged(OnDeviceChoiceHotPlug, 600);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            out << "tiles " << TileButtons.size() << '\n';
            code = 0;
        }
        StopUsbChanged();
    }
    out.flush();
    return code;
}

QByteArray levelBytes(const QString& mouse, int level)
{
    const FlashDataMap image = SimBus::image(mouse);
    return QByteArray(reinterpret_cast<const char*>(&image.dpiLevels[level]), 3);
}

// The other child: a mouse of model 2 (the sensor with a code table) on the sensor page, its current level
// set to `dpi` on the slider once the page has filled itself; it reports the modal windows, the level's
// bytes in the mouse before and after, and the DPI the page shows for the level before and after.
int dpiChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int dpi = QByteArray(argv[2]).toInt();
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    CreateUserFolders(platform::userFolder());
    if (!texts::loadLanguages())
        return 1;
    coretest::ensureWorker();
    SimBus bus;
    const QString mouse = bus.plugReceiver(2, DeviceKind::Receiver8K);

    int modals = 0;
    QTimer watch;
    reportModals(&watch, out, &modals);

    int code = 1;
    {
        PageHost host;
        auto* page = new Sensor(&host);
        SensorPageUpdated = false;
        if (host.showExposed() && coretest::connectDevice(mouse) &&
            QTest::qWaitFor([] { return bool(SensorPageUpdated); }, 20000)) {
            DeviceSyncEnabled = true;
            // The notice, if any, is up once the loop has run after the page filled itself.
            const bool noticed = QTest::qWaitFor([&] { return modals > 0; }, 10000);
            out << "noticed " << noticed << '\n';
            const int level = SimBus::image(mouse).currentDpiLevel;
            const QByteArray before = levelBytes(mouse, level);
            const char* const levelButtons[8] = {"BlueButton",      "BrightRedButton",  "RedButton",
                                                 "YellowButton",    "GreenButton",      "PurpleButton",
                                                 "LightBlueButton", "LightYellowButton"};
            auto* button = page->findChild<QToolButton*>(QLatin1String(levelButtons[level & 7]));
            auto* spin = page->findChild<QSpinBox*>(QStringLiteral("spinBoxA"));
            const QString shownBefore = button->text();
            page->findChild<MySlider*>(QStringLiteral("horizontalSliderC"))->setValue(dpi);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            out << "level " << before.toHex() << ' ' << levelBytes(mouse, level).toHex() << '\n';
            out << "shown " << shownBefore << ' ' << button->text() << ' ' << spin->value() << '\n';
            code = 0;
        }
        coretest::resetCore();
    }
    out.flush();
    return code;
}

QByteArray buttonBytes(const QString& mouse, int button)
{
    const FlashDataMap image = SimBus::image(mouse);
    return QByteArray(reinterpret_cast<const char*>(&image.buttons[button]), 3);
}

// The third child: a mouse of model 2 (the sensor with a code table) on the button page, its right button
// locked to 900 DPI as a user does it once `notices` message windows came up; it reports the modal windows,
// and the button's bytes in the mouse and its label before and after.
int lockChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int notices = QByteArray(argv[2]).toInt();
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    if (!texts::loadLanguages())
        return 1;
    coretest::ensureWorker();
    SimBus bus;
    const QString mouse = bus.plugReceiver(2, DeviceKind::Receiver4K);

    int modals = 0;
    QTimer watch;
    reportModals(&watch, out, &modals);

    int code = 1;
    {
        PageHost host;
        auto* page = new Buttoninterface(&host);
        if (host.showExposed() && coretest::connectDevice(mouse) &&
            QTest::qWaitFor([&] { return modals >= notices; }, 10000)) {
            DeviceSyncEnabled = true;
            const QByteArray before = buttonBytes(mouse, 1);
            const QString label = page->SelectorOf(1)->text();
            for (const char* name : {"RightKey", "DPI_4", "VolumeUp_18"}) {
                auto* button = page->findChild<QAbstractButton*>(QLatin1String(name));
                if (button && button->isVisible())
                    QTest::mouseClick(button, Qt::LeftButton);
                else if (button)
                    button->click();
            }
            QCoreApplication::processEvents();
            out << "button " << before.toHex() << ' ' << buttonBytes(mouse, 1).toHex() << '\n';
            out << "label " << label << '|' << page->SelectorOf(1)->text() << '|'
                << page->findChild<QAbstractButton*>(QStringLiteral("DPI_4"))->text() << '\n';
            code = 0;
        }
        coretest::resetCore();
    }
    out.flush();
    return code;
}

// What a child run of the test program said on stdout and logged on stderr; false when it did not finish
// normally with 0.
struct ChildRun
{
    QString said;
    QString logged;
    bool ok = false;
    // The modal windows it reported, each "modal <name>: <texts>", the path's break points taken out.
    QStringList modals() const
    {
        QStringList lines = said.split(QLatin1Char('\n')).filter(QStringLiteral("modal "));
        for (QString& line : lines)
            line.remove(QChar(0x200B));
        return lines;
    }
};

// Whether a modal line reported by a child is the damaged-file notice of the program folder naming `path`,
// whole or, in a deep folder, shortened in its middle.
bool noticeNames(const QString& modal, const QString& path)
{
    const QString prefix = QStringLiteral("modal ExeIsRun: ");
    if (!modal.startsWith(prefix))
        return false;
    const QString message = texts::fileText(0, QStringLiteral("EXEIsRun"), QStringLiteral("DamagedFile"));
    for (const QString& text : modal.mid(prefix.size()).split(QLatin1Char('|'))) {
        const QString shown = texts::argumentShown(text, message);
        if (!shown.isNull())
            return texts::showsPath(shown, path);
    }
    return false;
}

ChildRun runChild(const QString& folder, const QStringList& arguments)
{
    ChildRun result;
    QProcess run;
    run.start(programfolder::programPath(folder), arguments);
    const bool finished = run.waitForFinished(120000);
    result.said = QString::fromUtf8(run.readAllStandardOutput());
    result.logged = QString::fromUtf8(run.readAllStandardError());
    result.ok = finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    return result;
}

} // namespace

class TestDamagedFiles : public QObject
{
    Q_OBJECT

  private slots:
    void namedOnce_data();
    void namedOnce();
    void lostDpiCodes_data();
    void lostDpiCodes();
    void lostDpiLockCodes_data();
    void lostDpiLockCodes();
};

void TestDamagedFiles::namedOnce_data()
{
    QTest::addColumn<QString>("file"); // "config" or "sensor"
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("tiles"); // the two receivers, then the third device where the file lists them

    QTest::newRow("Config.ini cut in half") << "config"
                                            << "half" << 3;
    QTest::newRow("Config.ini empty") << "config"
                                      << "empty" << 0;
    QTest::newRow("Config.ini garbage") << "config"
                                        << "garbage" << 0;
    QTest::newRow("Config.ini without DeviceTotal") << "config"
                                                    << "no total" << 0;
    QTest::newRow("driver_sensor.h empty") << "sensor"
                                           << "empty" << 3;
    QTest::newRow("driver_sensor.h cut in half") << "sensor"
                                                 << "half" << 3;
    QTest::newRow("driver_sensor.h random bytes") << "sensor"
                                                  << "random" << 3;
    QTest::newRow("driver_sensor.h of C code") << "sensor"
                                               << "c code" << 3;
}

void TestDamagedFiles::namedOnce()
{
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(int, tiles);

    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../damaged-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(programfolder::make(folder.path()));
    const QString damaged =
        file == QLatin1String("config") ? configPath(folder.path()) : sensorHeaderPath(folder.path());
    const QByteArray sound = readFile(damaged);
    QByteArray bytes;
    if (damage == QLatin1String("half"))
        bytes = sound.left(sound.size() / 2);
    else if (damage == QLatin1String("garbage"))
        bytes = QByteArray("\x89\x01\xfe[\x00\x7f]=\n\xff\xff", 12).repeated(64);
    else if (damage == QLatin1String("random"))
        bytes = randomBytes();
    else if (damage == QLatin1String("c code"))
        bytes = "// nothing here\nint x;\n";
    else if (damage == QLatin1String("no total"))
        bytes = QByteArray(sound).replace("DeviceTotal=3\n", "");
    QVERIFY(bytes != sound);
    QVERIFY(writeFile(damaged, bytes));

    const ChildRun run = runChild(folder.path(), {QString::fromLatin1(ChildFlag)});
    QVERIFY2(run.ok, qPrintable(run.said + run.logged));

    const QString path = QDir::toNativeSeparators(QFileInfo(damaged).absoluteFilePath());
    const QStringList modals = run.modals();
    QVERIFY2(modals.size() == 1, qPrintable(run.said + run.logged));
    QVERIFY2(noticeNames(modals.first(), path), qPrintable(modals.first()));
    QCOMPARE(run.logged.split(QLatin1Char('\n')).filter(path).size(), 1);
    QVERIFY2(run.said.contains(QStringLiteral("tiles %1").arg(tiles)), qPrintable(run.said));
}

void TestDamagedFiles::lostDpiCodes_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QByteArray>("written"); // the level's code, code, flags; empty: left as it was

    QTest::newRow("cut after 40 lines, 3200 DPI") << "forty" << 3200 << QByteArray();
    QTest::newRow("cut after 40 lines, 1600 DPI") << "forty" << 1600 << QByteArray("232300");
    QTest::newRow("cut in its last line, 12800 DPI") << "last line" << 12800 << QByteArray();
    QTest::newRow("3200 DPI as 0x1FF") << "0x1FF" << 3200 << QByteArray();
    QTest::newRow("3200 DPI as 99999999999") << "99999999999" << 3200 << QByteArray();
    QTest::newRow("3200 DPI as -5") << "-5" << 3200 << QByteArray();
    QTest::newRow("3200 DPI as 0X43") << "0X43" << 3200 << QByteArray();
    QTest::newRow("3200 DPI as 0x43 //c") << "0x43 //c" << 3200 << QByteArray();
    QTest::newRow("3200 DPI as 2x") << "2x" << 3200 << QByteArray();
    QTest::newRow("1000 DPI line missing, 1000 DPI") << "no 1000" << 1000 << QByteArray();
    QTest::newRow("1000 DPI line missing, 1600 DPI") << "no 1000" << 1600 << QByteArray("232300");
}

void TestDamagedFiles::lostDpiCodes()
{
    QFETCH(QString, damage);
    QFETCH(int, dpi);
    QFETCH(QByteArray, written);

    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../damaged-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(programfolder::make(folder.path()));
    const QString damaged = sensorHeaderPath(folder.path());
    const QByteArray sound = readFile(damaged);
    QByteArray bytes;
    if (damage == QLatin1String("forty"))
        bytes = sound.split('\n').mid(0, 40).join('\n') + '\n';
    else if (damage == QLatin1String("last line"))
        bytes = sound.left(sound.lastIndexOf("0x") + 3);
    else if (damage == QLatin1String("no 1000"))
        bytes = QByteArray(sound).replace("#define SENSOR_3950_DPI_1000\t0x17\n", "");
    else
        bytes = QByteArray(sound).replace("SENSOR_3950_DPI_3200\t0x43", "SENSOR_3950_DPI_3200\t" + damage.toLatin1());
    QVERIFY(bytes != sound);
    QVERIFY(writeFile(damaged, bytes));

    const ChildRun run = runChild(folder.path(), {QString::fromLatin1(DpiChildFlag), QString::number(dpi)});
    QVERIFY2(run.ok, qPrintable(run.said + run.logged));

    const QString path = QDir::toNativeSeparators(QFileInfo(damaged).absoluteFilePath());
    const QStringList modals = run.modals();
    QVERIFY2(modals.size() == 1, qPrintable(run.said + run.logged));
    QVERIFY2(noticeNames(modals.first(), path), qPrintable(modals.first()));
    QCOMPARE(run.logged.split(QLatin1Char('\n')).filter(path).size(), 1);

    const QStringList level = run.said.split(QLatin1Char('\n')).filter(QStringLiteral("level ")).value(0).split(' ');
    QVERIFY2(level.size() == 3, qPrintable(run.said));
    QCOMPARE(level.at(2).toLatin1(), written.isEmpty() ? level.at(1).toLatin1() : written);
    // The page shows what the mouse holds: the chosen DPI, or the one the mouse kept.
    const QStringList onPage = run.said.split(QLatin1Char('\n')).filter(QStringLiteral("shown ")).value(0).split(' ');
    QVERIFY2(onPage.size() == 4, qPrintable(run.said));
    const QString held = written.isEmpty() ? onPage.at(1) : QString::number(dpi);
    QCOMPARE(onPage.at(2), held);
    QCOMPARE(onPage.at(3), held);
}

void TestDamagedFiles::lostDpiLockCodes_data()
{
    QTest::addColumn<QString>("code");       // driver_sensor.h's code for 900 DPI on sensor 3950
    QTest::addColumn<QByteArray>("written"); // the button's category, code, flags; empty: left as it was

    QTest::newRow("sound table") << "0x15" << QByteArray("0a1500");
    QTest::newRow("900 DPI as 0x1FF") << "0x1FF" << QByteArray();
    QTest::newRow("900 DPI as 99999999999") << "99999999999" << QByteArray();
    // Named by the sensor page's check of the table, which this child does not build.
    QTest::newRow("900 DPI line missing") << "" << QByteArray();
}

// A DPI lock whose code does not fit the mouse's byte, or whose line the table lacks, is not sent at all: the
// button keeps its function and label. A code that does not fit is named once, by the file's reader.
void TestDamagedFiles::lostDpiLockCodes()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, written);

    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../damaged-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(programfolder::make(folder.path()));
    const QString damaged = sensorHeaderPath(folder.path());
    const QByteArray sound = readFile(damaged);
    const QByteArray line = "SENSOR_3950_DPI_900\t0x15\n";
    QVERIFY(sound.contains(line));
    // An empty code: the line is gone.
    const QByteArray edited = code.isEmpty()
                                  ? QByteArray(sound).replace("#define " + line, QByteArray())
                                  : QByteArray(sound).replace(line, "SENSOR_3950_DPI_900\t" + code.toLatin1() + '\n');
    QVERIFY(writeFile(damaged, edited));
    const int notices = written.isEmpty() && !code.isEmpty() ? 1 : 0;

    const ChildRun run = runChild(folder.path(), {QString::fromLatin1(LockChildFlag), QString::number(notices)});
    QVERIFY2(run.ok, qPrintable(run.said + run.logged));
    const QString& said = run.said;

    const QString path = QDir::toNativeSeparators(QFileInfo(damaged).absoluteFilePath());
    const QStringList modals = run.modals();
    QVERIFY2(modals.size() == notices, qPrintable(said + run.logged));
    if (notices) {
        QVERIFY2(noticeNames(modals.first(), path), qPrintable(modals.first()));
    }
    QCOMPARE(run.logged.split(QLatin1Char('\n')).filter(path).size(), notices);

    const QStringList button = said.split(QLatin1Char('\n')).filter(QStringLiteral("button ")).value(0).split(' ');
    QVERIFY2(button.size() == 3, qPrintable(said));
    QCOMPARE(button.at(2).toLatin1(), written.isEmpty() ? button.at(1).toLatin1() : written);
    const QString labelLine = said.split(QLatin1Char('\n')).filter(QStringLiteral("label ")).value(0);
    const QStringList label = labelLine.mid(6).split(QLatin1Char('|'));
    QVERIFY2(label.size() == 3, qPrintable(said));
    QCOMPARE(label.at(1), written.isEmpty() ? label.at(0) : label.at(2) + QStringLiteral("-900"));
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildFlag) == 0)
        return child(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], DpiChildFlag) == 0)
        return dpiChild(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], LockChildFlag) == 0)
        return lockChild(argc, argv);
    QApplication app(argc, argv);
    TestDamagedFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_damagedfiles.moc"
