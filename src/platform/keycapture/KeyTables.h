#pragma once

#include <QtGlobal>

namespace platform {

// The key messages that key capture reports, with the values the key-capture users compare against.
enum KeyMessage : quint32 {
    WmKeyDown = 0x0100,
    WmKeyUp = 0x0101,
    WmSysKeyDown = 0x0104,
    WmSysKeyUp = 0x0105,
};

// Virtual-key codes of the keys the capture classifies by name.
enum VirtualKey : quint32 {
    VkF10 = 0x79,
    VkLShift = 0xA0,
    VkRShift = 0xA1,
    VkLControl = 0xA2,
    VkRControl = 0xA3,
    VkLMenu = 0xA4,
    VkRMenu = 0xA5,
    // What the desktop gives a key that has no virtual-key code of its own; no key-name table names it.
    VkUnnamed = 0xFF,
};

// Translation of the keyboard as the desktop reports it into virtual-key codes. Every function returns 0
// for a key it does not know; the capture reports such a key as VkUnnamed.

// A Linux input (evdev) key code, by the key's position on a US keyboard, whatever the layout. The keypad's
// digit and decimal keys give the digit codes with NumLock on and the navigation codes with it off.
quint32 vkFromEvdev(quint32 code, bool numLock);

// An X keysym (the keypad keysyms already say whether NumLock was on). Letters of either case and the
// shifted symbols give the code of the US key that carries them.
quint32 vkFromKeysym(quint32 keysym);

// A Qt key and whether it came from the keypad. Qt does not tell left from right modifiers: they give
// the left key's code.
quint32 vkFromQtKey(int key, bool keypad);

// The message of one key event: the system messages when Ctrl is not held and Alt is held or is the key
// itself, and always for F10; the plain ones otherwise.
quint32 keyMessage(quint32 vk, bool down, bool ctrlHeld, bool altHeld);

bool isAltKey(quint32 vk);
bool isCtrlKey(quint32 vk);

} // namespace platform
