/*
 * Translates key codes from three sources into one set of virtual-key codes: evdev codes, X
 * keysyms and Qt keys. Each source has static tables searched linearly by find, and 0 is returned
 * when nothing matches. Letters, digits, keypad digits and function keys are mapped by arithmetic
 * ranges before any table lookup. Keypad keys whose meaning NumLock switches have their own
 * tables, which are consulted first. keyMessage does not use the tables: it decides between the
 * plain and the system message pair from the vk code and the Ctrl and Alt flags alone.
 */
#include "platform/keycapture/KeyTables.h"

#include <Qt>
#include <linux/input-event-codes.h>

namespace platform {

namespace {

// One mapping from a source code (an evdev code, keysym or Qt key, depending on the table) to the
// virtual-key code reported for it.
struct Row
{
    // The source code being looked up; if a table lists it twice, only the first row is ever
    // found.
    quint32 from;
    quint32 vk;
};

// The array is passed by reference, so N is deduced as the table's length. The scan returns the vk
// of the first matching row, or 0 when no row matches, and callers treat 0 as unmapped.
template <size_t N> quint32 find(const Row (&rows)[N], quint32 from)
{
    for (const Row& row : rows) {
        if (row.from == from)
            return row.vk;
    }
    return 0;
}

// Keys that do not depend on NumLock, by evdev code.
const Row Evdev[] = {
    {KEY_ESC, 0x1B},
    {KEY_1, 0x31},
    {KEY_2, 0x32},
    {KEY_3, 0x33},
    {KEY_4, 0x34},
    {KEY_5, 0x35},
    {KEY_6, 0x36},
    {KEY_7, 0x37},
    {KEY_8, 0x38},
    {KEY_9, 0x39},
    {KEY_0, 0x30},
    {KEY_MINUS, 0xBD},
    {KEY_EQUAL, 0xBB},
    {KEY_BACKSPACE, 0x08},
    {KEY_TAB, 0x09},
    {KEY_Q, 'Q'},
    {KEY_W, 'W'},
    {KEY_E, 'E'},
    {KEY_R, 'R'},
    {KEY_T, 'T'},
    {KEY_Y, 'Y'},
    {KEY_U, 'U'},
    {KEY_I, 'I'},
    {KEY_O, 'O'},
    {KEY_P, 'P'},
    {KEY_LEFTBRACE, 0xDB},
    {KEY_RIGHTBRACE, 0xDD},
    {KEY_ENTER, 0x0D},
    {KEY_LEFTCTRL, VkLControl},
    {KEY_A, 'A'},
    {KEY_S, 'S'},
    {KEY_D, 'D'},
    {KEY_F, 'F'},
    {KEY_G, 'G'},
    {KEY_H, 'H'},
    {KEY_J, 'J'},
    {KEY_K, 'K'},
    {KEY_L, 'L'},
    {KEY_SEMICOLON, 0xBA},
    {KEY_APOSTROPHE, 0xDE},
    {KEY_GRAVE, 0xC0},
    {KEY_LEFTSHIFT, VkLShift},
    {KEY_BACKSLASH, 0xDC},
    {KEY_Z, 'Z'},
    {KEY_X, 'X'},
    {KEY_C, 'C'},
    {KEY_V, 'V'},
    {KEY_B, 'B'},
    {KEY_N, 'N'},
    {KEY_M, 'M'},
    {KEY_COMMA, 0xBC},
    {KEY_DOT, 0xBE},
    {KEY_SLASH, 0xBF},
    {KEY_RIGHTSHIFT, VkRShift},
    {KEY_KPASTERISK, 0x6A},
    {KEY_LEFTALT, VkLMenu},
    {KEY_SPACE, 0x20},
    {KEY_CAPSLOCK, 0x14},
    {KEY_F1, 0x70},
    {KEY_F2, 0x71},
    {KEY_F3, 0x72},
    {KEY_F4, 0x73},
    {KEY_F5, 0x74},
    {KEY_F6, 0x75},
    {KEY_F7, 0x76},
    {KEY_F8, 0x77},
    {KEY_F9, 0x78},
    {KEY_F10, VkF10},
    {KEY_NUMLOCK, 0x90},
    {KEY_SCROLLLOCK, 0x91},
    {KEY_KPMINUS, 0x6D},
    {KEY_KPPLUS, 0x6B},
    {KEY_102ND, 0xE2},
    {KEY_F11, 0x7A},
    {KEY_F12, 0x7B},
    {KEY_KPENTER, 0x0D},
    {KEY_RIGHTCTRL, VkRControl},
    {KEY_KPSLASH, 0x6F},
    {KEY_SYSRQ, 0x2C},
    {KEY_RIGHTALT, VkRMenu},
    {KEY_HOME, 0x24},
    {KEY_UP, 0x26},
    {KEY_PAGEUP, 0x21},
    {KEY_LEFT, 0x25},
    {KEY_RIGHT, 0x27},
    {KEY_END, 0x23},
    {KEY_DOWN, 0x28},
    {KEY_PAGEDOWN, 0x22},
    {KEY_INSERT, 0x2D},
    {KEY_DELETE, 0x2E},
    {KEY_MUTE, 0xAD},
    {KEY_VOLUMEDOWN, 0xAE},
    {KEY_VOLUMEUP, 0xAF},
    {KEY_PAUSE, 0x13},
    {KEY_LEFTMETA, 0x5B},
    {KEY_RIGHTMETA, 0x5C},
    {KEY_COMPOSE, 0x5D},
    {KEY_MENU, 0x5D},
    {KEY_STOP, 0xA9},
    {KEY_CALC, 0xB7},
    {KEY_SLEEP, 0x5F},
    {KEY_MAIL, 0xB4},
    {KEY_BOOKMARKS, 0xAB},
    {KEY_COMPUTER, 0xB6},
    {KEY_BACK, 0xA6},
    {KEY_FORWARD, 0xA7},
    {KEY_NEXTSONG, 0xB0},
    {KEY_PLAYPAUSE, 0xB3},
    {KEY_PREVIOUSSONG, 0xB1},
    {KEY_STOPCD, 0xB2},
    {KEY_HOMEPAGE, 0xAC},
    {KEY_REFRESH, 0xA8},
    {KEY_F13, 0x7C},
    {KEY_F14, 0x7D},
    {KEY_F15, 0x7E},
    {KEY_F16, 0x7F},
    {KEY_F17, 0x80},
    {KEY_F18, 0x81},
    {KEY_F19, 0x82},
    {KEY_F20, 0x83},
    {KEY_F21, 0x84},
    {KEY_F22, 0x85},
    {KEY_F23, 0x86},
    {KEY_F24, 0x87},
    {KEY_PLAYCD, 0xB3},
    {KEY_PAUSECD, 0xB3},
    {KEY_SEARCH, 0xAA},
    {KEY_MEDIA, 0xB5},
};

// The keypad keys that NumLock switches: {evdev code, digit code, navigation code}.
struct KeypadRow
{
    quint32 code;
    quint32 numLockOn;
    quint32 numLockOff;
};

// vkFromEvdev checks these rows before Evdev. With NumLock on, KEY_KP7 gives 0x67; with it off, it
// gives 0x24, the same code as the KEY_HOME row in Evdev.
const KeypadRow Keypad[] = {
    {KEY_KP0, 0x60, 0x2D},   // Insert
    {KEY_KP1, 0x61, 0x23},   // End
    {KEY_KP2, 0x62, 0x28},   // Down
    {KEY_KP3, 0x63, 0x22},   // Page Down
    {KEY_KP4, 0x64, 0x25},   // Left
    {KEY_KP5, 0x65, 0x0C},   // Clear
    {KEY_KP6, 0x66, 0x27},   // Right
    {KEY_KP7, 0x67, 0x24},   // Home
    {KEY_KP8, 0x68, 0x26},   // Up
    {KEY_KP9, 0x69, 0x21},   // Page Up
    {KEY_KPDOT, 0x6E, 0x2E}, // Delete
};

// X keysyms (keysymdef.h and XF86keysym.h); letters and digits are handled by range.
const Row Keysyms[] = {
    {0x0020, 0x20},       // space
    {0x0021, 0x31},       // exclam
    {0x0022, 0xDE},       // quotedbl
    {0x0023, 0x33},       // numbersign
    {0x0024, 0x34},       // dollar
    {0x0025, 0x35},       // percent
    {0x0026, 0x37},       // ampersand
    {0x0027, 0xDE},       // apostrophe
    {0x0028, 0x39},       // parenleft
    {0x0029, 0x30},       // parenright
    {0x002A, 0x38},       // asterisk
    {0x002B, 0xBB},       // plus
    {0x002C, 0xBC},       // comma
    {0x002D, 0xBD},       // minus
    {0x002E, 0xBE},       // period
    {0x002F, 0xBF},       // slash
    {0x003A, 0xBA},       // colon
    {0x003B, 0xBA},       // semicolon
    {0x003C, 0xBC},       // less
    {0x003D, 0xBB},       // equal
    {0x003E, 0xBE},       // greater
    {0x003F, 0xBF},       // question
    {0x0040, 0x32},       // at
    {0x005B, 0xDB},       // bracketleft
    {0x005C, 0xDC},       // backslash
    {0x005D, 0xDD},       // bracketright
    {0x005E, 0x36},       // asciicircum
    {0x005F, 0xBD},       // underscore
    {0x0060, 0xC0},       // grave
    {0x007B, 0xDB},       // braceleft
    {0x007C, 0xDC},       // bar
    {0x007D, 0xDD},       // braceright
    {0x007E, 0xC0},       // asciitilde
    {0xFE03, VkRMenu},    // ISO_Level3_Shift (AltGr)
    {0xFE20, 0x09},       // ISO_Left_Tab
    {0xFF08, 0x08},       // BackSpace
    {0xFF09, 0x09},       // Tab
    {0xFF0B, 0x0C},       // Clear
    {0xFF0D, 0x0D},       // Return
    {0xFF13, 0x13},       // Pause
    {0xFF14, 0x91},       // Scroll_Lock
    {0xFF15, 0x2C},       // Sys_Req
    {0xFF1B, 0x1B},       // Escape
    {0xFF50, 0x24},       // Home
    {0xFF51, 0x25},       // Left
    {0xFF52, 0x26},       // Up
    {0xFF53, 0x27},       // Right
    {0xFF54, 0x28},       // Down
    {0xFF55, 0x21},       // Prior
    {0xFF56, 0x22},       // Next
    {0xFF57, 0x23},       // End
    {0xFF61, 0x2C},       // Print
    {0xFF63, 0x2D},       // Insert
    {0xFF67, 0x5D},       // Menu
    {0xFF7F, 0x90},       // Num_Lock
    {0xFF8D, 0x0D},       // KP_Enter
    {0xFF95, 0x24},       // KP_Home
    {0xFF96, 0x25},       // KP_Left
    {0xFF97, 0x26},       // KP_Up
    {0xFF98, 0x27},       // KP_Right
    {0xFF99, 0x28},       // KP_Down
    {0xFF9A, 0x21},       // KP_Prior
    {0xFF9B, 0x22},       // KP_Next
    {0xFF9C, 0x23},       // KP_End
    {0xFF9D, 0x0C},       // KP_Begin
    {0xFF9E, 0x2D},       // KP_Insert
    {0xFF9F, 0x2E},       // KP_Delete
    {0xFFAA, 0x6A},       // KP_Multiply
    {0xFFAB, 0x6B},       // KP_Add
    {0xFFAC, 0x6C},       // KP_Separator
    {0xFFAD, 0x6D},       // KP_Subtract
    {0xFFAE, 0x6E},       // KP_Decimal
    {0xFFAF, 0x6F},       // KP_Divide
    {0xFFE1, VkLShift},   // Shift_L
    {0xFFE2, VkRShift},   // Shift_R
    {0xFFE3, VkLControl}, // Control_L
    {0xFFE4, VkRControl}, // Control_R
    {0xFFE5, 0x14},       // Caps_Lock
    {0xFFE7, VkLMenu},    // Meta_L (Alt with Shift on many layouts)
    {0xFFE8, VkRMenu},    // Meta_R
    {0xFFE9, VkLMenu},    // Alt_L
    {0xFFEA, VkRMenu},    // Alt_R
    {0xFFEB, 0x5B},       // Super_L
    {0xFFEC, 0x5C},       // Super_R
    {0xFFFF, 0x2E},       // Delete
    {0x1008FF11, 0xAE},   // XF86AudioLowerVolume
    {0x1008FF12, 0xAD},   // XF86AudioMute
    {0x1008FF13, 0xAF},   // XF86AudioRaiseVolume
    {0x1008FF14, 0xB3},   // XF86AudioPlay
    {0x1008FF15, 0xB2},   // XF86AudioStop
    {0x1008FF16, 0xB1},   // XF86AudioPrev
    {0x1008FF17, 0xB0},   // XF86AudioNext
    {0x1008FF18, 0xAC},   // XF86HomePage
    {0x1008FF19, 0xB4},   // XF86Mail
    {0x1008FF1B, 0xAA},   // XF86Search
    {0x1008FF1D, 0xB7},   // XF86Calculator
    {0x1008FF26, 0xA6},   // XF86Back
    {0x1008FF27, 0xA7},   // XF86Forward
    {0x1008FF28, 0xA9},   // XF86Stop
    {0x1008FF29, 0xA8},   // XF86Refresh
    {0x1008FF2F, 0x5F},   // XF86Sleep
    {0x1008FF30, 0xAB},   // XF86Favorites
    {0x1008FF31, 0xB3},   // XF86AudioPause
    {0x1008FF32, 0xB5},   // XF86AudioMedia
    {0x1008FF33, 0xB6},   // XF86MyComputer
};

// Qt keys off the keypad; letters, digits and F-keys are handled by range.
const Row QtKeys[] = {
    {Qt::Key_Escape, 0x1B},       {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},      {Qt::Key_Backspace, 0x08},
    {Qt::Key_Return, 0x0D},       {Qt::Key_Enter, 0x0D},
    {Qt::Key_Insert, 0x2D},       {Qt::Key_Delete, 0x2E},
    {Qt::Key_Pause, 0x13},        {Qt::Key_Print, 0x2C},
    {Qt::Key_SysReq, 0x2C},       {Qt::Key_Clear, 0x0C},
    {Qt::Key_Home, 0x24},         {Qt::Key_End, 0x23},
    {Qt::Key_Left, 0x25},         {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},        {Qt::Key_Down, 0x28},
    {Qt::Key_PageUp, 0x21},       {Qt::Key_PageDown, 0x22},
    {Qt::Key_Shift, VkLShift},    {Qt::Key_Control, VkLControl},
    {Qt::Key_Meta, 0x5B},         {Qt::Key_Alt, VkLMenu},
    {Qt::Key_AltGr, VkRMenu},     {Qt::Key_CapsLock, 0x14},
    {Qt::Key_NumLock, 0x90},      {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Super_L, 0x5B},      {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},         {Qt::Key_Space, 0x20},
    {Qt::Key_Exclam, 0x31},       {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_NumberSign, 0x33},   {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},      {Qt::Key_Ampersand, 0x37},
    {Qt::Key_Apostrophe, 0xDE},   {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_ParenRight, 0x30},   {Qt::Key_Asterisk, 0x38},
    {Qt::Key_Plus, 0xBB},         {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},        {Qt::Key_Period, 0xBE},
    {Qt::Key_Slash, 0xBF},        {Qt::Key_Colon, 0xBA},
    {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Less, 0xBC},
    {Qt::Key_Equal, 0xBB},        {Qt::Key_Greater, 0xBE},
    {Qt::Key_Question, 0xBF},     {Qt::Key_At, 0x32},
    {Qt::Key_BracketLeft, 0xDB},  {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Underscore, 0xBD},   {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_BraceLeft, 0xDB},    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BraceRight, 0xDD},   {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_VolumeDown, 0xAE},   {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeUp, 0xAF},     {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_MediaPause, 0xB3},   {Qt::Key_MediaTogglePlayPause, 0xB3},
    {Qt::Key_MediaStop, 0xB2},    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaNext, 0xB0},    {Qt::Key_HomePage, 0xAC},
    {Qt::Key_LaunchMail, 0xB4},   {Qt::Key_Search, 0xAA},
    {Qt::Key_Calculator, 0xB7},   {Qt::Key_Back, 0xA6},
    {Qt::Key_Forward, 0xA7},      {Qt::Key_Stop, 0xA9},
    {Qt::Key_Refresh, 0xA8},      {Qt::Key_Sleep, 0x5F},
    {Qt::Key_Favorites, 0xAB},    {Qt::Key_LaunchMedia, 0xB5},
    {Qt::Key_Launch0, 0xB6},      {Qt::Key_Explorer, 0xB6},
};

// Qt keys from the keypad: with NumLock on they carry the digit or symbol, with it off the navigation key.
const Row QtKeypad[] = {
    {Qt::Key_0, 0x60},        {Qt::Key_1, 0x61},      {Qt::Key_2, 0x62},        {Qt::Key_3, 0x63},
    {Qt::Key_4, 0x64},        {Qt::Key_5, 0x65},      {Qt::Key_6, 0x66},        {Qt::Key_7, 0x67},
    {Qt::Key_8, 0x68},        {Qt::Key_9, 0x69},      {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},
    {Qt::Key_Minus, 0x6D},    {Qt::Key_Period, 0x6E}, {Qt::Key_Comma, 0x6E},    {Qt::Key_Slash, 0x6F},
    {Qt::Key_Enter, 0x0D},    {Qt::Key_Insert, 0x2D}, {Qt::Key_End, 0x23},      {Qt::Key_Down, 0x28},
    {Qt::Key_PageDown, 0x22}, {Qt::Key_Left, 0x25},   {Qt::Key_Clear, 0x0C},    {Qt::Key_Right, 0x27},
    {Qt::Key_Home, 0x24},     {Qt::Key_Up, 0x26},     {Qt::Key_PageUp, 0x21},   {Qt::Key_Delete, 0x2E},
};

} // namespace

// numLock matters only for the Keypad rows; every other evdev code goes to Evdev regardless of it,
// and an unknown code gives 0.
quint32 vkFromEvdev(quint32 code, bool numLock)
{
    for (const KeypadRow& row : Keypad) {
        if (row.code == code)
            return numLock ? row.numLockOn : row.numLockOff;
    }
    return find(Evdev, code);
}

// The ranges are tested before the table, so letters, digits, keypad digits and F-keys need no
// rows in Keysyms.
quint32 vkFromKeysym(quint32 keysym)
{
    // Upper-case letter keysyms equal their ASCII codes, which are also the letter vk codes, so
    // they pass through unchanged.
    if (keysym >= 'A' && keysym <= 'Z')
        return keysym;
    // Lower-case letters fold to upper case, so a letter reports the same code with or without
    // Shift: 'q' (0x71) gives 0x71 - 0x61 + 0x41 = 0x51, the code for 'Q'.
    if (keysym >= 'a' && keysym <= 'z')
        return keysym - 'a' + 'A';
    // Digit keysyms pass through unchanged, and Keysyms maps their shifted symbols back to the
    // same codes: exclam gives 0x31, like '1'.
    if (keysym >= '0' && keysym <= '9')
        return keysym;
    // The range 0xFFB0..0xFFB9 gives 0x60..0x69, the same codes Keypad gives with NumLock on:
    // keysym 0xFFB5 gives 0x65.
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9) // KP_0 .. KP_9
        return 0x60 + (keysym - 0xFFB0);
    // The range starts at F1 = 0xFFBE, so 0xFFC0 (F3) gives 0x70 + 2 = 0x72, matching the Evdev
    // row for KEY_F3; 0xFFD5 (F24) gives 0x87.
    if (keysym >= 0xFFBE && keysym <= 0xFFD5) // F1 .. F24
        return 0x70 + (keysym - 0xFFBE);
    return find(Keysyms, keysym);
}

// keypad is the event's KeypadModifier flag. With it set, Qt::Key_1 gives 0x61; without it, Key_1
// gives 0x31.
quint32 vkFromQtKey(int key, bool keypad)
{
    if (keypad) {
        // A keypad key missing from QtKeypad falls through to the general rules below rather than
        // returning 0.
        if (const quint32 vk = find(QtKeypad, quint32(key)))
            return vk;
    }
    // Qt gives Key_A..Key_Z and Key_0..Key_9 the ASCII values of upper-case letters and digits, so
    // both ranges are returned as they are.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint32(key);
    // Qt numbers Key_F1..Key_F24 consecutively, so Key_F5 gives 0x70 + 4 = 0x74, the same as the
    // KEY_F5 row in Evdev.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + quint32(key - Qt::Key_F1);
    // Key_Shift, Key_Control and Key_Alt carry no side, so QtKeys maps them to the left-hand
    // codes.
    return find(QtKeys, quint32(key));
}

// keyMessage relies on this, so an Alt key's own press counts as a system key even when the caller
// has not yet set altHeld.
bool isAltKey(quint32 vk)
{
    return vk == VkLMenu || vk == VkRMenu || vk == 0x12;
}

// KeyDispatcher::feed uses this to count a Ctrl key as held from its own press on.
bool isCtrlKey(quint32 vk)
{
    return vk == VkLControl || vk == VkRControl || vk == 0x11;
}

quint32 keyMessage(quint32 vk, bool down, bool ctrlHeld, bool altHeld)
{
    // F10 is always a system key. Otherwise Alt, either held or being the key itself, makes the
    // key a system key unless Ctrl is held. So Alt+F4 with altHeld gives WmSysKeyDown,
    // Ctrl+Alt+Delete gives WmKeyDown because ctrlHeld wins, and Left Alt pressed alone gives
    // WmSysKeyDown through isAltKey.
    const bool system = vk == VkF10 || (!ctrlHeld && (altHeld || isAltKey(vk)));
    // A release under the same conditions is a system message too, so presses and releases stay
    // paired.
    if (system)
        return down ? WmSysKeyDown : WmSysKeyUp;
    return down ? WmKeyDown : WmKeyUp;
}

} // namespace platform
