/*
 * Translates macro and key events between names, HID keyboard usages, modifier bits, mouse-button
 * bits, macro-file code text and Windows virtual-key codes. Two lazily built tables, keyTable and
 * modifierTable, together with MouseBits and the shared MacroMouseButtonNames, back every lookup.
 * lookUpName fixes one order for turning a name into kind and usage: the listed fixed names, then
 * mouse buttons, then F1 to F12. The encoders and decoders for files, image blocks and the pages
 * all pass through these tables, so a name reads the same everywhere. Mouse names resolve only
 * once MacroMouseButtonNames has been filled.
 */
#include "app/KeyNames.h"

#include "app/LanguageTables.h"

#include <QVector>

// Default-constructed empty strings until the macro page fills them; every mouse-name lookup here
// compares against them.
QString MacroMouseButtonNames[5];

namespace {

// In modifierTable the usage field holds the modifier bit.
struct NamedKey
{
    QString name;
    int usage;
};

// Keypad Enter shares its name with Enter, which the name stands for.
constexpr int KeypadEnter = 0x58;

// The keyboard keys (kind 1) by usage; the empty name is usage 0.
const QVector<NamedKey>& keyTable()
{
    // Built once on first use. Entry order matters because KeyUsage and KeyName return the first
    // match, which is why "Enter" maps to 0x28 and not to the keypad entry.
    static const QVector<NamedKey> table = [] {
        QVector<NamedKey> keys;
        keys.append({QString(), 0x00});
        // Letters: A is 0x04 through Z at 0x1D; the digits 1 to 9 follow at 0x1E to 0x26, and 0 at
        // 0x27.
        for (int i = 0; i < 26; ++i)
            keys.append({QString(QChar('A' + i)), 0x04 + i});
        for (int i = 0; i < 9; ++i)
            keys.append({QString::number(i + 1), 0x1E + i});
        keys.append({QStringLiteral("0"), 0x27});
        const QVector<NamedKey> rest = {
            {QStringLiteral("Enter"), 0x28}, {QStringLiteral("Esc"), 0x29},      {QStringLiteral("BackSpace"), 0x2A},
            {QStringLiteral("Tab"), 0x2B},   {QStringLiteral("Space"), 0x2C},    {QStringLiteral("-"), 0x2D},
            {QStringLiteral("="), 0x2E},     {QStringLiteral("["), 0x2F},        {QStringLiteral("]"), 0x30},
            {QStringLiteral("\\"), 0x31},    {QStringLiteral(";"), 0x33},        {QStringLiteral("'"), 0x34},
            {QStringLiteral("`"), 0x35},     {QStringLiteral(","), 0x36},        {QStringLiteral("."), 0x37},
            {QStringLiteral("/"), 0x38},     {QStringLiteral("CapsLock"), 0x39},
        };
        keys += rest;
        // F1 is 0x3A through F12 at 0x45; lookUpName relies on the same offset.
        for (int i = 0; i < 12; ++i)
            keys.append({QStringLiteral("F") + QString::number(i + 1), 0x3A + i});
        const QVector<NamedKey> more = {
            {QStringLiteral("Screen"), 0x46},       {QStringLiteral("Scroll"), 0x47},  {QStringLiteral("Pause"), 0x48},
            {QStringLiteral("Insert"), 0x49},       {QStringLiteral("Home"), 0x4A},    {QStringLiteral("PgUp"), 0x4B},
            {QStringLiteral("Del"), 0x4C},          {QStringLiteral("End"), 0x4D},     {QStringLiteral("PgDn"), 0x4E},
            {QString(QChar(0x2192)), 0x4F},         {QString(QChar(0x2190)), 0x50},    {QString(QChar(0x2193)), 0x51},
            {QString(QChar(0x2191)), 0x52},         {QStringLiteral("NumLock"), 0x53}, {QStringLiteral("Num/"), 0x54},
            {QStringLiteral("Num*"), 0x55},         {QStringLiteral("Num-"), 0x56},    {QStringLiteral("Num+"), 0x57},
            {QStringLiteral("Enter"), KeypadEnter},
        };
        keys += more;
        // Num1 is 0x59 through Num9 at 0x61, then Num0 at 0x62.
        for (int i = 0; i < 9; ++i)
            keys.append({QStringLiteral("Num") + QString::number(i + 1), 0x59 + i});
        keys.append({QStringLiteral("Num0"), 0x62});
        keys.append({QStringLiteral("Num."), 0x63});
        keys.append({QStringLiteral("APPs"), 0x65});
        return keys;
    }();
    return table;
}

const QVector<NamedKey>& modifierTable()
{
    // Bits of the HID modifier byte, from left Ctrl at bit 0 up to right Windows at bit 7.
    static const QVector<NamedKey> table = {
        {QStringLiteral("LCtrl"), 0x01}, {QStringLiteral("LShift"), 0x02}, {QStringLiteral("LAlt"), 0x04},
        {QStringLiteral("LWin"), 0x08},  {QStringLiteral("RCtrl"), 0x10},  {QStringLiteral("RShift"), 0x20},
        {QStringLiteral("RAlt"), 0x40},  {QStringLiteral("RWin"), 0x80},
    };
    return table;
}

// The name of a modifier bit (LCtrl ... RWin), empty for any other value.
QString modifierName(int bit)
{
    for (const NamedKey& key : modifierTable()) {
        if (key.usage == bit)
            return key.name;
    }
    return QString();
}

// Bits of left, right, middle, forward and back, in the order of MacroMouseButtonNames.
constexpr int MouseBits[5] = {0x01, 0x02, 0x04, 0x10, 0x08};

QString codeText(int usage)
{
    // Two upper-case hex digits, zero-padded: 43 gives "0x2B" and 5 gives "0x05"; a usage above
    // 0xFF gets more digits.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(usage, 2, 16, QLatin1Char('0')).toUpper();
}

struct Entry
{
    // 0 modifier, 1 key, 4 mouse button, as macro files write them.
    int kind;
    int usage;
};

// The lookup order of names: the first match wins, so a mouse-button text equal to an earlier fixed
// name is that key, and one equal to "F1" to "F12" is the mouse button.
bool lookUpName(const QString& name, Entry* entry)
{
    // Every table name except F1 to F12 is listed here, so those are the only fixed names a
    // mouse-button text can take over.
    static const QStringList beforeMouse = [] {
        QStringList order;
        order << QStringLiteral("Tab") << QStringLiteral("0");
        for (int i = 1; i <= 9; ++i)
            order << QString::number(i);
        for (int i = 0; i < 26; ++i)
            order << QString(QChar('A' + i));
        order << QStringLiteral("Esc") << QStringLiteral("BackSpace") << QStringLiteral("CapsLock")
              << QStringLiteral("Insert") << QStringLiteral("Del") << QStringLiteral("Home") << QStringLiteral("End")
              << QStringLiteral("PgUp") << QStringLiteral("PgDn") << QStringLiteral("Scroll") << QStringLiteral("Pause")
              << QStringLiteral("Screen") << QString(QChar(0x2190)) << QString(QChar(0x2192)) << QString(QChar(0x2191))
              << QString(QChar(0x2193)) << QStringLiteral("`") << QStringLiteral("-") << QStringLiteral("=")
              << QStringLiteral("LShift") << QStringLiteral("RShift") << QStringLiteral("LCtrl")
              << QStringLiteral("RCtrl") << QStringLiteral("LWin") << QStringLiteral("RWin") << QStringLiteral("LAlt")
              << QStringLiteral("RAlt") << QStringLiteral("APPs") << QStringLiteral("Space") << QStringLiteral("[")
              << QStringLiteral("]") << QStringLiteral("\\") << QStringLiteral("Enter") << QStringLiteral(";")
              << QStringLiteral("'") << QStringLiteral(",") << QStringLiteral(".") << QStringLiteral("/")
              << QStringLiteral("Num/") << QStringLiteral("Num*") << QStringLiteral("Num-") << QStringLiteral("Num+")
              << QStringLiteral("Num0");
        for (int i = 1; i <= 9; ++i)
            order << QStringLiteral("Num") + QString::number(i);
        // The empty name is listed too, so it resolves to key usage 0 before the mouse names,
        // which may still be empty, are consulted.
        order << QStringLiteral("Num.") << QString() << QStringLiteral("NumLock");
        return order;
    }();
    if (beforeMouse.contains(name)) {
        const int bit = ModifierBit(name);
        if (bit >= 0) {
            *entry = {0, bit};
            return true;
        }
        const int usage = KeyUsage(name);
        if (usage >= 0) {
            *entry = {1, usage};
            return true;
        }
    }
    // Only names outside the list reach here: a mouse-button text, or F1 to F12 unless a button
    // text equals it.
    const int bit = MouseButtonBit(name);
    if (bit >= 0) {
        *entry = {4, bit};
        return true;
    }
    for (int i = 1; i <= 12; ++i) {
        if (name == QStringLiteral("F") + QString::number(i)) {
            *entry = {1, 0x39 + i};
            return true;
        }
    }
    return false;
}

} // namespace

QString KeyName(int usage)
{
    for (const NamedKey& key : keyTable()) {
        if (key.usage == usage)
            return key.name;
    }
    return QString();
}

int KeyUsage(const QString& name)
{
    for (const NamedKey& key : keyTable()) {
        if (key.name == name)
            return key.usage;
    }
    return -1;
}

int ModifierBit(const QString& name)
{
    for (const NamedKey& key : modifierTable()) {
        if (key.name == name)
            return key.usage;
    }
    return -1;
}

int MouseButtonBit(const QString& name)
{
    // Order left, right, middle, back, forward: when two texts are equal, the earlier one wins.
    // While the names are still empty, the empty name yields 0x01.
    for (int i : {0, 1, 2, 4, 3}) {
        if (MacroMouseButtonNames[i] == name)
            return MouseBits[i];
    }
    return -1;
}

QString CodeToKeyName(const QString& code, int kind)
{
    // The one decoding of a file's code; a file's keypad Enter names no key, since "Enter" would be
    // written back as the main Enter.
    int usage = 0;
    return MacroKeyOfCode(code, kind, &usage) ? MacroKeyName(kind, usage) : QString();
}

QStringList KeyNameToCode(const QString& name)
{
    Entry entry{};
    if (!lookUpName(name, &entry))
        return QStringList();
    // For example, "Tab" gives {"0x2B", "1"} and "LShift" gives {"0x02", "0"}.
    return {codeText(entry.usage), QString::number(entry.kind)};
}

void EncodeMacroKey(const QString& name, int index, MacroBlock* block)
{
    // The bound comes from the events array itself, so an index outside it changes nothing.
    if (index < 0 || index >= int(sizeof(block->events) / sizeof(block->events[0])))
        return;
    Entry entry{};
    if (lookUpName(name, &entry)) {
        block->events[index].kind = uint8_t(entry.kind);
        block->events[index].usage = uint16_t(entry.usage);
    } else {
        block->events[index].kind = 1;
    }
}

QString FlashKeyToName(int usage, int kind)
{
    // Usages 0x01, 0x02 and 0x80 name a modifier whatever the kind, since no key of the table uses
    // them. Usages 0x04 to 0x20 depend on the kind: 0x04 is "A" as a key and "LAlt" as a modifier.
    // Any other usage takes its key name even with kind 0.
    switch (usage) {
    case 0x01:
        return QStringLiteral("LCtrl");
    case 0x02:
        return QStringLiteral("LShift");
    case 0x80:
        return QStringLiteral("RWin");
    case 0x04:
    case 0x08:
    case 0x10:
    case 0x20: {
        if (kind == 1)
            return KeyName(usage);
        return kind == 0 ? modifierName(usage) : QString();
    }
    case 0x40:
        // 0x40 with any kind but modifier is key usage 0x40, which is F7.
        return kind == 0 ? QStringLiteral("RAlt") : QStringLiteral("F7");
    default:
        return KeyName(usage);
    }
}

QString FlashMouseToName(int usage)
{
    for (int i = 0; i < 5; ++i) {
        if (MouseBits[i] == usage)
            return MacroMouseButtonNames[i];
    }
    return QString();
}

bool MacroKeyOf(const QString& name, int* kind, int* usage)
{
    Entry entry{};
    if (!lookUpName(name, &entry))
        return false;
    *kind = entry.kind;
    *usage = entry.usage;
    return true;
}

bool MacroKeyOfAnyLanguage(const QString& name, int* kind, int* usage)
{
    if (MacroKeyOf(name, kind, usage))
        return true;
    // The mouse-button texts of every loaded language, at the positions the macro page reads them from.
    for (int language = 0; language < ButtoninterfaceTexts.size(); ++language) {
        for (int i = 0; i < 5; ++i) {
            QString text;
            if (LanguageText(ButtoninterfaceTexts, language, 4 + i, &text) && !text.isEmpty() && text == name) {
                *kind = 4;
                *usage = MouseBits[i];
                return true;
            }
        }
    }
    return false;
}

bool MacroKeyOfCode(const QString& code, int kind, int* usage)
{
    // The pairs CodeToKeyName names, without going through the mouse-button texts: a file reads the same
    // whatever the language and before any language is loaded.
    if (kind == 1) {
        for (const NamedKey& key : keyTable()) {
            // Codes compare as text, so "0x2b" fails, while kind 1 with "0x00" is accepted as
            // usage 0, the empty name.
            if (key.usage != KeypadEnter && codeText(key.usage) == code) {
                *usage = key.usage;
                return true;
            }
        }
    } else if (kind == 0) {
        // Kind 0 accepts only the eight modifier bits: "0x04" with kind 0 is LAlt, while "0x2B"
        // with kind 0 fails.
        for (const NamedKey& key : modifierTable()) {
            if (codeText(key.usage) == code) {
                *usage = key.usage;
                return true;
            }
        }
    } else if (kind == 4) {
        for (int bit : MouseBits) {
            if (codeText(bit) == code) {
                *usage = bit;
                return true;
            }
        }
    }
    return false;
}

QString MacroKeyCode(int usage)
{
    return codeText(usage);
}

QString MacroKeyName(int kind, int usage)
{
    // Any kind other than 0 and 4 is read as a key.
    if (kind == 4)
        return FlashMouseToName(usage);
    if (kind == 0)
        return modifierName(usage);
    return KeyName(usage);
}

void MacroKeyOfFlash(int flashKind, int flashUsage, int* kind, int* usage)
{
    *kind = 1;
    *usage = 0;
    // A mouse kind with an unknown bit stays key usage 0.
    if (flashKind == 4) {
        for (int bit : MouseBits) {
            if (bit == flashUsage) {
                *kind = 4;
                *usage = bit;
            }
        }
        return;
    }
    // Named first, as the page shows it: keypad Enter is Enter, a modifier kind with a key's usage is
    // that key.
    const QString name = FlashKeyToName(flashUsage, flashKind);
    // Usage 0x01 with the key kind is named "LCtrl" and so becomes modifier 0x01; usage 0x58 is
    // named "Enter" and becomes 0x28.
    const int bit = ModifierBit(name);
    if (bit >= 0) {
        *kind = 0;
        *usage = bit;
        return;
    }
    *usage = qMax(0, KeyUsage(name));
}

int CombinationModifierBit(const QString& name)
{
    if (name == QLatin1String("Ctrl"))
        return 0x01;
    if (name == QLatin1String("Shift"))
        return 0x02;
    if (name == QLatin1String("Alt"))
        return 0x04;
    if (name == QLatin1String("Win"))
        return 0x08;
    return -1;
}

QString CombinationEventName(int usage, int kind)
{
    // Only the low byte counts. A modifier bit takes its side-neutral name, so 0x10 with kind 0 is
    // "Ctrl", the same as 0x01. For 0x10 every non-zero kind gives "M". For 0x04, 0x08, 0x20 and
    // 0x40, only kind 1 gives the key, and other kinds give nothing.
    switch (usage & 0xFF) {
    case 0x01:
        return QStringLiteral("Ctrl");
    case 0x02:
        return QStringLiteral("Shift");
    case 0x80:
        return QStringLiteral("Win");
    case 0x04:
        return kind == 0 ? QStringLiteral("Alt") : kind == 1 ? QStringLiteral("A") : QString();
    case 0x08:
        return kind == 0 ? QStringLiteral("Win") : kind == 1 ? QStringLiteral("E") : QString();
    case 0x10:
        return kind == 0 ? QStringLiteral("Ctrl") : QStringLiteral("M");
    case 0x20:
        return kind == 0 ? QStringLiteral("Shift") : kind == 1 ? QStringLiteral("3") : QString();
    case 0x40:
        return kind == 0 ? QStringLiteral("Alt") : kind == 1 ? QStringLiteral("F7") : QString();
    default:
        return KeyName(usage & 0xFF);
    }
}

namespace {

// Virtual-key codes with a name of their own; digits, letters, F1-F12 and the keypad digits follow
// their codes.
struct VirtualKey
{
    int vk;
    const char* name; // UTF-8
};

// Names are UTF-8 because the arrows are not ASCII; the arrow codes 0x25 to 0x28 use the same
// arrow names as keyTable.
const VirtualKey NamedVirtualKeys[] = {
    {0x08, "BackSpace"}, {0x09, "Tab"},    {0x0D, "Enter"}, {0x13, "Pause"},  {0x14, "CapsLock"}, {0x1B, "Esc"},
    {0x20, "Space"},     {0x21, "PgUp"},   {0x22, "PgDn"},  {0x23, "End"},    {0x24, "Home"},     {0x25, "←"},
    {0x26, "↑"},         {0x27, "→"},      {0x28, "↓"},     {0x2C, "Screen"}, {0x2D, "Insert"},   {0x2E, "Del"},
    {0x5D, "APPs"},      {0x6A, "Num*"},   {0x6B, "Num+"},  {0x6D, "Num-"},   {0x6E, "Num."},     {0x6F, "Num/"},
    {0x90, "NumLock"},   {0x91, "Scroll"}, {0xBA, ";"},     {0xBB, "="},      {0xBC, ","},        {0xBD, "-"},
    {0xBE, "."},         {0xBF, "/"},      {0xC0, "`"},     {0xDB, "["},      {0xDC, "\\"},       {0xDD, "]"},
    {0xDE, "'"},
};

// The left and right modifiers and Windows keys, which a combination names without a side.
const VirtualKey SideVirtualKeys[] = {
    {0x5B, "LWin"},  {0x5C, "RWin"},  {0xA0, "LShift"}, {0xA1, "RShift"},
    {0xA2, "LCtrl"}, {0xA3, "RCtrl"}, {0xA4, "LAlt"},   {0xA5, "RAlt"},
};

// Keypad 5 without Num Lock.
constexpr int ClearVirtualKey = 0x0C;

bool combinationName(int vk, QString* name)
{
    // Digit and letter codes equal their ASCII characters: 0x41 gives "A" and 0x35 gives "5".
    if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) {
        *name = QString(QChar(vk));
        return true;
    }
    // 0x60 is Num0 through 0x69 Num9; 0x70 is F1 through 0x7B F12.
    if (vk >= 0x60 && vk <= 0x69) {
        *name = QStringLiteral("Num") + QChar('0' + (vk - 0x60));
        return true;
    }
    if (vk >= 0x70 && vk <= 0x7B) {
        *name = QStringLiteral("F") + QString::number(vk - 0x70 + 1);
        return true;
    }
    for (const VirtualKey& key : NamedVirtualKeys) {
        if (key.vk == vk) {
            *name = QString::fromUtf8(key.name);
            return true;
        }
    }
    return false;
}

bool singleName(int vk, QString* name)
{
    // The side-specific names are checked first, then everything the combination dialog names.
    for (const VirtualKey& key : SideVirtualKeys) {
        if (key.vk == vk) {
            *name = QString::fromLatin1(key.name);
            return true;
        }
    }
    return combinationName(vk, name);
}

} // namespace

QString CombinationKeyName(int vk)
{
    QString name;
    combinationName(vk, &name);
    return name;
}

QString SingleKeyName(int vk)
{
    QString name;
    singleName(vk, &name);
    return name;
}

QString RecorderKeyName(int vk, bool* known)
{
    QString name;
    *known = singleName(vk, &name) || vk == ClearVirtualKey;
    return name;
}
