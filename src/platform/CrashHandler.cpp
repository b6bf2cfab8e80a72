#include "platform/CrashHandler.h"

#include "platform/UserFolder.h"

#include <QDir>
#include <QFile>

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
long utcOffsetSeconds = 0;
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
    const Civil now = civilFromSeconds(static_cast<long long>(time(nullptr)) + utcOffsetSeconds);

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

    // The dump is named in local time; the offset is taken now since localtime_r may not run in a handler.
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local))
        utcOffsetSeconds = local.tm_gmtoff;

    // backtrace() loads its unwinder on first use, which allocates: do that here, not in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    // A stack overflow can only be reported from a stack of its own. It is kept, deliberately, for the
    // life of the process: a signal may arrive until the very end, so there is no moment to free it.
    static void* alternateStack = nullptr;
    if (!alternateStack) {
        const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
        stack_t stack;
        std::memset(&stack, 0, sizeof stack);
        stack.ss_sp = std::malloc(size);
        stack.ss_size = size;
        if (stack.ss_sp && sigaltstack(&stack, nullptr) == 0)
            alternateStack = stack.ss_sp;
        else
            std::free(stack.ss_sp);
    }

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

QString CrashDumpHandler::DumpFolder()
{
    return QFile::decodeName(folderPath);
}
