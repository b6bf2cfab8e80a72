/*
 * Tests the program's start-up code: user folder creation, removal of files eight days old or
 * older, desktop and font scale factors, font scaling across a widget tree, the single-instance
 * lock, and the crash-dump handler. The same executable doubles as a crash child. main checks for
 * --crash-child before building a QApplication, so crashDump can run this binary again, let it die
 * by a chosen signal, and read the dump it leaves under an XDG_DATA_HOME that points at a
 * temporary folder. The singleInstance test starts the real program several times from the build
 * folder and follows the pid written in its lock file. Helpers in the anonymous namespace set file
 * times, plant lock files and make a folder read-only for the lock tests.
 */
#include "app/Product.h"
#include "app/ScaleFonts.h"
#include "app/StartUp.h"
#include "platform/CrashHandler.h"
#include "platform/SingleInstance.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/TaskThread.h"
#include "support/FileModes.h"
#include "support/FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QToolTip>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Sets both the access and modification times to the given second, so a file's age can be made
// exact relative to a captured now. Returns false when utime fails, for example on a missing path.
bool setModified(const QString& path, qint64 secondsSinceEpoch)
{
    struct utimbuf times;
    times.actime = static_cast<time_t>(secondsSinceEpoch);
    times.modtime = static_cast<time_t>(secondsSinceEpoch);
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

// Creates or truncates the file and writes one byte, leaving a non-empty regular file. Returns
// false only when the file cannot be opened.
bool touch(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("x");
    return true;
}

// The pid written in a lock file, 0 when there is none.
qint64 lockOwner(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Only the first line is read. toLongLong gives 0 for an empty or non-numeric line, so a
    // missing file, an empty file and an unreadable pid all read as 0.
    return file.readLine().trimmed().toLongLong();
}

// A lock file as this program's QLockFile writes it, naming the process `pid`.
bool plantLock(const QString& path, qint64 pid)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The application name and host name are this test's own, so the planted file differs from a
    // lock this program would write only in the pid it names.
    const QString contents = QString::number(pid) + QLatin1Char('\n') + QCoreApplication::applicationName() +
                             QLatin1Char('\n') + QSysInfo::machineHostName() + QLatin1Char('\n');
    // Readable by all, as the owner reads its own lock (the test may look at it as another user).
    return file.write(contents.toUtf8()) > 0 && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// While it lives, this thread can read a folder but not change it. Root writes anywhere whatever the mode,
// so for root the thread's file-system user also becomes "nobody", which drops that power.
class ReadOnlyFolder
{
  public:
    // The folder's current mode is saved before it changes, so the destructor can put it back.
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder), m_mode(QFile::permissions(folder))
    {
        // No write bit for anyone: entries can still be listed and opened, but none can be
        // created, removed or renamed.
        const auto readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QFile::setPermissions(folder, readAndEnter);
        m_modes.reset(new FileModesApply);
    }
    ~ReadOnlyFolder()
    {
        // Released before the mode is restored, which undoes the constructor's steps in reverse
        // order.
        m_modes.reset();
        QFile::setPermissions(m_folder, m_mode);
    }
    // Not copyable, because a copy would restore the saved mode a second time when it is
    // destroyed.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  private:
    QString m_folder;
    // The folder's mode at construction, restored by the destructor.
    QFileDevice::Permissions m_mode;
    // Root would write into it all the same.
    std::unique_ptr<FileModesApply> m_modes;
};

// Deep enough to overflow any thread's stack; the volatile depth keeps it a real recursion.
int overflow(volatile int depth)
{
    // A 512-byte volatile array in every call makes each level take real stack space, so the stack
    // limit is reached after relatively few levels.
    volatile char frame[512];
    frame[0] = char(depth);
    if (depth < 0)
        return 0;
    // frame[0] is read after the recursive call returns, so the call is not a tail call and every
    // frame stays on the stack.
    return overflow(depth + 1) + frame[0];
}

// Child mode of this program: installs the crash handler and dies the given way. The faults are meant:
// the undefined-behaviour sanitizer must let them reach the handler as signals.
__attribute__((no_sanitize("undefined"))) int crashChild(const char* how, bool removeFolder)
{
    // A core-size limit of zero stops the deliberate crashes from writing core files.
    struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Installed before any fault occurs, so the signal reaches the dump handler.
    CrashDumpHandler::Install();
    // With remove-folder, the Exception folder is deleted after the handler is installed, so the
    // test checks that a dump still appears when the folder is missing at crash time.
    if (removeFolder)
        QDir(CrashDumpHandler::DumpFolder()).removeRecursively();
    // Each branch is meant to end the process by a signal; crashDump compares the exit code with
    // that signal's number.
    if (std::strcmp(how, "segv") == 0) {
        // Both the pointer and the value it points to are volatile, so the store through null is
        // kept in the build.
        volatile int* volatile pointer = nullptr;
        *pointer = 1;
    } else if (std::strcmp(how, "fpe") == 0) {
        // Volatile operands stop the division from being folded at compile time, so it traps at
        // run time.
        volatile int zero = 0;
        volatile int seven = 7;
        volatile int result = seven / zero;
        (void)result;
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(how, "overflow") == 0) {
        overflow(0);
    } else if (std::strcmp(how, "library overflow") == 0) {
        // On a thread of the device library, which is neither the one that installed the handler nor
        // one Qt knows.
        auto* thread = new hidusb::TaskThread;
        // The task runs on the library's own thread while the main thread only sleeps.
        thread->post([] { overflow(0); });
        // The 300 sleeps of 100 ms last up to 30 s, which is longer than the parent's 20 s wait,
        // so the process should end by the thread's crash rather than by returning.
        for (int i = 0; i < 300; ++i)
            QThread::msleep(100);
    } else if (std::strcmp(how, "segv in a new zone") == 0) {
        // The local offset changes while the program runs (a daylight-saving change); the refresh that
        // runs each minute takes the new one.
        setenv("TZ", "XST-3", 1);
        // In POSIX TZ form, XST-3 means three hours east of UTC. The refresh is called directly,
        // so the handler takes the new offset without waiting for its per-minute run.
        CrashDumpHandler::RefreshLocalTime();
        volatile int* volatile pointer = nullptr;
        *pointer = 1;
    }
    // Reached only when no branch crashed, for example with an unknown mode. A normal exit with
    // code 3 then fails the CrashExit check.
    return 3;
}

} // namespace

// Qt Test class. Each private slot is one test, and a slot ending in _data supplies the rows for
// the slot of the same name.
class TestStartUp : public QObject
{
    Q_OBJECT

  private slots:
    void userFolders();
    void removeExpiredFiles_data();
    void removeExpiredFiles();
    void removeExpiredFilesInOnePass();
    void scaleFactor_data();
    void scaleFactor();
    void fontFactor_data();
    void fontFactor();
    void scaleFonts();
    void singleInstance();
    void singleInstanceLock_data();
    void singleInstanceLock();
    void crashDump_data();
    void crashDump();
};

// Checks that CreateUserFolders makes all seven folders under a fresh home, and that
// EnsureMacroIni creates an empty Macro.ini but leaves an existing one untouched.
void TestStartUp::userFolders()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    CreateUserFolders(home.path());
    for (const char* sub : {"Log", "Device_Info", "Exception", "usersetting", "usersetting/MainPage",
                            "usersetting/MacroPage", "usersetting/SensorPage"})
        QVERIFY2(QFileInfo(home.filePath(QLatin1String(sub))).isDir(), sub);

    const QString macroIni = home.filePath("Macro.ini");
    EnsureMacroIni(home.path());
    QVERIFY(QFile::exists(macroIni));
    QCOMPARE(QFileInfo(macroIni).size(), qint64(0));

    QFile file(macroIni);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Language]\nLanguage=2\n");
    file.close();
    // This second call finds a file that already has contents, which must survive unchanged.
    EnsureMacroIni(home.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Language]\nLanguage=2\n"));
}

void TestStartUp::removeExpiredFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<qint64>("ageSeconds");
    QTest::addColumn<bool>("kept");

    // The cut-off is 691,200 s, that is 8 × 86,400. One second less stays, and exactly 8 days
    // goes.
    QTest::newRow("691,199 s old stays") << "a.dmp" << false << qint64(691199) << true;
    QTest::newRow("691,200 s old goes") << "a.dmp" << false << qint64(691200) << false;
    QTest::newRow("new file stays") << "a.log" << false << qint64(0) << true;
    QTest::newRow("a year old goes") << "a.log" << false << qint64(365) * 86400 << false;
    // Negative ages give modification times after now. Such files must not be removed.
    QTest::newRow("one second in the future stays") << "a.dmp" << false << qint64(-1) << true;
    QTest::newRow("ten days in the future stays") << "a.dmp" << false << qint64(-10) * 86400 << true;
    // Hidden names and sub-folders are left in place even when they are old.
    QTest::newRow("old hidden file stays") << ".hidden" << false << qint64(30) * 86400 << true;
    QTest::newRow("old sub-folder stays") << "old" << true << qint64(30) * 86400 << true;
}

void TestStartUp::removeExpiredFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(qint64, ageSeconds);
    QFETCH(bool, kept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // now is cut to whole seconds, so it matches the second-resolution times that utime sets and
    // the boundary rows compare exactly.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    const QString path = dir.filePath(name);
    if (folder) {
        QVERIFY(QDir().mkpath(path));
        // Sub-folders are not entered: an old file inside stays too.
        QVERIFY(touch(path + "/inner.log"));
        QVERIFY(setModified(path + "/inner.log", now.toSecsSinceEpoch() - ageSeconds));
    } else {
        QVERIFY(touch(path));
    }
    // The age is set after the inner file is created, because adding an entry updates the folder's
    // own time.
    QVERIFY(setModified(path, now.toSecsSinceEpoch() - ageSeconds));

    // Passing the same now makes each age exactly ageSeconds, however long the setup took.
    RemoveExpiredFiles(dir.path(), now);
    QCOMPARE(QFileInfo::exists(path), kept);
    if (folder)
        QVERIFY(QFileInfo::exists(path + "/inner.log"));
}

void TestStartUp::removeExpiredFilesInOnePass()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const struct
    {
        const char* name;
        qint64 age;
    } files[] = {{"2024_01_01_10_00_00.dmp", 9 * 86400}, {"2024_01_01_10_00_01.dmp", 8 * 86400}, {"recent.dmp", 60}};
    for (const auto& file : files) {
        QVERIFY(touch(dir.filePath(file.name)));
        QVERIFY(setModified(dir.filePath(file.name), now - file.age));
    }
    // This overload takes no now, so the function reads the clock itself.
    RemoveExpiredFiles(dir.path());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"recent.dmp"});
}

void TestStartUp::scaleFactor_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("inherited");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray unset;
    // A width of 1920 or less leaves QT_SCALE_FACTOR alone. 1921 to 3839 sets 1, 3840 sets 2 and
    // 5760 sets 3, and any value that is set replaces an inherited one.
    QTest::newRow("1920 leaves it unset") << 1920 << unset << unset;
    QTest::newRow("1920 keeps an inherited value") << 1920 << QByteArray("1.5") << QByteArray("1.5");
    QTest::newRow("1921 sets 1") << 1921 << unset << QByteArray("1");
    QTest::newRow("2560 sets 1") << 2560 << unset << QByteArray("1");
    QTest::newRow("2560 overwrites an inherited value") << 2560 << QByteArray("3") << QByteArray("1");
    QTest::newRow("3839 sets 1") << 3839 << unset << QByteArray("1");
    QTest::newRow("3840 sets 2") << 3840 << unset << QByteArray("2");
    QTest::newRow("5760 sets 3") << 5760 << unset << QByteArray("3");
    QTest::newRow("unknown width keeps an inherited value") << 0 << QByteArray("2") << QByteArray("2");
}

void TestStartUp::scaleFactor()
{
    QFETCH(int, width);
    QFETCH(QByteArray, inherited);
    QFETCH(QByteArray, expected);

    // The process's own value is saved here and restored after the call, so rows do not leak into
    // one another or into later tests.
    const QByteArray saved = qgetenv("QT_SCALE_FACTOR");
    const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    // A null QByteArray row means the variable is unset, which differs from a set but empty value.
    if (inherited.isNull())
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", inherited);

    ApplyDesktopScaleFactor(width);
    const bool isSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const QByteArray value = qgetenv("QT_SCALE_FACTOR");
    if (wasSet)
        qputenv("QT_SCALE_FACTOR", saved);
    else
        qunsetenv("QT_SCALE_FACTOR");

    // Whether the variable is set is checked separately, because qgetenv returns an empty array
    // both when it is unset and when it is empty.
    QCOMPARE(isSet, !expected.isNull());
    QCOMPARE(value, expected.isNull() ? QByteArray() : expected);
}

void TestStartUp::fontFactor_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("factor");
    // The expected factor is 96 divided by the DPI, so 120 gives 0.8 and 144 gives 2/3.
    QTest::newRow("96 DPI") << 96.0 << 1.0;
    QTest::newRow("120 DPI") << 120.0 << 0.8;
    QTest::newRow("144 DPI") << 144.0 << 2.0 / 3.0;
    QTest::newRow("192 DPI") << 192.0 << 0.5;
}

void TestStartUp::fontFactor()
{
    QFETCH(double, dpi);
    QFETCH(double, factor);
    // Compared within 1e-6 because 2/3 has no exact double.
    QVERIFY(qAbs(FontScaleFactor(dpi) - factor) < 1e-6);
}

void TestStartUp::scaleFonts()
{
    QWidget window;
    QFont base = window.font();
    base.setPointSizeF(10);
    window.setFont(base);

    auto* inherits = new QLabel(&window);
    auto* nested = new QLabel(new QWidget(&window));
    auto* own = new QLabel(&window);
    QFont twelve = base;
    twelve.setPointSizeF(12);
    own->setFont(twelve);
    auto* pixels = new QLabel(&window);
    QFont pixelFont = base;
    pixelFont.setPixelSize(20);
    pixels->setFont(pixelFont);
    auto* exempt = new QLabel(&window);
    // ScaleFonts leaves a label with this name at its 12 pt.
    exempt->setObjectName("Receive_2");
    exempt->setFont(twelve);
    auto* tipSource = new QLabel(&window);
    // A label with this name is scaled like any other, and the tool-tip font takes its scaled
    // size: 12 × 0.8 = 9.6.
    tipSource->setObjectName("NoApear");
    tipSource->setFont(twelve);

    ScaleFonts(&window, 0.8);

    // 10 × 0.8 = 8.
    QCOMPARE(window.font().pointSizeF(), 8.0);
    // A child that only inherits its font is scaled once, whatever its depth.
    QCOMPARE(inherits->font().pointSizeF(), 8.0);
    QCOMPARE(nested->font().pointSizeF(), 8.0);
    // 12 × 0.8 = 9.6. An own font is scaled once, not again through its parent.
    QCOMPARE(own->font().pointSizeF(), 9.6);
    // Pixel-sized fonts keep their size.
    QCOMPARE(pixels->font().pixelSize(), 20);
    QCOMPARE(exempt->font().pointSizeF(), 12.0);
    QCOMPARE(tipSource->font().pointSizeF(), 9.6);
    QCOMPARE(QToolTip::font().pointSizeF(), 9.6);

    // At 1.0 nothing is set again: an inheriting child goes on following its parent, and the tool tips
    // still take the tip font.
    auto* later = new QLabel(&window);
    // The tool-tip font is reset to 10 pt, so the 1.0 run shows that it is taken from that label
    // again (9.6 × 1.0).
    QToolTip::setFont(base);
    ScaleFonts(&window, 1.0);
    QCOMPARE(own->font().pointSizeF(), 9.6);
    QCOMPARE(QToolTip::font().pointSizeF(), 9.6);
    QFont fourteen = base;
    fourteen.setPointSizeF(14);
    // The window's font changes only after ScaleFonts has run. A label given an explicit font
    // would not follow, so 14 pt shows that later still inherits.
    window.setFont(fourteen);
    QCOMPARE(later->font().pointSizeF(), 14.0);
}

void TestStartUp::singleInstance()
{
    // The program's executable is expected next to the test binary.
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Velloc");
    QVERIFY2(QFileInfo(program).isExecutable(), "build the Velloc target first");
    // The product name is set before userFolder is called, so this lock path matches the one the
    // program uses.
    platform::setProductName(VellocProduct().name);
    const QString lockPath = platform::SingleInstance(platform::userFolder()).lockFilePath();

    auto start = [&](QProcess& process) {
        process.setProgram(program);
        // The first instance's stderr goes to the test output. startAgain keeps stderr separate so
        // it can be read.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        return process.waitForStarted(10000);
    };
    // A later start says on its error channel that it found the program running, then shows the message.
    auto startAgain = [&](QProcess& process) {
        process.setProgram(program);
        process.start();
        return process.waitForStarted(10000);
    };
    auto saysAlreadyRunning = [](QProcess& process) {
        QByteArray said;
        // Polls for up to 15 s, gathering stderr and stopping early if the process exits. Returns
        // true only if the text appeared.
        return QTest::qWaitFor(
                   [&] {
                       said += process.readAllStandardError();
                       return said.contains("already running") || process.state() == QProcess::NotRunning;
                   },
                   15000) &&
               said.contains("already running");
    };

    QProcess first;
    QVERIFY(start(first));
    const qint64 firstPid = first.processId();
    // Waits until the first instance has written its own pid into the lock.
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(lockPath), firstPid, 15000);

    // The second start shows the already-running message (its exit code 0 on close is tested with the
    // dialog itself) and never takes the lock; ending it leaves the first untouched.
    QProcess second;
    QVERIFY(startAgain(second));
    QVERIFY(saysAlreadyRunning(second));
    QCOMPARE(second.state(), QProcess::Running);
    QCOMPARE(lockOwner(lockPath), firstPid);
    second.kill();
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(lockOwner(lockPath), firstPid);

    // A killed instance leaves its lock behind; the next start takes it over.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    // kill sends SIGKILL, so no cleanup runs in the program and the lock file keeps the dead pid.
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    QCOMPARE(lockOwner(lockPath), firstPid);

    QProcess third;
    QVERIFY(start(third));
    // The third start replaces the stale lock with its own pid.
    QTRY_COMPARE_WITH_TIMEOUT(lockOwner(lockPath), third.processId(), 15000);
    QCOMPARE(third.state(), QProcess::Running);

    QProcess fourth;
    QVERIFY(startAgain(fourth));
    QVERIFY(saysAlreadyRunning(fourth));
    QCOMPARE(fourth.state(), QProcess::Running);
    QCOMPARE(lockOwner(lockPath), third.processId());
    fourth.kill();
    QVERIFY(fourth.waitForFinished(10000));
    QCOMPARE(third.state(), QProcess::Running);

    third.kill();
    QVERIFY(third.waitForFinished(10000));
}

void TestStartUp::singleInstanceLock_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("result"); // SingleInstance::Result
    const int acquired = int(platform::SingleInstance::Result::Acquired);
    const int held = int(platform::SingleInstance::Result::HeldByLive);
    const int unavailable = int(platform::SingleInstance::Result::Unavailable);
    QTest::newRow("free") << "free" << acquired;
    QTest::newRow("held by a live owner") << "held" << held;
    // An empty lock file names no owner, so acquiring the lock succeeds.
    QTest::newRow("lock file naming no owner") << "empty file" << acquired;
    QTest::newRow("folder missing") << "no folder" << unavailable;
    QTest::newRow("folder in the lock file's place") << "folder" << unavailable;
    QTest::newRow("disk full") << "full" << unavailable;
    // A crash or kill leaves the lock behind, and its process number may since run another program; only
    // where such a lock cannot be replaced does the program run without one.
    QTest::newRow("lock of an ended process") << "ended" << acquired;
    QTest::newRow("lock naming another program") << "reused" << acquired;
    QTest::newRow("lock naming another program, read-only folder") << "reused, read-only" << unavailable;
    QTest::newRow("lock naming another program, full disk") << "reused, full" << unavailable;
    QTest::newRow("live owner in a read-only folder") << "held, read-only" << held;
}

// Only a live owner of the lock means another instance; a lock that cannot be made at all is told
// apart (the program then runs and says why).
void TestStartUp::singleInstanceLock()
{
    QFETCH(QString, setup);
    QFETCH(int, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // For the no-folder row, the path points at a sub-folder that is never created.
    const QString folder = setup == QLatin1String("no folder") ? dir.filePath(QStringLiteral("gone")) : dir.path();
    platform::SingleInstance instance(folder);
    std::unique_ptr<platform::SingleInstance> other;
    // The held rows take the lock first through a second object on the same folder, which lives
    // until the test ends.
    if (setup.startsWith(QLatin1String("held"))) {
        other.reset(new platform::SingleInstance(folder));
        QCOMPARE(other->acquire(), platform::SingleInstance::Result::Acquired);
    }
    QProcess otherProgram;
    if (setup == QLatin1String("ended")) {
        otherProgram.start(QStringLiteral("true"), QStringList());
        QVERIFY(otherProgram.waitForFinished(30000));
        // Planted only after the short-lived process has finished.
        QVERIFY(plantLock(instance.lockFilePath(), otherProgram.processId()));
    } else if (setup.startsWith(QLatin1String("reused"))) {
        // sleep stays alive for up to 300 s as a live process that is not this program, and the
        // planted lock names its pid.
        otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("300")});
        QVERIFY(otherProgram.waitForStarted(30000));
        QVERIFY(plantLock(instance.lockFilePath(), otherProgram.processId()));
    } else if (setup == QLatin1String("empty file")) {
        QFile file(instance.lockFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup == QLatin1String("folder")) {
        // A directory at the lock path makes it impossible to create the lock file.
        QVERIFY(QDir().mkpath(instance.lockFilePath()));
    }
    platform::SingleInstance::Result got;
    {
        // A file-size limit of 0 makes writes fail as on a full disk; every other row runs with no
        // limit. Both guards last only for this block.
        FileSizeLimit full(setup.endsWith(QLatin1String("full")) ? 0 : RLIM_INFINITY);
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (setup.endsWith(QLatin1String("read-only")))
            readOnly.reset(new ReadOnlyFolder(folder));
        // The guards are released at the end of the block, so the cleanup below runs with normal
        // limits and modes.
        got = instance.acquire();
    }
    otherProgram.kill();
    otherProgram.waitForFinished(10000);
    QCOMPARE(int(got), result);
    // error() is empty exactly when the result is anything other than Unavailable.
    QCOMPARE(instance.error().isEmpty(), got != platform::SingleInstance::Result::Unavailable);
}

void TestStartUp::crashDump_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("removeFolder");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("signalName");
    QTest::addColumn<int>("utcOffset"); // the child's time zone; -1: the one inherited

    // Each row gives the expected exit code, which is the signal number under a crash exit, and
    // the signal name the dump should contain.
    QTest::newRow("null pointer") << "segv" << false << int(SIGSEGV) << "SIGSEGV" << -1;
    QTest::newRow("Exception folder deleted") << "segv" << true << int(SIGSEGV) << "SIGSEGV" << -1;
    QTest::newRow("division by zero") << "fpe" << false << int(SIGFPE) << "SIGFPE" << -1;
    QTest::newRow("abort") << "abort" << false << int(SIGABRT) << "SIGABRT" << -1;
    QTest::newRow("named in local time, UTC+9") << "segv" << false << int(SIGSEGV) << "SIGSEGV" << 9;
    // The child starts at UTC+9 and switches itself to UTC+3 before crashing, so the dump must
    // carry UTC+3 time.
    QTest::newRow("local offset changed after start, now UTC+3")
        << "segv in a new zone" << false << int(SIGSEGV) << "SIGSEGV" << 3;
    QTest::newRow("stack overflow") << "overflow" << false << int(SIGSEGV) << "SIGSEGV" << -1;
    QTest::newRow("stack overflow on a library thread")
        << "library overflow" << false << int(SIGSEGV) << "SIGSEGV" << -1;
}

void TestStartUp::crashDump()
{
    QFETCH(QString, how);
    QFETCH(bool, removeFolder);
    QFETCH(int, signal);
    QFETCH(QString, signalName);
    QFETCH(int, utcOffset);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's data folder, and with it the Exception folder, goes into a fresh temporary
    // folder, so each row sees only its own dump.
    environment.insert("XDG_DATA_HOME", data.path());
    if (utcOffset >= 0)
        environment.insert("TZ", QStringLiteral("XST-%1").arg(utcOffset));
    // Started in another zone: the dump must follow the change.
    if (how == QLatin1String("segv in a new zone"))
        environment.insert("TZ", QStringLiteral("XST-9"));
    // Formats the parent's clock in the zone the child should use, with the same pattern as the
    // dump names.
    auto localNow = [utcOffset]() {
        const QDateTime now = QDateTime::currentDateTime();
        // A fixed offset of 9 gives 9 × 3600 = 32,400 s east of UTC. With -1, the parent's own
        // local time is used.
        return (utcOffset >= 0 ? now.toOffsetFromUtc(utcOffset * 3600) : now).toString("yyyy_MM_dd_hh_mm_ss");
    };
    QProcess child;
    child.setProcessEnvironment(environment);
    QStringList arguments{"--crash-child", how};
    if (removeFolder)
        arguments << "remove-folder";
    // Stamps taken just before the start and just after the finish bound the moment of the crash.
    const QString before = localNow();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(child.waitForFinished(20000));
    const QString after = localNow();

    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // For a crash exit, QProcess reports the signal number as the exit code.
    QCOMPARE(child.exitCode(), signal);

    const QDir exception(data.filePath(VellocProduct().name + "/Exception"));
    // Hidden files are listed too, so a dump with a dot-prefixed name would still be counted.
    const QStringList dumps = exception.entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(dumps.size(), 1);
    const QString name = dumps.first();
    QVERIFY2(QRegularExpression("^\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.dmp$").match(name).hasMatch(),
             qPrintable(name));
    // Named in local time, at the moment of the crash (the fixed-width stamps sort as times do).
    const QString stamp = name.left(19);
    // A crash within the same second as either bound gives an equal stamp, which the inclusive
    // comparisons accept.
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(before + " " + name + " " + after));

    QFile dump(exception.filePath(name));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(dump.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first line reads, for example, "signal 11 (SIGSEGV)".
    QCOMPARE(lines.value(0), QStringLiteral("signal %1 (%2)").arg(signal).arg(signalName));
    const int trace = lines.indexOf("backtrace:");
    // The backtrace header must come after the signal line.
    QVERIFY(trace > 0);
    const QStringList frames = lines.mid(trace + 1);
    QVERIFY2(frames.size() >= 3, qPrintable(lines.join('\n')));
    const QString binary = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // At least one frame must name this test binary, which shows the trace reaches into the
    // crashing program.
    QVERIFY2(!frames.filter(binary).isEmpty(), qPrintable(frames.join('\n')));
}

int main(int argc, char** argv)
{
    // Crash-child mode is checked before QApplication is built, so the child starts no GUI, and
    // QTest sees the arguments only in a normal run.
    if (argc >= 3 && std::strcmp(argv[1], "--crash-child") == 0)
        return crashChild(argv[2], argc >= 4 && std::strcmp(argv[3], "remove-folder") == 0);
    QApplication app(argc, argv);
    TestStartUp test;
    // qExec runs each private slot of the test object in the order the slots are declared.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
