#include "app/KeyNames.h"

#include <QVector>

QString MacroMouseButtonNames[5];

namespace {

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
    static const QVector<NamedKey> table = [] {
        QVector<NamedKey> keys;
        keys.append({QString(), 0x00});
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
    static const QVector<NamedKey> table = {
        {QStringLiteral("LCtrl"), 0x01}, {QStringLiteral("LShift"), 0x02}, {QStringLiteral("LAlt"), 0x04},
        {QStringLiteral("LWin"), 0x08},  {QStringLiteral("RCtrl"), 0x10},  {QStringLiteral("RShift"), 0x20},
        {QStringLiteral("RAlt"), 0x40},  {QStringLiteral("RWin"), 0x80},
    };
    return table;
}

// Bits of left, right, middle, forward and back, in the order of MacroMouseButtonNames.
constexpr int MouseBits[5] = {0x01, 0x02, 0x04, 0x10, 0x08};

QString codeText(int usage)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(usage, 2, 16, QLatin1Char('0')).toUpper();
}

struct Entry
{
    int kind;
    int usage;
};

// The lookup order of names: the first match wins, so a mouse-button text equal to an earlier fixed
// name is that key, and one equal to "F1" to "F12" is the mouse button.
bool lookUpName(const QString& name, Entry* entry)
{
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
    for (int i : {0, 1, 2, 4, 3}) {
        if (MacroMouseButtonNames[i] == name)
            return MouseBits[i];
    }
    return -1;
}

QString CodeToKeyName(const QString& code, int kind)
{
    if (kind == 1) {
        // A file's keypad Enter names no key: "Enter" would be written back as the main Enter.
        for (const NamedKey& key : keyTable()) {
            if (key.usage != KeypadEnter && codeText(key.usage) == code)
                return key.name;
        }
    } else if (kind == 0) {
        for (const NamedKey& key : modifierTable()) {
            if (codeText(key.usage) == code)
                return key.name;
        }
    } else if (kind == 4) {
        for (int i = 0; i < 5; ++i) {
            if (codeText(MouseBits[i]) == code)
                return MacroMouseButtonNames[i];
        }
    }
    return QString();
}

QStringList KeyNameToCode(const QString& name)
{
    Entry entry{};
    if (!lookUpName(name, &entry))
        return QStringList();
    return {codeText(entry.usage), QString::number(entry.kind)};
}

void EncodeMacroKey(const QString& name, int index, MacroBlock* block)
{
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
        if (kind == 0) {
            for (const NamedKey& key : modifierTable()) {
                if (key.usage == usage)
                    return key.name;
            }
        }
        return QString();
    }
    case 0x40:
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
