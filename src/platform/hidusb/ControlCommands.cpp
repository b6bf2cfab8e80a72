#include "platform/hidusb/ControlCommands.h"

#include "platform/hidusb/ScenarioParser.h"
#include "platform/hidusb/SimControl.h"
#include "platform/hidusb/SimulatedBus.h"

#include <QStringList>

namespace hidusb {

namespace {

const char HelpText[] = "commands: list | plug <kind key=value...> | unplug <id> | online <id> | offline <id> | "
                        "mute <id> [on|off] | screen-bad-reply <id> [on|off] | battery <id> <level> [charging] | "
                        "dpi-button <id> | rate-button <id> <code> | light-button <id> [all|dpi|strip] | "
                        "pairable <id> [on|off] | fail-upgrade <id> <percent|off> | dump <id> | stats | "
                        "reset-stats | scenario <demo|file> | fast [on|off] | help";

bool onOff(const QStringList& words, int index, bool* value)
{
    if (words.size() <= index) {
        *value = true;
        return true;
    }
    const QString word = words[index].toLower();
    if (word == QLatin1String("on") || word == QLatin1String("yes") || word == QLatin1String("1")) {
        *value = true;
        return true;
    }
    if (word == QLatin1String("off") || word == QLatin1String("no") || word == QLatin1String("0")) {
        *value = false;
        return true;
    }
    return false;
}

QString statsLine(const QString& what, const QString& name, const WireStats& stats)
{
    return QStringLiteral("%1 %2 calls=%3 reports=%4 bytes=%5")
        .arg(what, name)
        .arg(stats.calls)
        .arg(stats.reports)
        .arg(stats.bytes);
}

QString hexDump(const QByteArray& data)
{
    QStringList lines;
    for (int offset = 0; offset < data.size(); offset += 32) {
        QString line = QStringLiteral("%1:").arg(offset, 4, 16, QLatin1Char('0')).toUpper();
        for (int i = offset; i < qMin(offset + 32, data.size()); ++i)
            line += QLatin1Char(' ') + QStringLiteral("%1").arg(uint8_t(data[i]), 2, 16, QLatin1Char('0')).toUpper();
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString ControlCommands::execute(const QString& line, bool* ok)
{
    bool dummy = false;
    bool& success = ok ? *ok : dummy;
    success = false;
    const QString trimmed = line.trimmed();
    const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("empty command");
    const QString command = words[0].toLower();
    const QString id = words.value(1);
    const auto needId = [&]() -> bool { return !id.isEmpty() && sim::devices().contains(id); };
    const QString unknownDevice = QStringLiteral("no device \"%1\" (see list)").arg(id);

    if (command == QLatin1String("help")) {
        success = true;
        return QLatin1String(HelpText);
    }
    if (command == QLatin1String("list")) {
        QStringList lines;
        for (const QString& device : sim::devices())
            lines << sim::describe(device);
        success = true;
        return lines.join(QLatin1Char('\n'));
    }
    if (command == QLatin1String("plug")) {
        ScenarioEntry entry;
        QString error;
        if (!ScenarioParser::parseLine(trimmed.mid(words[0].size()), &entry, &error))
            return error;
        // Plugged with its states in one step, as a scenario line is: never seen answering before its mute.
        success = true;
        return SimulatedBus::instance().plug(entry);
    }
    if (command == QLatin1String("stats")) {
        QStringList lines;
        const QMap<QString, WireStats> functions = sim::statsByFunction();
        for (auto it = functions.cbegin(); it != functions.cend(); ++it)
            lines << statsLine(QStringLiteral("function"), it.key(), it.value());
        const QMap<QString, WireStats> devices = sim::statsByDevice();
        for (auto it = devices.cbegin(); it != devices.cend(); ++it)
            lines << statsLine(QStringLiteral("device"), it.key(), it.value());
        success = true;
        return lines.join(QLatin1Char('\n'));
    }
    if (command == QLatin1String("reset-stats")) {
        sim::resetStats();
        success = true;
        return QString();
    }
    if (command == QLatin1String("scenario")) {
        QString error;
        if (words.size() < 2 || !sim::loadScenario(trimmed.mid(words[0].size()).trimmed(), &error))
            return error.isEmpty() ? QStringLiteral("usage: scenario <demo|file>") : error;
        success = true;
        return QString();
    }
    if (command == QLatin1String("fast")) {
        bool fast = true;
        if (!onOff(words, 1, &fast))
            return QStringLiteral("usage: fast [on|off]");
        sim::setFastTiming(fast);
        success = true;
        return QString();
    }

    // Everything below acts on one device.
    static const QStringList deviceCommands{
        QStringLiteral("unplug"),       QStringLiteral("online"),     QStringLiteral("offline"),
        QStringLiteral("mute"),         QStringLiteral("unmute"),     QStringLiteral("screen-bad-reply"),
        QStringLiteral("battery"),      QStringLiteral("dpi-button"), QStringLiteral("rate-button"),
        QStringLiteral("light-button"), QStringLiteral("pairable"),   QStringLiteral("fail-upgrade"),
        QStringLiteral("dump")};
    if (!deviceCommands.contains(command))
        return QStringLiteral("unknown command \"%1\"; %2").arg(words[0], QLatin1String(HelpText));
    if (!needId())
        return id.isEmpty() ? QStringLiteral("%1 needs a device id").arg(command) : unknownDevice;

    bool done = false;
    bool flag = true;
    if (command == QLatin1String("unplug")) {
        done = sim::unplug(id);
    } else if (command == QLatin1String("online") || command == QLatin1String("offline")) {
        done = sim::setOnline(id, command == QLatin1String("online"));
    } else if (command == QLatin1String("mute") || command == QLatin1String("unmute")) {
        if (!onOff(words, 2, &flag))
            return QStringLiteral("usage: mute <id> [on|off]");
        done = sim::setMute(id, command == QLatin1String("mute") && flag);
    } else if (command == QLatin1String("screen-bad-reply")) {
        if (!onOff(words, 2, &flag))
            return QStringLiteral("usage: screen-bad-reply <id> [on|off]");
        done = sim::setScreenBadReply(id, flag);
    } else if (command == QLatin1String("pairable")) {
        if (!onOff(words, 2, &flag))
            return QStringLiteral("usage: pairable <id> [on|off]");
        done = sim::setPairable(id, flag);
    } else if (command == QLatin1String("battery")) {
        bool levelOk = false;
        const int level = words.value(2).toInt(&levelOk);
        const QString charging = words.value(3).toLower();
        if (!levelOk || level < 0 || level > 100 ||
            !(charging.isEmpty() || charging == QLatin1String("charging") || charging == QLatin1String("on") ||
              charging == QLatin1String("off")))
            return QStringLiteral("usage: battery <id> <0..100> [charging]");
        done = sim::setBattery(id, level, charging == QLatin1String("charging") || charging == QLatin1String("on"));
    } else if (command == QLatin1String("dpi-button")) {
        done = sim::pressDpiButton(id);
    } else if (command == QLatin1String("rate-button")) {
        bool codeOk = false;
        const QString text = words.value(2);
        const uint code = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&codeOk, 16)
                                                                                    : text.toUInt(&codeOk, 10);
        if (!codeOk || code > 0xFF)
            return QStringLiteral("usage: rate-button <id> <code>");
        done = sim::setReportRateByButton(id, uint8_t(code));
    } else if (command == QLatin1String("light-button")) {
        const QString which = words.value(2, QStringLiteral("all")).toLower();
        const int target = which == QLatin1String("dpi") ? 1 : which == QLatin1String("strip") ? 3 : 0;
        if (target == 0 && which != QLatin1String("all"))
            return QStringLiteral("usage: light-button <id> [all|dpi|strip]");
        done = sim::pressLightButton(id, target);
    } else if (command == QLatin1String("fail-upgrade")) {
        const QString value = words.value(2).toLower();
        bool percentOk = false;
        const int percent = value == QLatin1String("off") ? -1 : value.toInt(&percentOk);
        if (value != QLatin1String("off") && (!percentOk || percent < 0 || percent > 100))
            return QStringLiteral("usage: fail-upgrade <id> <0..100|off>");
        done = sim::failUpgradeAt(id, percent);
    } else if (command == QLatin1String("dump")) {
        const QByteArray memory = sim::memory(id);
        if (memory.isEmpty())
            return QStringLiteral("%1 has no mouse memory").arg(id);
        success = true;
        return hexDump(memory);
    }
    if (!done)
        return QStringLiteral("%1 does not apply to %2 in its present state").arg(command, id);
    success = true;
    return QString();
}

} // namespace hidusb
