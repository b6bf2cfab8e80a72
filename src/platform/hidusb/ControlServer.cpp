/*
 * Runs the control socket, a Unix stream socket named from the product name. A detached thread
 * serves it, handling one client at a time and answering each line through ControlCommands. start
 * binds the socket (taking over a stale socket file), listens and launches the thread. stop wakes
 * the thread through a pipe, removes the file and waits briefly. A session counter under m_mutex
 * keeps a thread that outlives stop from changing the state of a server started later. A path
 * beginning with '@' names an abstract socket, which has no file to remove.
 */
#include "platform/hidusb/ControlServer.h"

#include "platform/CrashHandler.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/ControlCommands.h"
#include "platform/hidusb/ControlSocketName.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace hidusb {

namespace {

// Limits both the wait for a client's next bytes and each blocking send to it.
constexpr int ClientTimeoutMs = 5000;
// An unfinished line longer than this many bytes ends the client.
constexpr int MaxLineLength = 65536;

// Loops because send may write only part of the data. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. A timeout or an error returns false.
bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::send(fd, p, size_t(left), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

ControlServer& ControlServer::instance()
{
    // Never deleted, so the detached thread and the atexit handler can still use it while the
    // process exits.
    static ControlServer* server = new ControlServer(); // lives as long as its thread
    return *server;
}

QString ControlServer::socketPath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // While stopped, this returns the path that start would use.
    return m_running ? m_path : controlSocketPathFor(platform::productName());
}

bool ControlServer::start(QString* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running)
        return true;
    const QString path = controlSocketPathFor(platform::productName());
    sockaddr_un addr;
    const socklen_t length = controlSocketAddress(path, &addr);
    // A zero length is reported as a name too long to fit in the socket address.
    if (!length) {
        if (error)
            *error = QStringLiteral("socket name too long: %1").arg(path);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    int err = 0;
    bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
    if (!bound)
        err = errno;
    // Only a file-backed name can be left behind; an abstract name disappears when its socket
    // closes.
    if (!bound && err == EADDRINUSE && !path.startsWith(QLatin1Char('@'))) {
        // A file left by a program that crashed is taken over; a live program keeps its socket.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A successful connect means a live program is listening, and start then fails with the
        // first bind's error.
        const bool alive = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), length) == 0;
        if (probe >= 0)
            ::close(probe);
        if (!alive) {
            ::unlink(QFile::encodeName(path).constData());
            bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
            err = bound ? 0 : errno;
        }
    }
    // A backlog of 4 is enough because clients are served one at a time while others wait in the
    // queue.
    if (bound && ::listen(fd, 4) != 0) {
        bound = false;
        err = errno;
    }
    if (!bound) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(err)));
        ::close(fd);
        return false;
    }
    int wake[2];
    // The pipe lets stop wake the thread, since writing to it or closing it makes poll report the
    // read end.
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(fd);
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    m_running = true;
    m_path = path;
    // Registered once, however often start runs. At exit it reads m_path, which stop clears, so it
    // removes only the file of a server still running.
    static bool cleanupRegistered = false;
    if (!cleanupRegistered) {
        cleanupRegistered = true;
        // A program that ends normally leaves no socket file behind (a crashed one is taken over above).
        std::atexit([] {
            const QString socketPath = ControlServer::instance().m_path;
            if (!socketPath.isEmpty() && !socketPath.startsWith(QLatin1Char('@')))
                ::unlink(QFile::encodeName(socketPath).constData());
        });
    }
    m_wakeWrite = wake[1];
    // Each start gets a new session number, which the thread carries so it can tell at the end
    // whether its server is still the current one.
    const uint64_t session = ++m_session;
    // The thread owns fd and the pipe's read end and closes both when serve returns.
    std::thread([this, fd, wake, session] {
        CrashDumpHandler::PrepareThread();
        serve(fd, wake[0], session);
    }).detach();
    return true;
}

void ControlServer::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_running)
        return;
    // Either the byte or the closed write end makes the thread's poll return.
    const char byte = 'q';
    if (::write(m_wakeWrite, &byte, 1) < 0) {
        // the thread will still notice the closed pipe below
    }
    ::close(m_wakeWrite);
    m_wakeWrite = -1;
    if (!m_path.startsWith(QLatin1Char('@')))
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
    // The server thread never calls into the program, so a bounded wait for it is safe.
    m_stopped.wait_for(lock, std::chrono::seconds(3), [this] { return !m_running; });
    // If the wait timed out, the server is still marked stopped so start can run again. The
    // session bump below keeps the late thread from clearing a new server's flag.
    m_running = false;
    // A thread still busy with a client ends later; it must not touch the state of a server started since.
    ++m_session;
}

// The abstract socket has no file permissions: only the user running the program may drive its devices.
static bool peerIsThisUser(int clientFd)
{
    // SO_PEERCRED gives the credentials of the connecting process, and a failed lookup counts as
    // another user.
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(clientFd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

void ControlServer::serve(int listenFd, int wakeFd, uint64_t session)
{
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // EINTR retries, and any other poll error ends the thread as if it had been stopped.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event on the wake fd, whether data or hang-up, stops the loop before another client
        // is accepted.
        if (fds[1].revents)
            break;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept is skipped and the loop polls again.
            if (client >= 0) {
                // A client that stops reading must not hold the channel: replies give up after a while.
                const timeval sendTimeout{ClientTimeoutMs / 1000, (ClientTimeoutMs % 1000) * 1000};
                ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
                // A client running as another user is closed without any reply.
                if (peerIsThisUser(client))
                    serveClient(client, wakeFd);
                ::close(client);
            }
        }
    }
    ::close(listenFd);
    ::close(wakeFd);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the thread of the current session marks the server stopped and wakes a waiting stop.
    if (session != m_session)
        return;
    m_running = false;
    m_stopped.notify_all();
}

void ControlServer::serveClient(int clientFd, int wakeFd)
{
    QByteArray buffer;
    for (;;) {
        // The buffer may hold several complete lines, and each is run and answered in order before
        // more is read.
        int newline = buffer.indexOf('\n');
        while (newline >= 0) {
            const QString line = QString::fromUtf8(buffer.left(newline)).trimmed();
            buffer.remove(0, newline + 1);
            // Blank lines get no reply, not even "ok".
            if (!line.isEmpty()) {
                bool ok = false;
                const QString output = ControlCommands::execute(line, &ok);
                QByteArray reply;
                // On success, empty output sends just "ok"; otherwise the output's lines come
                // first, then "ok".
                if (ok) {
                    if (!output.isEmpty())
                        reply = output.toUtf8() + '\n';
                    reply += "ok\n";
                } else {
                    reply = "error: " + output.toUtf8() + '\n';
                }
                // A failed or timed-out send drops the client without waiting for more lines.
                if (!writeAll(clientFd, reply))
                    return;
            }
            newline = buffer.indexOf('\n');
        }
        // Checked only after complete lines are removed, so this limits the unfinished tail. For
        // example, 70,000 bytes without a newline end the client.
        if (buffer.size() > MaxLineLength)
            return;
        pollfd fds[2] = {{clientFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, ClientTimeoutMs);
        // Silence for ClientTimeoutMs, a poll error or a stop request ends this client. After a
        // stop request, the outer loop then sees the wake fd and exits.
        if (ready <= 0 || fds[1].revents)
            return;
        char chunk[4096];
        const ssize_t n = ::recv(clientFd, chunk, sizeof chunk, 0);
        // Zero means the client closed its end, and any unterminated command left in the buffer is
        // dropped.
        if (n <= 0)
            return;
        buffer.append(chunk, int(n));
    }
}

} // namespace hidusb
