#pragma once

#ifdef HAVE_XCB

#include "platform/keycapture/KeyFeeder.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace platform {

class KeyDispatcher;

// Feeds the dispatcher from the X server's key events as they reach the program (X11, Xvfb): keycode − 8
// is the evdev code of the key's position, NumLock, Ctrl and Alt come from the event's modifier mask.
// A release that the server sends only to pair an auto-repeated press (same key, same time) is dropped,
// so a held key reads as one press, repeats, one release.
class XcbKeyFeeder : public QObject, public QAbstractNativeEventFilter, public KeyFeeder
{
  public:
    explicit XcbKeyFeeder(KeyDispatcher* dispatcher);
    ~XcbKeyFeeder() override;

    const char* name() const override { return "xcb"; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

  private:
    struct Release
    {
        bool pending = false;
        quint8 keycode = 0;
        quint32 time = 0;
        quint16 state = 0;
    };

    void report(quint8 keycode, quint16 state, bool down);
    void flushRelease();

    KeyDispatcher* m_dispatcher;
    Release m_release;
};

} // namespace platform

#endif
