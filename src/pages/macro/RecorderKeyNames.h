#pragma once

#include <QString>

// The name the macro recorder writes for a virtual-key code. `known` becomes false for a code the
// recorder leaves out (side-neutral modifiers, F13 and up, media keys, ...); keypad 5 without Num Lock
// (Clear) is known and has the empty name.
QString RecorderKeyName(int vk, bool* known);
