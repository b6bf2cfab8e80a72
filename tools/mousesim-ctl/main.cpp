// mousesim-ctl: sends one command to the simulated bus of a running program and prints the answer.
//
//   mousesim-ctl [--product NAME | --socket PATH] <command> [arguments...]
//   mousesim-ctl list
//   mousesim-ctl plug receiver4k mid=2 battery=30
//   mousesim-ctl --product "Morvane Gaming Mouse" offline dev1
//
// The program listens on $XDG_RUNTIME_DIR/mousesim-<product>.sock (the product defaults to Arvenna).
// Exit status: 0 done, 1 the program refused the command, 2 no program to talk to or bad usage.

#include "platform/hidusb/ControlSocketName.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ReplyTimeoutMs = 20000;

void printUsage(FILE* to)
{
    QTextStream(to) << "usage: mousesim-ctl [--product NAME | --socket PATH] <command> [arguments...]\n"
                       "commands: list, plug <kind key=value...>, unplug <id>, online <id>, offline <id>,\n"
                       "  mute <id> [on|off], screen-bad-reply <id> [on|off], battery <id> <level> [charging],\n"
                       "  dpi-button <id>, rate-button <id> <code>, light-button <id> [all|dpi|strip],\n"
                       "  pairable <id> [on|off], fail-upgrade <id> <percent|off>, dump <id>, stats,\n"
                       "  reset-stats, scenario <demo|file>, fast [on|off], help\n";
}

// Bad usage: the text on the error channel, status 2.
int usage()
{
    printUsage(stderr);
    return 2;
}

// Asked for: the text on the output channel, status 0, no program needed.
int help()
{
    printUsage(stdout);
    return 0;
}

// Arguments that held blanks were quoted by the shell; quote them again for the line protocol.
QString joinArguments(const QStringList& words)
{
    QStringList parts;
    for (const QString& word : words) {
        if (!word.contains(QLatin1Char(' ')) || word.contains(QLatin1Char('"'))) {
            parts << word;
            continue;
        }
        const int eq = word.indexOf(QLatin1Char('='));
        if (eq > 0)
            parts << word.left(eq + 1) + QLatin1Char('"') + word.mid(eq + 1) + QLatin1Char('"');
        else
            parts << QLatin1Char('"') + word + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(' '));
}

int connectTo(const QString& path, QString* error)
{
    sockaddr_un addr;
    const socklen_t length = hidusb::controlSocketAddress(path, &addr);
    if (!length) {
        *error = QStringLiteral("socket name too long");
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    QString product = QStringLiteral("Arvenna");
    QString socketPath;
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (words.isEmpty() && (arg == QLatin1String("--product") || arg == QLatin1String("--socket"))) {
            if (i + 1 >= argc)
                return usage();
            (arg == QLatin1String("--product") ? product : socketPath) = QString::fromLocal8Bit(argv[++i]);
        } else if (words.isEmpty() && arg.startsWith(QLatin1String("--product="))) {
            product = arg.mid(10);
        } else if (words.isEmpty() && (arg == QLatin1String("-h") || arg == QLatin1String("--help"))) {
            return help();
        } else {
            words << arg;
        }
    }
    if (words.isEmpty())
        return usage();
    if (words.size() == 1 && words.first() == QLatin1String("help"))
        return help();
    // The protocol is one command per line: a line break inside an argument would smuggle in a second one.
    for (const QString& word : qAsConst(words)) {
        if (word.contains(QLatin1Char('\n')) || word.contains(QLatin1Char('\r'))) {
            QTextStream(stderr) << "mousesim-ctl: an argument holds a line break\n";
            return 2;
        }
    }
    if (socketPath.isEmpty())
        socketPath = hidusb::controlSocketPathFor(product);

    QString error;
    const int fd = connectTo(socketPath, &error);
    if (fd < 0) {
        QTextStream(stderr) << "mousesim-ctl: no program with simulated devices at " << socketPath << " (" << error
                            << ")\n  start it with HIDUSB_SIMULATION=demo, or choose it with --product\n";
        return 2;
    }
    const QByteArray line = joinArguments(words).toUtf8() + '\n';
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size()) {
        QTextStream(stderr) << "mousesim-ctl: the program closed the connection\n";
        ::close(fd);
        return 2;
    }

    // The answer ends with a line "ok" or "error: ...".
    QByteArray received;
    QTextStream out(stdout);
    QTextStream err(stderr);
    for (;;) {
        int newline = received.indexOf('\n');
        while (newline >= 0) {
            const QString answer = QString::fromUtf8(received.left(newline));
            received.remove(0, newline + 1);
            if (answer == QLatin1String("ok")) {
                ::close(fd);
                return 0;
            }
            if (answer.startsWith(QLatin1String("error: "))) {
                err << "mousesim-ctl: " << answer.mid(7) << '\n';
                ::close(fd);
                return 1;
            }
            out << answer << '\n';
            newline = received.indexOf('\n');
        }
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, ReplyTimeoutMs) <= 0)
            break;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            break;
        received.append(chunk, int(n));
    }
    out.flush();
    err << "mousesim-ctl: no complete answer from the program\n";
    ::close(fd);
    return 2;
}
