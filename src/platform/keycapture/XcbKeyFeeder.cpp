#ifdef HAVE_XCB

#include "platform/keycapture/XcbKeyFeeder.h"

#include "platform/keycapture/KeyDispatcher.h"
#include "platform/keycapture/KeyTables.h"

#include <QCoreApplication>
#include <QTimer>

#include <xcb/xcb.h>

namespace platform {

namespace {

// X keycodes are evdev codes shifted by 8.
const quint8 EvdevOffset = 8;
// NumLock sits on Mod2 in every stock X keymap.
const quint16 NumLockMask = XCB_MOD_MASK_2;

} // namespace

XcbKeyFeeder::XcbKeyFeeder(KeyDispatcher* dispatcher) : m_dispatcher(dispatcher)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbKeyFeeder::~XcbKeyFeeder()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XcbKeyFeeder::nativeEventFilter(const QByteArray& eventType, void* message, long* result)
{
    Q_UNUSED(result)
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = generic->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);

    if (type == XCB_KEY_RELEASE) {
        // Hold the release back until the next event shows whether it only pairs an auto-repeat.
        flushRelease();
        m_release.pending = true;
        m_release.keycode = key->detail;
        m_release.time = key->time;
        m_release.state = key->state;
        QTimer::singleShot(0, this, &XcbKeyFeeder::flushRelease);
        return false;
    }
    if (m_release.pending && m_release.keycode == key->detail && m_release.time == key->time)
        m_release.pending = false; // the release of an auto-repeat: the press below reads as a repeat
    else
        flushRelease();
    report(key->detail, key->state, true);
    return false; // never consumed
}

void XcbKeyFeeder::flushRelease()
{
    if (!m_release.pending)
        return;
    m_release.pending = false;
    report(m_release.keycode, m_release.state, false);
}

void XcbKeyFeeder::report(quint8 keycode, quint16 state, bool down)
{
    if (keycode < EvdevOffset)
        return;
    const quint32 vk = vkFromEvdev(keycode - EvdevOffset, state & NumLockMask);
    m_dispatcher->feed(vk, down, state & XCB_MOD_MASK_CONTROL, state & XCB_MOD_MASK_1);
}

} // namespace platform

#endif
