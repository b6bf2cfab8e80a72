#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QString>
#include <QStringList>

// Key names as both pages show, store and read them, from one table of keyboard usages (HID usage page 7).

// A keyboard usage to its name: "A", "Enter", "Num+", ...; keypad Enter (0x58) reads as "Enter". Empty for
// usage 0 and for a usage the table does not hold.
QString KeyName(int usage);
// A name to its keyboard usage: 0 for the empty name, the main key where two share a name ("Enter" is
// 0x28); -1 for a name the table does not hold.
int KeyUsage(const QString& name);
// A side-specific modifier name of macro events ("LCtrl" ... "RWin") to its bit, 0x01 to 0x80; -1 for any
// other name.
int ModifierBit(const QString& name);

// The names of the mouse buttons in macro events, in the current language: left, right, middle,
// forward, back (mouse-button bits 0x01, 0x02, 0x04, 0x10, 0x08). Set by the macro page's language slot;
// empty until it has run. GUI thread only.
extern QString MacroMouseButtonNames[5];
// A mouse-button name to its bit, looked up in the order left, right, middle, back, forward; -1 for no
// mouse button.
int MouseButtonBit(const QString& name);

// Macro-file code ("0x2B", upper-case digits) and kind (0 modifier, 1 key, 4 mouse button) to a name;
// empty for a pair outside the vocabulary.
QString CodeToKeyName(const QString& code, int kind);
// Name to {code, kind} as a macro file writes them; an empty list for a name outside the vocabulary.
QStringList KeyNameToCode(const QString& name);
// Sets kind and usage of event `index` (0 to 69) of the block; an unknown name gives kind 1 and leaves
// the usage. Nothing else of the event changes.
void EncodeMacroKey(const QString& name, int index, MacroBlock* block);
// Kind and usage of an event read from the image to a name; empty for a usage outside the tables.
QString FlashKeyToName(int usage, int kind);
// Mouse-button bit to its name; empty for anything but one of the five bits.
QString FlashMouseToName(int usage);

// ---- One macro event as kind and usage, decoded once: every reader of macro files and of the mouse's
// blocks goes through these, so a line or a block event means the same on both pages.

// Kind and usage of a name, in the lookup order of KeyNameToCode; false for a name outside the vocabulary.
bool MacroKeyOf(const QString& name, int* kind, int* usage);
// As MacroKeyOf, and a mouse-button name of any loaded language is that button: an event named in one
// language and read back in another stays the same event.
bool MacroKeyOfAnyLanguage(const QString& name, int* kind, int* usage);
// A macro file's code and kind ("0x2B", 1) to kind and usage, through the names: false for a pair the
// vocabulary does not hold (lower-case digits, keypad Enter, a modifier kind with a key's code, ...).
bool MacroKeyOfCode(const QString& code, int kind, int* usage);
// The code text a macro file writes for a usage: "0x" and two upper-case digits.
QString MacroKeyCode(int usage);
// The name the event list shows for a vocabulary event, mouse buttons in the current language.
QString MacroKeyName(int kind, int usage);
// A block event of the mouse to a vocabulary event, through its name (keypad Enter becomes Enter, an
// unnamed usage the empty name).
void MacroKeyOfFlash(int flashKind, int flashUsage, int* kind, int* usage);

// ---- Key combinations of the button page ("Ctrl+Shift+A"): side-neutral modifier names.

// "Ctrl", "Shift", "Alt", "Win" to bits 0x01, 0x02, 0x04, 0x08; -1 for any other name.
int CombinationModifierBit(const QString& name);
// The name of one event of a key record: modifier bits by their side-neutral names, keys by KeyName.
QString CombinationEventName(int usage, int kind);

// ---- Keys by virtual-key code, as the key dialogs and the recorder name them. Every name is one that
// the key-combination parser and the macro codec accept.

// The key-combination dialog's names: digits, letters, keypad, F1-F12, the editing and navigation keys
// and the US punctuation. Modifiers, the Windows keys, media keys and every other code get the empty name.
QString CombinationKeyName(int vk);
// The single-key dialog's names: the combination names plus the left and right Shift, Ctrl, Alt and
// Windows keys ("LShift" ... "RWin").
QString SingleKeyName(int vk);
// The name the macro recorder writes. `known` becomes false for a code the recorder leaves out
// (side-neutral modifiers, F13 and up, media keys, ...); keypad 5 without Num Lock (Clear) is known and
// has the empty name.
QString RecorderKeyName(int vk, bool* known);
