/*
 * Gives each of the three capture users a storage slot of its own, kept in a static array indexed
 * by the instance, so KeyboardHook objects are only handles onto that slot. InstallKeyHook
 * registers a lambda with the key dispatcher, and RemoveKeyHook unregisters it by its stored
 * handle. For each event the dispatcher passes, KeyHookProc updates the slot's last key, repeat
 * flag and down flag from the message, then calls the slot's callback.
 */
#include "platform/keycapture/KeyboardHook.h"

#include "platform/keycapture/KeyDispatcher.h"
#include "platform/keycapture/KeyTables.h"

KeyboardHook::KeyboardHook(Instance instance) : m_instance(instance) {}

KeyHookStorage& KeyboardHook::Storage(Instance instance)
{
    // The array is built on the first call and shared by every KeyboardHook object; `instance`
    // must be one of the three enumerators, 0 to 2.
    static KeyHookStorage storage[3];
    return storage[instance];
}

KeyHookHandle KeyboardHook::InstallKeyHook()
{
    KeyHookStorage& storage = Storage(m_instance);
    platform::KeyDispatcher* dispatcher = platform::KeyDispatcher::instance();
    // A stored handle is reused only while the dispatcher still holds it; otherwise a fresh
    // procedure is registered and its handle replaces the old one.
    if (storage.hookHandle != 0 && dispatcher->hasProcedure(storage.hookHandle))
        return storage.hookHandle;
    // The lambda captures the enum value rather than `this`, so it stays valid after the
    // KeyboardHook object is gone.
    const Instance instance = m_instance;
    storage.hookHandle =
        dispatcher->addProcedure([instance](quint32 vk, quint32 message) { KeyHookProc(instance, vk, message); });
    return storage.hookHandle;
}

void KeyboardHook::RemoveKeyHook()
{
    KeyHookStorage& storage = Storage(m_instance);
    if (storage.hookHandle == 0)
        return;
    platform::KeyDispatcher::instance()->removeProcedure(storage.hookHandle);
    storage.hookHandle = 0;
}

KeyHookCallback& KeyboardHook::keyCallback()
{
    return Storage(m_instance).keyCallback;
}

void KeyboardHook::KeyHookProc(Instance instance, quint32 vk, quint32 message)
{
    KeyHookStorage& state = Storage(instance);
    // For example, A down then A down gives repeat false, then true, while A down then B down
    // gives false both times. Key-up resets lastVirtualKey to 0, so the next press of A counts as
    // new.
    if (vk == state.lastVirtualKey) {
        state.keyRepeat = true;
    } else {
        state.keyRepeat = false;
        state.lastVirtualKey = vk;
    }
    // The dialogs leave their down state alone for the system messages (Alt, F10, keys with Alt held).
    const bool recorder = instance == Recorder;
    switch (message) {
    case platform::WmKeyDown:
        state.keyDown = true;
        break;
    case platform::WmKeyUp:
        state.keyDown = false;
        state.keyRepeat = false;
        state.lastVirtualKey = 0;
        break;
    case platform::WmSysKeyDown:
        if (recorder)
            state.keyDown = true;
        break;
    case platform::WmSysKeyUp:
        if (recorder)
            state.keyDown = false;
        break;
    default:
        break;
    }
    // A copy: the callback may replace itself while it runs.
    const KeyHookCallback callback = state.keyCallback;
    if (callback)
        callback(int(vk), state.keyDown, state.keyRepeat);
}
