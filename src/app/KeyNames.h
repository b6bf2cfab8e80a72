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
