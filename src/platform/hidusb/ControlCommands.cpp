/*
 * Parses and runs one text command of the simulator's control channel. execute splits the line
 * into words and looks up the first word in the Commands table. For device commands, it first
 * checks that the second word names a plugged device. It then calls the handler, which checks its
 * own arguments and acts on the simulated bus through the sim functions. Each handler returns a
 * Reply (success with optional output, or failure with a message), and execute hands back the text
 * and reports success through ok.
 */
#include "platform/hidusb/ControlCommands.h"

#include "platform/hidusb/ScenarioParser.h"
#include "platform/hidusb/SimControl.h"
#include "platform/hidusb/SimulatedBus.h"

#include <QStringList>

namespace hidusb {

namespace {

// Returned by help and appended to the message for an unknown command.
const char HelpText[] = "commands: list | plug <kind key=value...> | unplug <id> | online <id> | offline <id> | "
                        "mute <id> [on|off] | screen-bad-reply <id> [on|off] | battery <id> <level> [charging] | "
                        "dpi-button <id> | rate-button <id> <code> | light-button <id> [all|dpi|strip] | "
                        "pairable <id> [on|off] | fail-upgrade <id> <percent|off> | dump <id> | stats | "
                        "reset-stats | scenario <demo|file> | fast [on|off] | help";

// A missing word means on. "mute d1" gives true and "mute d1 off" gives false. "mute d1 maybe"
// returns false, so the caller answers with its usage text. Case is ignored.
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

// Gives one line such as "device m1 calls=2 reports=5 bytes=320".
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

// With ok false, text is the error message; with ok true, it is output that may be empty.
struct Reply
{
    bool ok = false;
    QString text;
};

Reply done(const QString& text = QString())
{
    return Reply{true, text};
}

Reply failed(const QString& text)
{
    return Reply{false, text};
}

// The words of a command line; id is the second word.
struct Line
{
    // rest() cuts as many characters as words[0] has from the front of this, so it keeps the space
    // that followed the command word.
    QString trimmed;
    QStringList words;
    // The command word is lower-cased, so matching ignores case; the id is kept exactly as typed.
    QString command;
    // Empty when the line has a single word.
    QString id;
    // The text after the command word.
    QString rest() const { return trimmed.mid(words[0].size()); }
};

// A device command's result: applied, or refused in the device's present state.
Reply applied(bool applied, const Line& line)
{
    // A false result from the sim call becomes a failure naming the command and the id.
    return applied ? done()
                   : failed(QStringLiteral("%1 does not apply to %2 in its present state").arg(line.command, line.id));
}

Reply help(const Line&)
{
    return done(QLatin1String(HelpText));
}

Reply list(const Line&)
{
    QStringList lines;
    for (const QString& device : sim::devices())
        lines << sim::describe(device);
    return done(lines.join(QLatin1Char('\n')));
}

Reply plug(const Line& line)
{
    ScenarioEntry entry;
    QString error;
    // The text after "plug" is parsed as one scenario line, and whatever the bus's plug returns
    // becomes the reply text.
    if (!ScenarioParser::parseLine(line.rest(), &entry, &error))
        return failed(error);
    // Plugged with its states in one step, as a scenario line is: never seen answering before its mute.
    return done(SimulatedBus::instance().plug(entry));
}

Reply stats(const Line&)
{
    QStringList lines;
    // QMap iterates in key order, so function lines come out sorted by name, followed by the
    // device lines sorted by id.
    const QMap<QString, WireStats> functions = sim::statsByFunction();
    for (auto it = functions.cbegin(); it != functions.cend(); ++it)
        lines << statsLine(QStringLiteral("function"), it.key(), it.value());
    const QMap<QString, WireStats> devices = sim::statsByDevice();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        lines << statsLine(QStringLiteral("device"), it.key(), it.value());
    return done(lines.join(QLatin1Char('\n')));
}

Reply resetStats(const Line&)
{
    sim::resetStats();
    return done();
}

Reply scenario(const Line& line)
{
    QString error;
    // With no argument, or a load that fails without a message, the usage text is returned. rest()
    // is trimmed because it starts with a space.
    if (line.words.size() < 2 || !sim::loadScenario(line.rest().trimmed(), &error))
        return failed(error.isEmpty() ? QStringLiteral("usage: scenario <demo|file>") : error);
    return done();
}

Reply fast(const Line& line)
{
    bool fast = true;
    // "fast" alone turns fast timing on, and any word other than the on/off forms is a usage
    // error.
    if (!onOff(line.words, 1, &fast))
        return failed(QStringLiteral("usage: fast [on|off]"));
    sim::setFastTiming(fast);
    return done();
}

Reply unplug(const Line& line)
{
    return applied(sim::unplug(line.id), line);
}

Reply setOnline(const Line& line)
{
    // "online" and "offline" share this handler, and the command word chooses the state.
    return applied(sim::setOnline(line.id, line.command == QLatin1String("online")), line);
}

// "<command> <id> [on|off]" switches a device flag.
template <bool (*Set)(const QString&, bool)> Reply switchFlag(const Line& line)
{
    // The flag is the third word. "unmute" always sets false, and its usage message names mute.
    bool flag = true;
    if (!onOff(line.words, 2, &flag))
        return failed(QStringLiteral("usage: %1 <id> [on|off]")
                          .arg(line.command == QLatin1String("unmute") ? QStringLiteral("mute") : line.command));
    return applied(Set(line.id, line.command != QLatin1String("unmute") && flag), line);
}

Reply battery(const Line& line)
{
    bool levelOk = false;
    // value() gives an empty string for a missing word, which fails toInt. The charging word may
    // be absent or "off" (false), or "charging"/"on" (true); anything else is a usage error.
    const int level = line.words.value(2).toInt(&levelOk);
    const QString charging = line.words.value(3).toLower();
    if (!levelOk || level < 0 || level > 100 ||
        !(charging.isEmpty() || charging == QLatin1String("charging") || charging == QLatin1String("on") ||
          charging == QLatin1String("off")))
        return failed(QStringLiteral("usage: battery <id> <0..100> [charging]"));
    return applied(
        sim::setBattery(line.id, level, charging == QLatin1String("charging") || charging == QLatin1String("on")),
        line);
}

Reply dpiButton(const Line& line)
{
    return applied(sim::pressDpiButton(line.id), line);
}

Reply rateButton(const Line& line)
{
    bool codeOk = false;
    const QString text = line.words.value(2);
    // Accepts decimal or 0x-prefixed hex, so "0x7F" and "127" both give 127; values above 255 are
    // refused.
    const uint code = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&codeOk, 16)
                                                                                : text.toUInt(&codeOk, 10);
    if (!codeOk || code > 0xFF)
        return failed(QStringLiteral("usage: rate-button <id> <code>"));
    return applied(sim::setReportRateByButton(line.id, uint8_t(code)), line);
}

Reply lightButton(const Line& line)
{
    const QString which = line.words.value(2, QStringLiteral("all")).toLower();
    // "all" maps to 0, "dpi" to 1 and "strip" to 3. An unknown word also maps to 0, and the next
    // check tells it apart from "all".
    const int target = which == QLatin1String("dpi") ? 1 : which == QLatin1String("strip") ? 3 : 0;
    if (target == 0 && which != QLatin1String("all"))
        return failed(QStringLiteral("usage: light-button <id> [all|dpi|strip]"));
    return applied(sim::pressLightButton(line.id, target), line);
}

Reply failUpgrade(const Line& line)
{
    const QString value = line.words.value(2).toLower();
    bool percentOk = false;
    // "off" becomes -1, and a number from 0 to 100 passes through unchanged.
    const int percent = value == QLatin1String("off") ? -1 : value.toInt(&percentOk);
    if (value != QLatin1String("off") && (!percentOk || percent < 0 || percent > 100))
        return failed(QStringLiteral("usage: fail-upgrade <id> <0..100|off>"));
    return applied(sim::failUpgradeAt(line.id, percent), line);
}

Reply dump(const Line& line)
{
    const QByteArray memory = sim::memory(line.id);
    // An empty result means the device has no mouse memory to show.
    if (memory.isEmpty())
        return failed(QStringLiteral("%1 has no mouse memory").arg(line.id));
    return done(hexDump(memory));
}

struct Command
{
    const char* name;
    bool onDevice; // the second word names a plugged device
    Reply (*run)(const Line&);
};

// Searched in order by exact lower-case name. For entries marked onDevice, execute refuses the
// command before the handler runs unless the id names a plugged device.
const Command Commands[] = {
    {"help", false, help},
    {"list", false, list},
    {"plug", false, plug},
    {"stats", false, stats},
    {"reset-stats", false, resetStats},
    {"scenario", false, scenario},
    {"fast", false, fast},
    {"unplug", true, unplug},
    {"online", true, setOnline},
    {"offline", true, setOnline},
    {"mute", true, switchFlag<sim::setMute>},
    {"unmute", true, switchFlag<sim::setMute>},
    {"screen-bad-reply", true, switchFlag<sim::setScreenBadReply>},
    {"pairable", true, switchFlag<sim::setPairable>},
    {"battery", true, battery},
    {"dpi-button", true, dpiButton},
    {"rate-button", true, rateButton},
    {"light-button", true, lightButton},
    {"fail-upgrade", true, failUpgrade},
    {"dump", true, dump},
};

} // namespace

QString ControlCommands::execute(const QString& text, bool* ok)
{
    // ok may be null, in which case the result goes to a local instead, so success can always be
    // written.
    bool dummy = false;
    bool& success = ok ? *ok : dummy;
    success = false;
    Line line;
    line.trimmed = text.trimmed();
    // Splits on single spaces only, skipping empty parts, so a tab stays inside a word.
    line.words = line.trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (line.words.isEmpty())
        return QStringLiteral("empty command");
    line.command = line.words[0].toLower();
    line.id = line.words.value(1);

    for (const Command& command : Commands) {
        if (line.command != QLatin1String(command.name))
            continue;
        // A missing id and an unknown id get different messages, and success stays false for both.
        if (command.onDevice && (line.id.isEmpty() || !sim::devices().contains(line.id)))
            return line.id.isEmpty() ? QStringLiteral("%1 needs a device id").arg(line.command)
                                     : QStringLiteral("no device \"%1\" (see list)").arg(line.id);
        const Reply reply = command.run(line);
        success = reply.ok;
        return reply.text;
    }
    // The original spelling of the command word is echoed, followed by the help text.
    return QStringLiteral("unknown command \"%1\"; %2").arg(line.words[0], QLatin1String(HelpText));
}

} // namespace hidusb
