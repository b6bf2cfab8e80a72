#include "platform/CrashHandler.h"

#include "platform/UserFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything the handler needs is prepared at install time; the handler itself only uses
// async-signal-safe calls (open, write, close, mkdir, time, sigaction, raise) and backtrace, whose
// library is loaded beforehand.
constexpr int pathCapacity = 4096;
char folderPath[pathCapacity];
// Written by the GUI thread each minute, read by the handler: lock-free.
std::atomic<long> utcOffsetSeconds{0};
static_assert(std::atomic<long>::is_always_lock_free, "the handler reads it");
constexpr int LocalTimeRefreshMs = 60 * 1000;

// The alternate signal stack of one thread, given back when the thread ends.
struct ThreadSignalStack
{
    void* memory = nullptr;
    ~ThreadSignalStack()
    {
        if (!memory)
            return;
        stack_t off;
        std::memset(&off, 0, sizeof off);
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }
};
thread_local ThreadSignalStack threadSignalStack;
// Lock-free, so safe in a handler; taken by the first crashing thread only.
std::atomic_flag handling = ATOMIC_FLAG_INIT;

const int crashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

// Appends text to a fixed buffer; cuts what does not fit.
struct Line
{
    char text[pathCapacity + 64];
    size_t length = 0;

    void add(const char* s)
    {
        while (*s && length + 1 < sizeof(text))
            text[length++] = *s++;
        text[length] = '\0';
    }
    void addNumber(unsigned long long value, int width = 0, int base = 10)
    {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value && n < 32);
        while (n < width && n < 32)
            digits[n++] = '0';
        while (n > 0 && length + 1 < sizeof(text))
            text[length++] = digits[--n];
        text[length] = '\0';
    }
    void addSigned(long long value)
    {
        if (value < 0) {
            add("-");
            addNumber(0ULL - static_cast<unsigned long long>(value));
        } else {
            addNumber(static_cast<unsigned long long>(value));
        }
    }
};

void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        length -= static_cast<size_t>(written);
    }
}

struct Civil
{
    long long year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date, without the C library.
Civil civilFromSeconds(long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    Civil c;
    c.day = dayOfYear - (153 * mp + 2) / 5 + 1;
    c.month = mp < 10 ? mp + 3 : mp - 9;
    c.year = static_cast<long long>(yearOfEra) + era * 400 + (c.month <= 2 ? 1 : 0);
    c.hour = static_cast<unsigned>(rest / 3600);
    c.minute = static_cast<unsigned>(rest % 3600 / 60);
    c.second = static_cast<unsigned>(rest % 60);
    return c;
}

// yyyy<d>MM<d>dd<m>hh<t>mm<t>ss: the dump's file name and its time line share the digits.
void addTime(Line& line, const Civil& time, const char* dateSeparator, const char* middle, const char* timeSeparator)
{
    line.addNumber(static_cast<unsigned long long>(time.year), 4);
    line.add(dateSeparator);
    line.addNumber(time.month, 2);
    line.add(dateSeparator);
    line.addNumber(time.day, 2);
    line.add(middle);
    line.addNumber(time.hour, 2);
    line.add(timeSeparator);
    line.addNumber(time.minute, 2);
    line.add(timeSeparator);
    line.addNumber(time.second, 2);
}

void onCrash(int signal, siginfo_t* info, void*)
{
    if (handling.test_and_set()) {
        // Another thread is writing the report; the process ends when it re-raises.
        for (;;)
            pause();
    }

    const int savedErrno = errno;
    const Civil now = civilFromSeconds(static_cast<long long>(time(nullptr)) + utcOffsetSeconds.load());

    ::mkdir(folderPath, 0755);
    Line path;
    path.add(folderPath);
    path.add("/");
    addTime(path, now, "_", "_", "_");
    path.add(".dmp");

    const int fd = ::open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        Line head;
        head.add("signal ");
        head.addNumber(static_cast<unsigned long long>(signal));
        head.add(" (");
        head.add(signalName(signal));
        head.add(")\ncode ");
        head.addSigned(info ? info->si_code : 0);
        head.add("\naddress 0x");
        head.addNumber(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 0, 16);
        head.add("\nprocess ");
        head.addNumber(static_cast<unsigned long long>(getpid()));
        head.add("\ntime ");
        addTime(head, now, "-", " ", ":");
        head.add("\nbacktrace:\n");
        writeAll(fd, head.text, head.length);

        void* frames[128];
        const int count = backtrace(frames, 128);
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }

    // Default action and the same signal again: the process dies of it once this handler returns.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    raise(signal);
}

} // namespace

void CrashDumpHandler::Install(const QString& exceptionFolder)
{
    const QString folder =
        exceptionFolder.isEmpty() ? platform::userFolder() + QStringLiteral("/Exception") : exceptionFolder;
    QDir().mkpath(folder);
    const QByteArray encoded = QFile::encodeName(folder);
    const size_t length = std::min(static_cast<size_t>(encoded.size()), static_cast<size_t>(pathCapacity - 1));
    std::memcpy(folderPath, encoded.constData(), length);
    folderPath[length] = '\0';

    RefreshLocalTime();

    // backtrace() loads its unwinder on first use, which allocates: do that here, not in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    PrepareThread();

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : crashSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : crashSignals)
        sigaction(signal, &action, nullptr);
}

void CrashDumpHandler::PrepareThread()
{
    if (threadSignalStack.memory)
        return;
    // A stack overflow can only be reported from a stack of its own.
    const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
    void* memory = std::malloc(size);
    if (!memory)
        return;
    stack_t stack;
    std::memset(&stack, 0, sizeof stack);
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (sigaltstack(&stack, nullptr) != 0) {
        std::free(memory);
        return;
    }
    threadSignalStack.memory = memory;
}

void CrashDumpHandler::RefreshLocalTime()
{
    // The zone itself may have been changed meanwhile.
    tzset();
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local))
        utcOffsetSeconds = local.tm_gmtoff;
}

void CrashDumpHandler::KeepLocalTimeCurrent()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->findChild<QTimer*>(QStringLiteral("CrashDumpLocalTime")))
        return;
    RefreshLocalTime();
    auto* timer = new QTimer(application);
    timer->setObjectName(QStringLiteral("CrashDumpLocalTime"));
    QObject::connect(timer, &QTimer::timeout, [] { RefreshLocalTime(); });
    timer->start(LocalTimeRefreshMs);
}

QString CrashDumpHandler::DumpFolder()
{
    return QFile::decodeName(folderPath);
}
