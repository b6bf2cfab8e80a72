#include "app/StartupProbe.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace startupprobe {
namespace {

long long epochMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

long long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The event loop signals each return to it (aboutToBlock before it may wait, awake after a pass); the
// application-wide filter sees the first event a pass delivers. A stall runs from that first event to
// the next return to the loop: meanwhile no input could be taken.
class Probe : public QObject
{
  public:
    Probe()
    {
        m_clock.start();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { backInTheLoop(true); });
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { backInTheLoop(false); });
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_passStart < 0)
            m_passStart = m_clock.nsecsElapsed();
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            m_painted = true;
        return false;
    }

  private:
    void backInTheLoop(bool mayWait)
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (m_firstFrame > 0 && m_passStart >= 0)
            m_longestStall = qMax(m_longestStall, now - m_passStart);
        m_passStart = -1;
        if (m_done)
            return;
        if (m_painted && m_firstFrame == 0) {
            m_firstFrame = epochMicroseconds(); // the paint is done and on the screen
            return;
        }
        if (m_firstFrame > 0 && mayWait && !QAbstractEventDispatcher::instance()->hasPendingEvents()) {
            m_done = true;
            std::printf("startup %lld %lld %lld %lld\n", m_firstFrame, epochMicroseconds(), m_longestStall / 1000,
                        peakResidentKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    }

    QElapsedTimer m_clock;
    qint64 m_passStart = -1;
    qint64 m_longestStall = 0;
    long long m_firstFrame = 0;
    bool m_painted = false;
    bool m_done = false;
};

} // namespace

void Install()
{
    static Probe* probe = nullptr;
    if (!probe)
        probe = new Probe;
}

} // namespace startupprobe
