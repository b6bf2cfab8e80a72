/*
 * Feeds the dispatcher from an application-wide event filter. eventFilter keeps spontaneous key
 * presses and releases delivered to a window and turns each into a code through virtualKeyOf. It
 * then passes that code, with the Ctrl and Alt state, to KeyDispatcher::feed.
 */
#include "platform/keycapture/ApplicationKeyFeeder.h"

#include "platform/keycapture/KeyDispatcher.h"
#include "platform/keycapture/KeyTables.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

ApplicationKeyFeeder::ApplicationKeyFeeder(KeyDispatcher* dispatcher) : m_dispatcher(dispatcher)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ApplicationKeyFeeder::~ApplicationKeyFeeder()
{
    // The application object may already be gone when this runs, hence the check before removing
    // the filter.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

quint32 ApplicationKeyFeeder::virtualKeyOf(const QKeyEvent* event)
{
    // X11 and Wayland hand over the keysym, which tells left from right modifiers; other platforms
    // (offscreen among them) give only the Qt key.
    const QString platform = QGuiApplication::platformName();
    // A native virtual key of 0 means the platform handed no keysym over.
    if (event->nativeVirtualKey() != 0 &&
        (platform.startsWith(QLatin1String("xcb")) || platform.startsWith(QLatin1String("wayland")))) {
        // A keysym missing from the tables gives 0 and falls back to the Qt key below.
        if (const quint32 vk = vkFromKeysym(event->nativeVirtualKey()))
            return vk;
    }
    return vkFromQtKey(event->key(), event->modifiers().testFlag(Qt::KeypadModifier));
}

bool ApplicationKeyFeeder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && event->spontaneous() && watched->isWindowType()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool down = type == QEvent::KeyPress;
        if (down || !key->isAutoRepeat()) {
            // Ctrl and Alt come from the event's own modifier flags, not from any tracked key
            // state.
            m_dispatcher->feed(virtualKeyOf(key), down, key->modifiers().testFlag(Qt::ControlModifier),
                               key->modifiers().testFlag(Qt::AltModifier));
        }
    }
    return false; // never consumed
}

} // namespace platform
