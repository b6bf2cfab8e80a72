#pragma once

#include <QtGlobal>

#include <functional>

// Handler of a key-capture user: (virtual-key code, down, repeat).
using KeyHookCallback = std::function<void(int keyCode, bool down, bool repeat)>;
// An installed hook; 0 while none is installed.
using KeyHookHandle = quintptr;

// The process-wide storage of one hook instance: it outlives every KeyboardHook object and carries over
// from one installation to the next.
struct KeyHookStorage
{
    KeyHookHandle hookHandle = 0;
    KeyHookCallback keyCallback; // never cleared; replaced by the next assignment
    quint32 lastVirtualKey = 0;  // the last key taken as new; 0 for none
    bool keyDown = false;
    bool keyRepeat = false;
};

// Key capture for the macro recorder, the single-key dialog and the key-combination dialog. Each user
// has an instance of its own, with its own storage, so that installing or removing one never touches
// another. An installed instance sees every key event of the program's active windows (through the key
// dispatcher) before they reach any widget, tracks down and repeat state and reports each event to its
// callback; no event is consumed.
//
//     hook = new KeyboardHook(KeyboardHook::Combination);
//     hook->InstallKeyHook();
//     hook->keyCallback() = [this](int key, bool down, bool repeat) { UpdateCapslockTip(key, down, repeat); };
//
// A user removes its instance before the object its callback is bound to goes away.
class KeyboardHook
{
  public:
    enum Instance {
        Recorder,    // the macro editor's recorder: system key messages count as down and up
        SingleKey,   // the single-key dialog
        Combination, // the key-combination dialog
    };

    explicit KeyboardHook(Instance instance);

    // Installs the instance and returns its handle (0 when capture is unavailable: no GUI application or
    // not its thread). Installing an installed instance keeps the one installation, so every event is
    // reported once. The state is not reset.
    KeyHookHandle InstallKeyHook();
    // Removes the instance if it is installed; otherwise nothing. Safe from inside the callback. The
    // callback and the state stay.
    void RemoveKeyHook();

    // The instance's callback; assign it right after InstallKeyHook.
    KeyHookCallback& keyCallback();

    Instance instance() const { return m_instance; }

    // The storage of an instance (tests read the state through it).
    static KeyHookStorage& Storage(Instance instance);

  private:
    // The instance's procedure: runs for every event the dispatcher passes while the program is active.
    static void KeyHookProc(Instance instance, quint32 vk, quint32 message);

    Instance m_instance;
};
