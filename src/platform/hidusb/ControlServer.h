#pragma once

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace hidusb {

// The local control socket of a program running with simulation: a line protocol (ControlCommands)
// served one client at a time from a thread of its own, named after the product.
class ControlServer
{
  public:
    static ControlServer& instance();

    // True when listening (also when it already was).
    bool start(QString* error);
    void stop();
    QString socketPath();

  private:
    ControlServer() = default;
    void serve(int listenFd, int wakeFd, uint64_t session);
    static void serveClient(int clientFd, int wakeFd);

    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_running = false;
    uint64_t m_session = 0; // which server thread m_running speaks for
    int m_wakeWrite = -1;
    QString m_path;
};

} // namespace hidusb
