#include "platform/keycapture/KeyDispatcher.h"

#include "platform/keycapture/ApplicationKeyFeeder.h"
#include "platform/keycapture/KeyFeeder.h"
#include "platform/keycapture/KeyTables.h"
#include "platform/keycapture/XcbKeyFeeder.h"

#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace platform {

KeyDispatcher::KeyDispatcher() = default;

KeyDispatcher::~KeyDispatcher() = default;

KeyDispatcher* KeyDispatcher::instance()
{
    // Lives until the process ends, like the signal hub: hooks may be removed from destructors that run late.
    static KeyDispatcher* dispatcher = new KeyDispatcher;
    return dispatcher;
}

quintptr KeyDispatcher::addProcedure(Procedure procedure)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return 0;
    const quintptr handle = m_nextHandle++;
    m_entries.append({handle, std::make_shared<Procedure>(std::move(procedure))});
    // The feeder stays once started: the last procedure may be removed from inside the feeder's own call.
    if (!m_feeder)
        startFeeder();
    return handle;
}

void KeyDispatcher::removeProcedure(quintptr handle)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).handle == handle) {
            m_entries.remove(i);
            break;
        }
    }
}

bool KeyDispatcher::hasProcedure(quintptr handle) const
{
    for (const Entry& entry : m_entries) {
        if (entry.handle == handle)
            return true;
    }
    return false;
}

bool KeyDispatcher::programActive()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // A hidden window keeps the focus on some platforms, but no key can reach it.
    const QWindow* window = QGuiApplication::focusWindow();
    return window && window->isVisible();
}

bool KeyDispatcher::inject(quint32 vk, quint32 message)
{
    if (!programActive())
        return false;
    // A procedure may add or remove procedures (its own included) while it runs: walk a copy, and skip
    // those that were removed in the meantime.
    const QVector<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (hasProcedure(entry.handle))
            (*entry.procedure)(vk, message);
    }
    return true;
}

const char* KeyDispatcher::feederName() const
{
    return m_feeder ? m_feeder->name() : "";
}

void KeyDispatcher::startFeeder()
{
#ifdef HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        m_feeder.reset(new XcbKeyFeeder(this));
        return;
    }
#endif
    m_feeder.reset(new ApplicationKeyFeeder(this));
}

bool KeyDispatcher::feed(quint32 vk, bool down, bool ctrlHeld, bool altHeld)
{
    // Dropping it would keep the previous key in the single-key dialog and hide the press from the
    // combination dialog.
    if (vk == 0)
        vk = VkUnnamed;
    // The Ctrl key itself counts as held from its own press on.
    return inject(vk, keyMessage(vk, down, ctrlHeld || (down && isCtrlKey(vk)), altHeld));
}

} // namespace platform
