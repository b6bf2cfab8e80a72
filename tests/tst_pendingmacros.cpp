// The record of macros not yet on their mouse, read as a file that a crash, a full disk or a user can
// damage: whatever its bytes, it is read or named damaged and written anew, never costing more memory than
// it holds; and the fallback that a damaged record leaves covers the saved files of then, each until it is
// found on a mouse as saved or saved again. A record the user may not read or replace is kept beside the new
// one, and one that cannot be written anew either is not said to be.
#include "app/DamagedFile.h"
#include "device/PendingMacros.h"
#include "platform/UserFolder.h"
#include "support/FileBytes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The stream layout the record is written in, built piece by piece so that each field can be set to any
// value.
QByteArray word(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

QByteArray text(const QString& value)
{
    QByteArray bytes = word(quint32(value.size() * 2));
    for (const QChar c : value) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

QByteArray list(const QStringList& values)
{
    QByteArray bytes = word(quint32(values.size()));
    for (const QString& value : values)
        bytes += text(value);
    return bytes;
}

const QByteArray OldTag = word(0x504d4331);
const QByteArray Tag = word(0x504d4332);

// One macro of the current record: its name, whether it is due on any mouse, the mice seen holding it and
// those of them that hold its last save.
QByteArray macro(const QString& name, char anyMouse, const QStringList& heldBy, const QStringList& receivedBy)
{
    return text(name) + anyMouse + list(heldBy) + list(receivedBy);
}

QByteArray record(quint32 count, const QByteArray& macros, char lost = 0)
{
    return Tag + lost + word(count) + macros;
}

const QString Mouse = QStringLiteral("/sim/1#2.1");
const QString Other = QStringLiteral("/sim/2#2.2");

// The largest count of each field, the one that Qt's reader turned into a reservation of 2 GB, and the
// smallest that reserved 256 MB.
constexpr quint32 Largest = 0xFFFFFFFF;
constexpr quint32 Filed = 0x0FFFFFFF;
constexpr quint32 Reserving = 1u << 25;

// Lowers the process's address space to what it uses now and `headroom` more, so that reading more than a
// record holds fails where it is made; the old limit comes back at the end of the scope.
class AddressSpaceLimit
{
  public:
    explicit AddressSpaceLimit(rlim_t headroom)
    {
        m_ok = getrlimit(RLIMIT_AS, &m_old) == 0;
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!m_ok || !statm.open(QIODevice::ReadOnly))
            return;
        const rlim_t used = rlim_t(statm.readAll().split(' ').value(0).toULongLong()) * rlim_t(getpagesize());
        rlimit limit = m_old;
        limit.rlim_cur = qMin(used + headroom, m_old.rlim_max);
        m_ok = used > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_old); }
    bool ok() const { return m_ok; }

  private:
    rlimit m_old{};
    bool m_ok = false;
};

// Far more than any record of these tests takes to read, far less than a reservation of 2^25 names.
constexpr rlim_t Headroom = 96u * 1024 * 1024;

// Whether the record at `path` is read whole; the notice that a damaged one raises is counted into `said`.
// An allocation the limit refuses is a failure of the reader, told as such.
bool readsWhole(const QString& path, const QString& macroFolder, bool* outOfMemory)
{
    int said = 0;
    SetDamagedFileNotice([&said](const QString&, bool) { ++said; });
    *outOfMemory = false;
    {
        AddressSpaceLimit limit(Headroom);
        if (!limit.ok())
            qFatal("the address space cannot be limited");
        try {
            PendingMacros record(path, macroFolder);
        } catch (const std::bad_alloc&) {
            *outOfMemory = true;
        }
    }
    SetDamagedFileNotice({});
    return said == 0;
}

// Keeps the damaged-record warnings of a loop out of the log while it lives.
class QuietRecordWarnings
{
  public:
    QuietRecordWarnings() { s_before = qInstallMessageHandler(quiet); }
    ~QuietRecordWarnings() { qInstallMessageHandler(s_before); }

  private:
    static void quiet(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (!message.contains(QLatin1String("record of macros")) && s_before)
            s_before(type, context, message);
    }
    static inline QtMessageHandler s_before = nullptr;
};

// What one start of the program said of its record: each notice ("started anew" or "left as it is") and
// each line on stderr.
struct StartReport
{
    bool privileged = false; // the start could not give up root's right to read and write any file
    bool ran = false;        // it reached its end
    QStringList notices;
    QStringList warnings;
};

int s_reportTo = -1;

void reportLine(QByteArray line)
{
    line.replace('\n', ' ');
    line.append('\n');
    for (int done = 0; done < line.size();) {
        const ssize_t n = ::write(s_reportTo, line.constData() + done, size_t(line.size() - done));
        if (n < 0 && errno != EINTR)
            return;
        done += int(qMax<ssize_t>(n, 0));
    }
}

// Gives up every capability: root then meets the file modes as any user does, its own files as their owner.
bool dropPrivileges()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, none) != 0)
        return false;
    __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, held) != 0)
        return false;
    return std::all_of(std::begin(held), std::end(held),
                       [](const __user_cap_data_struct& data) { return data.effective == 0 && data.permitted == 0; });
}

// Starts the record at `path` as the program's start does, in a child process that has no right beyond
// the file modes, as a user's program has. What it said comes back through a pipe.
StartReport startAsUser(const QString& path, const QString& macroFolder)
{
    StartReport report;
    int fds[2];
    if (::pipe(fds) != 0)
        return report;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return report;
    }
    if (child == 0) {
        ::close(fds[0]);
        s_reportTo = fds[1];
        if (!dropPrivileges()) {
            reportLine("privileged");
            ::_exit(0);
        }
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            reportLine("warning " + message.toUtf8());
        });
        SetDamagedFileNotice([](const QString&, bool startedAnew) {
            reportLine(startedAnew ? "notice started anew" : "notice left as it is");
        });
        {
            PendingMacros record(path, macroFolder);
        }
        reportLine("ran");
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray output;
    // Far longer than a start takes.
    const QDeadlineTimer deadline(30000);
    for (;;) {
        pollfd in{fds[0], POLLIN, 0};
        const int ready = ::poll(&in, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, int(n));
    }
    ::close(fds[0]);
    if (deadline.hasExpired())
        ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (const QByteArray& line : output.split('\n')) {
        if (line == "privileged")
            report.privileged = true;
        else if (line == "ran")
            report.ran = true;
        else if (line.startsWith("notice "))
            report.notices.append(QString::fromUtf8(line.mid(7)));
        else if (line.startsWith("warning "))
            report.warnings.append(QString::fromUtf8(line.mid(8)));
    }
    return report;
}

} // namespace

class TestPendingMacros : public QObject
{
    Q_OBJECT

  private slots:
    void init();

    void extremes_data();
    void extremes();
    void randomAndMutatedRecords();
    void damagedIsStartedAnew();
    void noFileInItsPlace_data();
    void noFileInItsPlace();
    void unusableRecord_data();
    void unusableRecord();
    void fallbackEnds_data();
    void fallbackEnds();

  private:
    // A fresh file of the folder for each record: the notice is said once per file and run.
    QString nextPath() { return m_dir.filePath(QStringLiteral("r%1.dat").arg(++m_files)); }

    QTemporaryDir m_dir;
    int m_files = 0;
    // The macro folder: files "A" and "B" are saved macros.
    QString m_macros;
};

void TestPendingMacros::init()
{
    QVERIFY(m_dir.isValid());
    m_macros = m_dir.filePath(QStringLiteral("MacroPage"));
    QVERIFY(QDir().mkpath(m_macros));
    for (const char* name : {"A", "B"})
        QVERIFY(testfiles::write(m_macros + QLatin1Char('/') + QLatin1String(name) + ".ini", "1\r\n0x04 1 0\r\n"));
}

void TestPendingMacros::extremes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole");

    const QByteArray one = macro(QStringLiteral("A"), 0, {Mouse}, {Mouse});
    QTest::newRow("as filed") << QByteArray::fromHex("504d43320000000001000000020061000fffffff") << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("tag cut short") << Tag.left(3) << false;
    QTest::newRow("other tag") << word(0x504d4333) + char(0) + word(0) << false;

    // The current record, field by field.
    QTest::newRow("no macro") << record(0, {}) << true;
    QTest::newRow("one macro") << record(1, one) << true;
    QTest::newRow("macro count one past") << record(2, one) << false;
    QTest::newRow("macro count largest") << record(Largest, one) << false;
    QTest::newRow("macro count as filed") << record(Filed, one) << false;
    QTest::newRow("macro count 2^25") << record(Reserving, one) << false;
    QTest::newRow("lost byte 1") << record(1, one, 1) << true;
    QTest::newRow("lost byte largest") << record(1, one, char(0xFF)) << false;
    QTest::newRow("name empty") << record(1, macro(QString(), 0, {}, {})) << true;
    QTest::newRow("name null") << record(1, word(Largest) + char(0) + list({}) + list({})) << true;
    QTest::newRow("name of one byte") << record(1, word(1) + "A" + char(0) + list({}) + list({})) << false;
    QTest::newRow("name one character past") << record(1, word(2 * 5) + QByteArray(8, 'A')) << false;
    QTest::newRow("name largest even") << record(1, word(Largest - 1) + char(0) + list({}) + list({})) << false;
    QTest::newRow("any mouse 1") << record(1, macro(QStringLiteral("A"), 1, {}, {})) << true;
    QTest::newRow("any mouse largest") << record(1, macro(QStringLiteral("A"), char(0xFF), {}, {})) << false;
    QTest::newRow("held by none") << record(1, macro(QStringLiteral("A"), 0, {}, {})) << true;
    QTest::newRow("held by largest") << record(1, text(QStringLiteral("A")) + char(0) + word(Largest) + list({}))
                                     << false;
    QTest::newRow("held by as filed") << record(1, text(QStringLiteral("A")) + char(0) + word(Filed) + list({}))
                                      << false;
    QTest::newRow("held by 2^25") << record(1, text(QStringLiteral("A")) + char(0) + word(Reserving) + list({}))
                                  << false;
    QTest::newRow("mouse name largest") << record(1, text(QStringLiteral("A")) + char(0) + word(1) + word(Largest - 1) +
                                                         list({}))
                                        << false;
    QTest::newRow("received by largest") << record(1, text(QStringLiteral("A")) + char(0) + list({}) + word(Largest))
                                         << false;
    QTest::newRow("received by 2^25") << record(1, text(QStringLiteral("A")) + char(0) + list({}) + word(Reserving))
                                      << false;
    // Qt's reader went on after a bad name, and reserved for the next count.
    QTest::newRow("count after an odd name") << record(1, word(3) + "AAA" + word(Filed) + list({})) << false;
    QTest::newRow("count after a name past the end")
        << record(2, one + word(2 * 1000) + char(0) + word(Filed)) << false;
    QTest::newRow("one name twice") << record(2, one + one) << false;
    QTest::newRow("a byte past the end") << record(1, one) + char(0) << false;
    QTest::newRow("last byte cut") << record(1, one).chopped(1) << false;

    // The record of the previous version: a hash of names and the mice that received them.
    const QByteArray entry = text(QStringLiteral("A")) + list({Mouse});
    QTest::newRow("old, none") << OldTag + word(0) << true;
    QTest::newRow("old, one") << OldTag + word(1) + entry << true;
    QTest::newRow("old, count largest") << OldTag + word(Largest) + entry << false;
    QTest::newRow("old, count as filed") << OldTag + word(Filed) + entry << false;
    QTest::newRow("old, mice largest") << OldTag + word(1) + text(QStringLiteral("A")) + word(Largest) << false;
    QTest::newRow("old, mice 2^25") << OldTag + word(1) + text(QStringLiteral("A")) + word(Reserving) << false;
    QTest::newRow("old, name largest") << OldTag + word(1) + word(Largest - 1) + list({}) << false;
    QTest::newRow("old, one name twice") << OldTag + word(2) + entry + entry << false;
}

// Each field at its extremes: the record is read or named damaged, in no more memory than it holds; a
// damaged one is written anew as a record read whole.
void TestPendingMacros::extremes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    const QString path = nextPath();
    QVERIFY(testfiles::write(path, bytes));
    bool outOfMemory = false;
    const bool read = readsWhole(path, m_macros, &outOfMemory);
    QVERIFY2(!outOfMemory, "the reader asked for more memory than the record holds");
    QCOMPARE(read, whole);
    if (whole)
        return;
    const QString again = nextPath();
    QVERIFY(QFile::copy(path, again));
    QVERIFY(readsWhole(again, m_macros, &outOfMemory));
}

// Two thousand records (each damaged one is written anew, a sync to disk each): random bytes behind each
// tag, and whole records cut, spliced, with bytes and counts changed.
void TestPendingMacros::randomAndMutatedRecords()
{
    const QList<QByteArray> seeds = {
        record(2, macro(QStringLiteral("A"), 0, {Mouse, Other}, {Mouse}) + macro(QStringLiteral("Bb"), 1, {}, {})),
        OldTag + word(2) + text(QStringLiteral("A")) + list({Mouse}) + text(QStringLiteral("B")) + list({Mouse, Other}),
    };
    const quint32 counts[] = {0, 1, 2, 0x7F, 0xFFFF, Reserving, Filed, 0x7FFFFFFF, Largest - 1, Largest};
    QRandomGenerator random(33);
    QuietRecordWarnings quiet;
    int whole = 0;
    constexpr int Records = 2000;
    for (int i = 0; i < Records; ++i) {
        QByteArray bytes = seeds.at(i % seeds.size());
        switch (i % 5) {
        case 0: // random bytes behind a tag
            bytes = bytes.left(4 + int(random.bounded(2u)));
            for (int n = int(random.bounded(200u)); n > 0; --n)
                bytes.append(char(random.bounded(256u)));
            break;
        case 1: // cut anywhere
            bytes.truncate(int(random.bounded(quint32(bytes.size()))));
            break;
        case 2: // a count or a length anywhere set to one of its extremes
            bytes.replace(int(random.bounded(quint32(bytes.size() - 3))), 4,
                          word(counts[random.bounded(quint32(std::size(counts)))]));
            break;
        case 3: // a few bytes changed
            for (int n = 1 + int(random.bounded(4u)); n > 0; --n)
                bytes[int(random.bounded(quint32(bytes.size())))] = char(random.bounded(256u));
            break;
        default: // a stretch repeated or dropped
        {
            const int at = int(random.bounded(quint32(bytes.size())));
            const int length = int(random.bounded(quint32(bytes.size() - at))) + 1;
            if (random.bounded(2u))
                bytes.insert(at, bytes.mid(at, length));
            else
                bytes.remove(at, length);
            break;
        }
        }
        const QString path = nextPath();
        QVERIFY(testfiles::write(path, bytes));
        bool outOfMemory = false;
        const bool read = readsWhole(path, m_macros, &outOfMemory);
        QVERIFY2(!outOfMemory, bytes.toHex().constData());
        whole += read ? 1 : 0;
        // Whatever was there, what is there now reads whole.
        const QString again = nextPath();
        QVERIFY(QFile::copy(path, again));
        QVERIFY2(readsWhole(again, m_macros, &outOfMemory), bytes.toHex().constData());
        QFile::remove(path);
        QFile::remove(again);
    }
    // Both ways were taken.
    QVERIFY(whole > 0 && whole < Records);
}

// A damaged record is written anew at once; the files saved then win over any mouse's copy, a name
// without a file does not, nor does a file made later, nor a file that the pages do not list as a macro (a
// link, a stray name).
void TestPendingMacros::damagedIsStartedAnew()
{
    const QString path = nextPath();
    const QByteArray damaged = record(1, macro(QStringLiteral("C"), 0, {Mouse}, {})).chopped(2);
    QVERIFY(testfiles::write(path, damaged));
    const QString outside = m_dir.filePath(QStringLiteral("outside.ini"));
    QVERIFY(testfiles::write(outside, "1\r\n0x04 1 0\r\n"));
    QVERIFY(QFile::link(outside, m_macros + QStringLiteral("/lnk.ini")));
    for (const char* stray : {"/Stray.ini.ini", "/notes.txt", "/.ini", "/Stray"})
        QVERIFY(testfiles::write(m_macros + QLatin1String(stray), "1\r\n"));
    bool outOfMemory = false;
    QVERIFY(!readsWhole(path, m_macros, &outOfMemory));
    QVERIFY(testfiles::read(path) != damaged);
    QVERIFY(testfiles::write(m_macros + QStringLiteral("/D.ini"), "1\r\n"));

    const QString again = nextPath();
    QVERIFY(QFile::copy(path, again));
    QVERIFY(readsWhole(again, m_macros, &outOfMemory));
    PendingMacros record(again, m_macros);
    for (const QString& mouse : {Mouse, Other}) {
        QVERIFY(record.due(mouse, QStringLiteral("A")));
        QVERIFY(record.due(mouse, QStringLiteral("B")));
        QVERIFY(!record.due(mouse, QStringLiteral("C")));
        QVERIFY(!record.due(mouse, QStringLiteral("D")));
        for (const char* unlisted : {"lnk", "lnk.ini", "Stray.ini", "Stray", "notes", "notes.txt", "", "."})
            QVERIFY2(!record.due(mouse, QLatin1String(unlisted)), unlisted);
    }
    QVERIFY(QFile::remove(m_macros + QStringLiteral("/D.ini")));
    for (const char* file : {"/lnk.ini", "/Stray.ini.ini", "/notes.txt", "/.ini", "/Stray"})
        QVERIFY(QFile::remove(m_macros + QLatin1String(file)));
}

void TestPendingMacros::noFileInItsPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("movedBefore"); // an earlier record was moved aside already
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a folder, an earlier one moved aside") << "folder" << true;
    QTest::newRow("a link to a folder") << "link" << false;
    QTest::newRow("a named pipe") << "pipe" << false;
}

// Whatever stands in the record's place, the record is written anew and the notice comes once: the next
// start reads it whole. A folder or a link is kept beside it with what it held, beside any kept before.
void TestPendingMacros::noFileInItsPlace()
{
    QFETCH(QString, kind);
    QFETCH(bool, movedBefore);
    const QString path = nextPath();
    const QString aside = path + QStringLiteral(".damaged") + (movedBefore ? QStringLiteral("2") : QString());
    if (movedBefore)
        QVERIFY(testfiles::write(path + QStringLiteral(".damaged"), "earlier"));
    const QString folder = m_dir.filePath(QStringLiteral("kept-") + kind);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(testfiles::write(path + QStringLiteral("/inside"), "kept"));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(folder, path));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    bool outOfMemory = false;
    QVERIFY(!readsWhole(path, m_macros, &outOfMemory));
    QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
    QVERIFY(readsWhole(path, m_macros, &outOfMemory));
    if (kind == QLatin1String("folder"))
        QCOMPARE(testfiles::read(aside + QStringLiteral("/inside")), QByteArray("kept"));
    if (kind == QLatin1String("link"))
        QVERIFY(QFileInfo(folder).isDir());
    if (movedBefore) {
        QCOMPARE(testfiles::read(path + QStringLiteral(".damaged")), QByteArray("earlier"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".damaged3")));
    }
}

void TestPendingMacros::unusableRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("startedAnew");
    QTest::newRow("mode 000") << "mode 000" << true;
    QTest::newRow("another user's, mode 0644") << "another user's" << true;
    QTest::newRow("in a folder that cannot be written") << "locked folder" << false;
}

// A record that this user can neither read nor replace is moved aside as a folder is, kept with its bytes,
// and written anew: the notice comes once, and the next start reads it whole. Where not even that can be
// done, neither the notice nor stderr claims at any start that it was started anew. Each start is a child
// without root's rights: root reads and writes any file, which would hide all of this.
void TestPendingMacros::unusableRecord()
{
    QFETCH(QString, kind);
    QFETCH(bool, startedAnew);
    // In the per-user folder, where the program keeps it: stderr tells such a file as started anew.
    const QString folder = platform::userFolder() + QStringLiteral("/%1/usersetting").arg(++m_files);
    const QString path = folder + QStringLiteral("/PendingMacros.dat");
    QVERIFY(QDir().mkpath(folder));
    struct Unlock
    {
        QString folder;
        ~Unlock() { ::chmod(QFile::encodeName(folder).constData(), 0700); }
    } unlock{folder};
    // Whole but for what keeps it from being read; another user's is damaged, or it would be read.
    const QByteArray whole = record(1, macro(QStringLiteral("C"), 0, {Mouse}, {}));
    const QByteArray bytes = kind == QLatin1String("another user's") ? whole.chopped(2) : whole;
    QVERIFY(testfiles::write(path, bytes));
    const QByteArray file = QFile::encodeName(path);
    if (kind == QLatin1String("another user's")) {
        const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
        if (::chown(file.constData(), other, other) != 0)
            QSKIP("only root can give the record to another user");
        QCOMPARE(::chmod(file.constData(), 0644), 0);
    } else {
        QCOMPARE(::chmod(file.constData(), 0), 0);
    }
    if (kind == QLatin1String("locked folder"))
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    const StartReport first = startAsUser(path, m_macros);
    if (first.privileged)
        QSKIP("the start cannot give up root's right to read and write any file");
    QVERIFY2(first.ran, qPrintable(first.warnings.join(QLatin1Char('\n'))));
    const QString said = first.warnings.join(QLatin1Char('\n'));
    QVERIFY2(said.contains(path), qPrintable(said));
    const QString aside = path + QStringLiteral(".damaged");
    if (!startedAnew) {
        QCOMPARE(first.notices, QStringList{QStringLiteral("left as it is")});
        QVERIFY2(!said.contains(QLatin1String("started anew")), qPrintable(said));
        // Left as it was, and told so again at the next start.
        struct stat left = {};
        QCOMPARE(::stat(file.constData(), &left), 0);
        QVERIFY(S_ISREG(left.st_mode) && (left.st_mode & 07777) == 0 && left.st_size == bytes.size());
        QVERIFY(!QFileInfo::exists(aside));
        const StartReport second = startAsUser(path, m_macros);
        QVERIFY(second.ran);
        QCOMPARE(second.notices, QStringList{QStringLiteral("left as it is")});
        QVERIFY2(!second.warnings.join(QLatin1Char('\n')).contains(QLatin1String("started anew")),
                 qPrintable(second.warnings.join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(first.notices, QStringList{QStringLiteral("started anew")});
    QVERIFY2(said.contains(QLatin1String("has been started anew")), qPrintable(said));
    // A plain file of the current format in its place, the old one beside it with its bytes.
    const QFileInfo anew(path);
    QVERIFY(anew.isFile() && !anew.isSymLink());
    const QByteArray written = testfiles::read(path);
    QVERIFY(written.startsWith(Tag) && written != bytes);
    QVERIFY(QFileInfo(aside).isFile());
    QVERIFY(!QFileInfo::exists(aside + QLatin1Char('2')));
    // Readable to this test whoever runs it.
    QCOMPARE(::chmod(QFile::encodeName(aside).constData(), 0600), 0);
    QCOMPARE(testfiles::read(aside), bytes);
    const StartReport second = startAsUser(path, m_macros);
    QVERIFY(second.ran);
    QCOMPARE(second.notices, QStringList());
    QVERIFY2(second.warnings.isEmpty(), qPrintable(second.warnings.join(QLatin1Char('\n'))));
}

void TestPendingMacros::fallbackEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("covered"); // whether B, which the record does not name, is due on any mouse
    QTest::addColumn<QString>("end");  // "received": A found on Mouse as saved; "saved": A saved again

    struct Kind
    {
        const char* name;
        QByteArray bytes;
        bool covered;
    };
    const Kind kinds[] = {
        {"damaged", "PMC2 cut", true},
        {"previous version", OldTag + word(1) + text(QStringLiteral("A")) + list({Mouse}), false},
        {"lost by an earlier version", record(0, {}, 1), true},
    };
    for (const Kind& kind : kinds) {
        QTest::addRow("%s, found on a mouse", kind.name) << kind.bytes << kind.covered << "received";
        QTest::addRow("%s, saved", kind.name) << kind.bytes << kind.covered << "saved";
    }
}

// The fallback covers the saved macros, each until a mouse is found holding it as saved or it is saved
// again; after a restart too.
void TestPendingMacros::fallbackEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, covered);
    QFETCH(QString, end);
    const QString path = nextPath();
    QVERIFY(testfiles::write(path, bytes));
    {
        PendingMacros record(path, m_macros);
        QVERIFY(record.due(Other, QStringLiteral("A")));
        QCOMPARE(record.due(Other, QStringLiteral("B")), covered);
        if (end == QLatin1String("received"))
            record.received(Mouse, QStringLiteral("A"));
        else
            QVERIFY(record.saved(QStringLiteral("A")));
        QVERIFY(!record.due(Other, QStringLiteral("A")));
        QCOMPARE(record.due(Other, QStringLiteral("B")), covered);
    }
    PendingMacros later(path, m_macros);
    QVERIFY(!later.due(Other, QStringLiteral("A")));
    QCOMPARE(later.due(Other, QStringLiteral("B")), covered);
    // A macro saved later is due on no mouse but those seen holding it.
    QVERIFY(later.saved(QStringLiteral("E")));
    QVERIFY(!later.due(Other, QStringLiteral("E")));
    QVERIFY(!PendingMacros(path, m_macros).due(Other, QStringLiteral("E")));
}

QTEST_GUILESS_MAIN(TestPendingMacros)
#include "tst_pendingmacros.moc"
