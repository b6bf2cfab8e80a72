#pragma once

#include <QString>

// Names of the keys that the key-capture dialogs show and hand over, by virtual-key code. Every name is
// one that the button page's key-combination parser and the macro editor's key-name codec accept.

// The key-combination dialog's names: digits, letters, keypad, F1-F12, the editing and navigation keys
// and the US punctuation. Modifiers, the Windows keys, media keys and every other code get the empty name.
QString CombinationKeyName(int vk);

// The single-key dialog's names: the combination names plus the left and right Shift, Ctrl, Alt and
// Windows keys ("LShift" ... "RWin").
QString SingleKeyName(int vk);
