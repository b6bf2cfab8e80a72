/*
 * Turns a virtual-key code into the name the recorder writes. Four contiguous ranges (digits,
 * letters, F1 to F12 and keypad digits) are worked out from the code's offset into the range.
 * Every other code is looked up in a fixed table, and a code found in neither gets an empty name
 * and is reported as unknown.
 */
#include "pages/macro/RecorderKeyNames.h"

#include <QHash>

namespace {

// The table is built once, on the first call, as a function-local static, and every later lookup
// shares it. It holds only the codes that lie outside the ranges RecorderKeyName computes.
const QHash<int, QString>& namedCodes()
{
    static const QHash<int, QString> table = {
        {0x08, QStringLiteral("BackSpace")}, {0x09, QStringLiteral("Tab")},    {0x0C, QString()},
        {0x0D, QStringLiteral("Enter")},     {0x13, QStringLiteral("Pause")},  {0x14, QStringLiteral("CapsLock")},
        {0x1B, QStringLiteral("Esc")},       {0x20, QStringLiteral("Space")},  {0x21, QStringLiteral("PgUp")},
        {0x22, QStringLiteral("PgDn")},      {0x23, QStringLiteral("End")},    {0x24, QStringLiteral("Home")},
        {0x25, QString(QChar(0x2190))},      {0x26, QString(QChar(0x2191))},   {0x27, QString(QChar(0x2192))},
        {0x28, QString(QChar(0x2193))},      {0x2C, QStringLiteral("Screen")}, {0x2D, QStringLiteral("Insert")},
        {0x2E, QStringLiteral("Del")},       {0x5B, QStringLiteral("LWin")},   {0x5C, QStringLiteral("RWin")},
        {0x5D, QStringLiteral("APPs")},      {0x6A, QStringLiteral("Num*")},   {0x6B, QStringLiteral("Num+")},
        {0x6D, QStringLiteral("Num-")},      {0x6E, QStringLiteral("Num.")},   {0x6F, QStringLiteral("Num/")},
        {0x90, QStringLiteral("NumLock")},   {0x91, QStringLiteral("Scroll")}, {0xA0, QStringLiteral("LShift")},
        {0xA1, QStringLiteral("RShift")},    {0xA2, QStringLiteral("LCtrl")},  {0xA3, QStringLiteral("RCtrl")},
        {0xA4, QStringLiteral("LAlt")},      {0xA5, QStringLiteral("RAlt")},   {0xBA, QStringLiteral(";")},
        {0xBB, QStringLiteral("=")},         {0xBC, QStringLiteral(",")},      {0xBD, QStringLiteral("-")},
        {0xBE, QStringLiteral(".")},         {0xBF, QStringLiteral("/")},      {0xC0, QStringLiteral("`")},
        {0xDB, QStringLiteral("[")},         {0xDC, QStringLiteral("\\")},     {0xDD, QStringLiteral("]")},
        {0xDE, QStringLiteral("'")},
    };
    return table;
}

} // namespace

// `known` must point to a writable bool. It is set to true before any branch, so each early return
// reports a known code, and only a miss in the table sets it back to false.
QString RecorderKeyName(int vk, bool* known)
{
    *known = true;
    // Digits and letters map by their offset into the range: 0x35 gives '0' + 5, the name "5", and
    // 0x43 gives 'C'.
    if (vk >= 0x30 && vk <= 0x39)
        return QString(QChar('0' + vk - 0x30));
    if (vk >= 0x41 && vk <= 0x5A)
        return QString(QChar('A' + vk - 0x41));
    // 0x70 gives "F1" and 0x7B, the top of the range, gives "F12". Codes above that fall through
    // to the table, miss, and come back as unknown.
    if (vk >= 0x70 && vk <= 0x7B)
        return QStringLiteral("F") + QString::number(vk - 0x70 + 1);
    // 0x64 gives "Num4". The keypad operators are not in this range; they are table entries.
    if (vk >= 0x60 && vk <= 0x69)
        return QStringLiteral("Num") + QString::number(vk - 0x60);
    // The lookup uses constFind, compared against constEnd, so the shared table is only read.
    const auto it = namedCodes().constFind(vk);
    if (it != namedCodes().constEnd())
        return it.value();
    *known = false;
    return QString();
}
