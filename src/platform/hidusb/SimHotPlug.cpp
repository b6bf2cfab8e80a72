#include "platform/hidusb/SimulatedBus.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace hidusb {

bool SimulatedBus::startHotPlug(HotPlugCallback callback)
{
    {
        QMutexLocker lock(&m_mutex);
        countCallLocked(QStringLiteral("StartUsbChanged"));
        m_hotPlug = callback;
    }
    if (!callback)
        return false;
    callback(); // once, at registration, on the caller's (GUI) thread
    return true;
}

void SimulatedBus::stopHotPlug()
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("StopUsbChanged"));
    m_hotPlug = nullptr;
}

void SimulatedBus::notifyPlugChangeLocked()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!m_hotPlug || m_hotPlugPosted || !app)
        return;
    m_hotPlugPosted = true;
    // Hot-plug callbacks build widgets: they run on the thread of the application object.
    QMetaObject::invokeMethod(
        app, [this] { runHotPlug(); }, Qt::QueuedConnection);
}

void SimulatedBus::runHotPlug()
{
    HotPlugCallback callback = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        m_hotPlugPosted = false;
        callback = m_hotPlug;
    }
    if (callback)
        callback();
}

} // namespace hidusb
