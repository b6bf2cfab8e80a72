/*
 * Records key-hook callbacks as short text reports and feeds made-up key messages through the key
 * dispatcher. The constructor installs the hook on the given instance and points its callback at
 * m_seen. The destructor removes the hook before resetting that instance's storage.
 */
#include "KeyCaptureProbe.h"

#include "platform/keycapture/KeyDispatcher.h"
#include "platform/keycapture/KeyTables.h"

KeyCaptureProbe::KeyCaptureProbe(KeyboardHook::Instance instance) : m_hook(instance)
{
    m_hook.InstallKeyHook();
    // The callback holds this. That is sound only because the destructor removes the hook before
    // the probe goes.
    m_hook.keyCallback() = [this](int vk, bool down, bool repeat) { m_seen << report(vk, down, repeat); };
}

KeyCaptureProbe::~KeyCaptureProbe()
{
    m_hook.RemoveKeyHook();
    KeyboardHook::Storage(m_hook.instance()) = KeyHookStorage();
}

QString KeyCaptureProbe::report(int vk, bool down, bool repeat)
{
    // report(0x1b, true, false) gives "1b+-": the code in lowercase hex, then + or - for down,
    // then + or - for repeat.
    return QString::number(vk, 16) + (down ? QLatin1Char('+') : QLatin1Char('-')) +
           (repeat ? QLatin1Char('+') : QLatin1Char('-'));
}

bool KeyCaptureProbe::inject(const QString& events)
{
    platform::KeyDispatcher* dispatcher = platform::KeyDispatcher::instance();
    for (const QString& token : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Everything but the last letter is the hex code, so "1bk" gives 0x1b. Text that does not
        // parse as hex gives 0.
        const quint32 vk = token.left(token.size() - 1).toUInt(nullptr, 16);
        const QChar kind = token.back();
        bool delivered = true;
        if (kind == QLatin1Char('d'))
            delivered = dispatcher->inject(vk, platform::WmKeyDown);
        else if (kind == QLatin1Char('u'))
            delivered = dispatcher->inject(vk, platform::WmKeyUp);
        else if (kind == QLatin1Char('D'))
            delivered = dispatcher->inject(vk, platform::WmSysKeyDown);
        else if (kind == QLatin1Char('U'))
            delivered = dispatcher->inject(vk, platform::WmSysKeyUp);
        else if (kind == QLatin1Char('v'))
            delivered = dispatcher->inject(vk, platform::keyMessage(vk, true, false, false));
        else if (kind == QLatin1Char('^'))
            delivered = dispatcher->inject(vk, platform::keyMessage(vk, false, false, false));
        else if (kind == QLatin1Char('k'))
            delivered = dispatcher->inject(vk, platform::keyMessage(vk, true, false, false)) &&
                        dispatcher->inject(vk, platform::keyMessage(vk, false, false, false));
        else
            delivered = false;
        // Events before the failing one stay delivered. An unknown letter counts as undelivered,
        // and for k the release is skipped when the press failed.
        if (!delivered)
            return false;
    }
    return true;
}
