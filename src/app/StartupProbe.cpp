#include "app/StartupProbe.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace startupprobe {
namespace {

qint64 buildNanoseconds = 0;
int buildDepth = 0;

long long epochMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

long long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

QWidget* shownWindow()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible() && window->windowHandle())
            return window;
    }
    return nullptr;
}

// Where the benchmark presses, in the window's coordinates: the first device tile, else an empty spot
// near the bottom edge.
QPoint pressPoint(QWidget* window, bool onTile)
{
    if (onTile) {
        if (auto* tile = window->findChild<QWidget*>(QStringLiteral("btn0")); tile && tile->isVisible())
            return tile->mapTo(window, tile->rect().center());
    }
    return QPoint(window->width() / 2, window->height() - 12);
}

// Hands a mouse event to the window's QWindow: the window then finds the widget under the point and
// delivers it there, as it does with what the window system sends.
void postToWindow(QWidget* window, QEvent::Type type, const QPoint& at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(window->windowHandle(), new QMouseEvent(type, at, at, window->mapToGlobal(at),
                                                                        Qt::LeftButton, held, Qt::NoModifier));
}

// The event loop signals each return to it (aboutToBlock before it may wait, awake after a pass); the
// application-wide filter sees the first event a pass delivers. A stall runs from that first event to
// the next return to the loop: meanwhile no input could be taken.
class Probe : public QObject
{
  public:
    Probe()
    {
        const QByteArray press = qgetenv("MOUSECONFIG_BENCH_PRESS");
        m_press = press == "background" ? Press::Background : press == "tile" ? Press::Tile : Press::None;
        m_openAfterMs = qEnvironmentVariableIntValue("MOUSECONFIG_BENCH_OPEN");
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
        if (m_pressPosted >= 0 && m_pressDelay < 0 && event->type() == QEvent::MouseButtonPress &&
            watched->isWidgetType())
            m_pressDelay = m_clock.nsecsElapsed() - m_pressPosted;
        return false;
    }

  private:
    enum class Press { None, Background, Tile };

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
            actAtFirstFrame();
            return;
        }
        if (m_openAfterMs > 0)
            return; // the open run reports from its timer
        if (m_firstFrame > 0 && mayWait && !QAbstractEventDispatcher::instance()->hasPendingEvents() &&
            (m_pressPosted < 0 || m_pressDelay >= 0)) {
            m_done = true;
            std::printf("startup %lld %lld %lld %lld %lld %lld\n", m_firstFrame, epochMicroseconds(),
                        m_longestStall / 1000, statusKiB("VmHWM:"), m_pressDelay < 0 ? -1 : m_pressDelay / 1000,
                        buildNanoseconds / 1000);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
    }

    void actAtFirstFrame()
    {
        QWidget* window = shownWindow();
        if (!window)
            return;
        if (m_openAfterMs > 0) {
            const QPoint at = pressPoint(window, true);
            postToWindow(window, QEvent::MouseButtonPress, at);
            postToWindow(window, QEvent::MouseButtonRelease, at);
            QTimer::singleShot(m_openAfterMs, this, [this] {
                m_done = true;
                std::printf("open %lld %lld %lld\n", statusKiB("VmHWM:"), statusKiB("VmRSS:"), buildNanoseconds / 1000);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
            return;
        }
        if (m_press == Press::None)
            return;
        m_pressPosted = m_clock.nsecsElapsed();
        postToWindow(window, QEvent::MouseButtonPress, pressPoint(window, m_press == Press::Tile));
    }

    QElapsedTimer m_clock;
    qint64 m_passStart = -1;
    qint64 m_longestStall = 0;
    qint64 m_pressPosted = -1;
    qint64 m_pressDelay = -1;
    long long m_firstFrame = 0;
    Press m_press = Press::None;
    int m_openAfterMs = 0;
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

BuildTime::BuildTime()
{
    m_outermost = buildDepth++ == 0;
    if (m_outermost)
        m_clock.start();
}

BuildTime::~BuildTime()
{
    --buildDepth;
    if (m_outermost)
        buildNanoseconds += m_clock.nsecsElapsed();
}

} // namespace startupprobe
