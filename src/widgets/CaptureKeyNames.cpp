/*
 * Maps virtual-key codes to display names. Digits and letters are their own ASCII characters, and
 * keypad digits and F1 to F12 are built from code ranges. Every other name comes from a table
 * searched in order. SingleKeyName checks the modifier table first, then falls back to
 * CombinationKeyName.
 */
#include "widgets/CaptureKeyNames.h"

namespace {

struct Name
{
    int vk;
    const char* name; // UTF-8
};

const Name SingleKeys[] = {
    {0x08, "BackSpace"}, {0x09, "Tab"},    {0x0D, "Enter"}, {0x13, "Pause"},  {0x14, "CapsLock"}, {0x1B, "Esc"},
    {0x20, "Space"},     {0x21, "PgUp"},   {0x22, "PgDn"},  {0x23, "End"},    {0x24, "Home"},     {0x25, "←"},
    {0x26, "↑"},         {0x27, "→"},      {0x28, "↓"},     {0x2C, "Screen"}, {0x2D, "Insert"},   {0x2E, "Del"},
    {0x5D, "APPs"},      {0x6A, "Num*"},   {0x6B, "Num+"},  {0x6D, "Num-"},   {0x6E, "Num."},     {0x6F, "Num/"},
    {0x90, "NumLock"},   {0x91, "Scroll"}, {0xBA, ";"},     {0xBB, "="},      {0xBC, ","},        {0xBD, "-"},
    {0xBE, "."},         {0xBF, "/"},      {0xC0, "`"},     {0xDB, "["},      {0xDC, "\\"},       {0xDD, "]"},
    {0xDE, "'"},
};

const Name SideKeys[] = {
    {0x5B, "LWin"},  {0x5C, "RWin"},  {0xA0, "LShift"}, {0xA1, "RShift"},
    {0xA2, "LCtrl"}, {0xA3, "RCtrl"}, {0xA4, "LAlt"},   {0xA5, "RAlt"},
};

} // namespace

QString CombinationKeyName(int vk)
{
    // Digit and letter codes equal their ASCII characters: 0x41 gives "A".
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A))
        return QString(QChar(vk));
    // 0x63 gives '0' + 3, so "Num3".
    if (vk >= 0x60 && vk <= 0x69)
        return QStringLiteral("Num") + QChar('0' + (vk - 0x60));
    // 0x7B - 0x70 + 1 = 12, so "F12".
    if (vk >= 0x70 && vk <= 0x7B)
        return QStringLiteral("F") + QString::number(vk - 0x70 + 1);
    for (const Name& key : SingleKeys) {
        if (key.vk == vk)
            return QString::fromUtf8(key.name);
    }
    return QString();
}

QString SingleKeyName(int vk)
{
    for (const Name& key : SideKeys) {
        if (key.vk == vk)
            return QString::fromLatin1(key.name);
    }
    return CombinationKeyName(vk);
}
