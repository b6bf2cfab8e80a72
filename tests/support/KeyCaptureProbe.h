#pragma once

#include "platform/keycapture/KeyboardHook.h"

#include <QString>
#include <QStringList>

// Installs one key-hook instance for a test and collects what its callback reports, each report written
// "41+-": the virtual-key code in hex, then down and repeat as + or -. Going away it removes the
// instance and clears its storage, so the next test starts from a fresh instance.
class KeyCaptureProbe
{
  public:
    explicit KeyCaptureProbe(KeyboardHook::Instance instance);
    ~KeyCaptureProbe();
    KeyCaptureProbe(const KeyCaptureProbe&) = delete;
    KeyCaptureProbe& operator=(const KeyCaptureProbe&) = delete;

    KeyboardHook& hook() { return m_hook; }
    QStringList seen() const { return m_seen; }
    QString joined() const { return m_seen.join(QLatin1Char(' ')); }
    void clear() { m_seen.clear(); }

    static QString report(int vk, bool down, bool repeat);

    // Injects events through the key dispatcher, as the desktop would send them. Each space-separated
    // token is a virtual-key code in hex followed by one letter: d key-down, u key-up, D system key-down,
    // U system key-up; k for a whole keystroke (down, then up) and v / ^ for a press or a release alone,
    // these three with the message the desktop gives them (the system ones for Alt and F10). Returns
    // false at the first event that was not delivered (no window of the program active).
    static bool inject(const QString& events);

  private:
    KeyboardHook m_hook;
    QStringList m_seen;
};
