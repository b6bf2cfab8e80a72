// Scenario files of the simulated bus, one device per line:
//
//     # the demo set
//     receiver8k mid=3 address=5A3107 battery=80
//     cabled mid=1 address=5A3211
//     receiver4k mid=2 address=5A3305 battery=60
//
// A line is a kind followed by key=value pairs separated by blanks; '#' starts a comment, blank
// lines are skipped, values may be quoted ("..."). Kinds: receiver1k, receiver2k, receiver4k,
// receiver8k (a receiver with its wireless mouse), cabled (a mouse on a cable) and screen.
// Keys (all optional):
//     cid, mid              decimal or 0x-hexadecimal
//     vid, pid              hexadecimal, "0x" optional; pid defaults by kind
//     mouse_version         mouse firmware, 0x0105 or v1.05 (minor in hex); default: the shipped image's
//     usb_version           the USB device's own version (receiver or cabled mouse), same forms
//     online                yes/no: the mouse answers; battery 0..100; charging yes/no
//     address               paired receiver address, 6 hexadecimal digits (5A3107)
//     not_ready             the first k identity calls answer no ids
//     name                  a label for mousesim-ctl list
//     mute, pairable, screen_bad_reply   yes/no; fail_upgrade   percentage (or "off")
// The same line is what `mousesim-ctl plug` takes.

#include "platform/hidusb/ScenarioParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace hidusb {

namespace {

// A scenario names a handful of devices; anything near this size is not one.
constexpr qint64 MaxFileSize = 1024 * 1024;

struct KindName
{
    const char* name;
    DeviceKind kind;
};

const KindName kindNames[] = {{"receiver1k", DeviceKind::Receiver1K}, {"receiver2k", DeviceKind::Receiver2K},
                              {"receiver4k", DeviceKind::Receiver4K}, {"receiver8k", DeviceKind::Receiver8K},
                              {"cabled", DeviceKind::CabledMouse},    {"screen", DeviceKind::Screen}};

bool parseNumber(const QString& text, uint max, uint* value)
{
    bool ok = false;
    uint number = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = text.mid(2).toUInt(&ok, 16);
    else
        number = text.toUInt(&ok, 10);
    if (!ok || number > max)
        return false;
    *value = number;
    return true;
}

bool parseBool(const QString& text, bool* value)
{
    const QString t = text.toLower();
    if (t == QLatin1String("yes") || t == QLatin1String("on") || t == QLatin1String("true") ||
        t == QLatin1String("1")) {
        *value = true;
        return true;
    }
    if (t == QLatin1String("no") || t == QLatin1String("off") || t == QLatin1String("false") ||
        t == QLatin1String("0")) {
        *value = false;
        return true;
    }
    return false;
}

bool parseVersion(const QString& text, uint16_t* version)
{
    QString t = text;
    if (t.startsWith(QLatin1Char('v'), Qt::CaseInsensitive) || t.contains(QLatin1Char('.'))) {
        if (t.startsWith(QLatin1Char('v'), Qt::CaseInsensitive))
            t.remove(0, 1);
        const QStringList parts = t.split(QLatin1Char('.'));
        bool majorOk = false, minorOk = false;
        if (parts.size() != 2)
            return false;
        const uint major = parts[0].toUInt(&majorOk, 10);
        const uint minor = parts[1].toUInt(&minorOk, 16);
        if (!majorOk || !minorOk || major > 0xFF || minor > 0xFF || parts[1].size() > 2)
            return false;
        *version = uint16_t((major << 8) | minor);
        return true;
    }
    uint value = 0;
    if (!parseNumber(t, 0xFFFF, &value))
        return false;
    *version = uint16_t(value);
    return true;
}

bool parseAddress(const QString& text, uint8_t* address)
{
    if (text.size() != 6)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const uint byte = text.mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok)
            return false;
        address[i] = uint8_t(byte);
    }
    return true;
}

// Splits at blanks, keeping quoted parts together and dropping the quotes.
QStringList tokens(const QString& line)
{
    QStringList result;
    QString current;
    bool quoted = false;
    bool any = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any)
                result << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        result << current;
    return result;
}

QString stripComment(const QString& line)
{
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (line[i] == QLatin1Char('#') && !quoted)
            return line.left(i);
    }
    return line;
}

} // namespace

QString ScenarioParser::kindName(DeviceKind kind)
{
    for (const KindName& k : kindNames) {
        if (k.kind == kind)
            return QLatin1String(k.name);
    }
    return QString();
}

bool ScenarioParser::parseLine(const QString& line, ScenarioEntry* entry, QString* error)
{
    const QStringList parts = tokens(stripComment(line));
    if (parts.isEmpty()) {
        *error = QStringLiteral("empty line");
        return false;
    }
    ScenarioEntry result;
    bool kindFound = false;
    for (const KindName& k : kindNames) {
        if (parts[0].compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            result.spec.kind = k.kind;
            kindFound = true;
        }
    }
    if (!kindFound) {
        *error = QStringLiteral("unknown device kind \"%1\"").arg(parts[0]);
        return false;
    }
    for (int i = 1; i < parts.size(); ++i) {
        const int eq = parts[i].indexOf(QLatin1Char('='));
        if (eq <= 0) {
            *error = QStringLiteral("expected key=value, got \"%1\"").arg(parts[i]);
            return false;
        }
        const QString key = parts[i].left(eq).toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
        const QString value = parts[i].mid(eq + 1);
        uint number = 0;
        bool ok = true;
        if (key == QLatin1String("cid")) {
            ok = parseNumber(value, 0xFF, &number);
            result.spec.cid = uint8_t(number);
        } else if (key == QLatin1String("mid")) {
            ok = parseNumber(value, 0xFF, &number);
            result.spec.mid = uint8_t(number);
        } else if (key == QLatin1String("vid")) {
            ok = parseNumber(value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? value
                                                                                        : QLatin1String("0x") + value,
                             0xFFFF, &number);
            result.spec.vid = uint16_t(number);
        } else if (key == QLatin1String("pid")) {
            ok = parseNumber(value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? value
                                                                                        : QLatin1String("0x") + value,
                             0xFFFF, &number);
            result.spec.pid = uint16_t(number);
        } else if (key == QLatin1String("mouse_version")) {
            ok = parseVersion(value, &result.spec.mouseVersion);
        } else if (key == QLatin1String("usb_version")) {
            ok = parseVersion(value, &result.spec.usbVersion);
        } else if (key == QLatin1String("online")) {
            ok = parseBool(value, &result.spec.online);
        } else if (key == QLatin1String("battery")) {
            ok = parseNumber(value, 100, &number);
            result.spec.battery = int(number);
        } else if (key == QLatin1String("charging")) {
            ok = parseBool(value, &result.spec.charging);
        } else if (key == QLatin1String("address")) {
            ok = parseAddress(value, result.spec.address);
        } else if (key == QLatin1String("not_ready")) {
            ok = parseNumber(value, 1000, &number);
            result.spec.notReadyCalls = int(number);
        } else if (key == QLatin1String("name")) {
            result.spec.name = value;
        } else if (key == QLatin1String("mute")) {
            ok = parseBool(value, &result.mute);
        } else if (key == QLatin1String("pairable")) {
            ok = parseBool(value, &result.pairable);
        } else if (key == QLatin1String("screen_bad_reply")) {
            ok = parseBool(value, &result.screenBadReply);
        } else if (key == QLatin1String("fail_upgrade")) {
            if (value.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
                result.failUpgradeAt = -1;
            } else {
                ok = parseNumber(value, 100, &number);
                result.failUpgradeAt = int(number);
            }
        } else {
            *error = QStringLiteral("unknown key \"%1\"").arg(key);
            return false;
        }
        if (!ok) {
            *error = QStringLiteral("bad value for %1: \"%2\"").arg(key, value);
            return false;
        }
    }
    *entry = result;
    return true;
}

bool ScenarioParser::parseText(const QString& text, QVector<ScenarioEntry>* entries, QString* error)
{
    entries->clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (stripComment(lines[i]).trimmed().isEmpty())
            continue;
        ScenarioEntry entry;
        QString lineError;
        if (!parseLine(lines[i], &entry, &lineError)) {
            *error = QStringLiteral("line %1: %2").arg(i + 1).arg(lineError);
            return false;
        }
        entries->append(entry);
    }
    return true;
}

QString ScenarioParser::demoText()
{
    // Every model: an 8K receiver with the model-3 mouse behind it, model 1's mouse on a cable and a 4K
    // receiver with the model-2 mouse. New devices go last, so the first ids stay what they were.
    return QStringLiteral("receiver8k mid=3 address=5A3107 battery=80\n"
                          "cabled mid=1 address=5A3211\n"
                          "receiver4k mid=2 address=5A3305 battery=60\n");
}

bool ScenarioParser::load(const QString& scenario, QVector<ScenarioEntry>* entries, QString* error)
{
    if (scenario.trimmed().compare(QLatin1String("demo"), Qt::CaseInsensitive) == 0)
        return parseText(demoText(), entries, error);

    QStringList candidates{scenario};
    if (QCoreApplication::instance() && !QDir::isAbsolutePath(scenario)) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/scenarios/");
        candidates << folder + scenario << folder + scenario + QStringLiteral(".scenario");
    }
    for (const QString& path : candidates) {
        if (!QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(path);
            return false;
        }
        const QByteArray content = file.read(MaxFileSize + 1);
        if (content.size() > MaxFileSize) {
            *error = QStringLiteral("%1: too large for a scenario (over %2 bytes)").arg(path).arg(MaxFileSize);
            return false;
        }
        QString lineError;
        if (!parseText(QString::fromUtf8(content), entries, &lineError)) {
            *error = path + QStringLiteral(": ") + lineError;
            return false;
        }
        return true;
    }
    *error = QStringLiteral("no scenario \"%1\" (not \"demo\" and no such file)").arg(scenario);
    return false;
}

} // namespace hidusb
