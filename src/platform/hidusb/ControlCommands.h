#pragma once

#include <QString>

namespace hidusb {

// The line protocol of the control socket. A client sends one command per line; the reply is the
// command's output lines followed by "ok", or a single "error: <message>" line. Commands:
//   list                             one line per device (id, kind, ids, state, path)
//   plug <scenario line>             plugs a device, answers its id (ScenarioParser has the format)
//   unplug <id>
//   online <id> | offline <id>       the mouse answers or not
//   mute <id> [on|off]               online but answering no request
//   screen-bad-reply <id> [on|off]   the screen answers the time packet with a bad checksum
//   battery <id> <level> [charging]  the mouse reports its new battery state
//   dpi-button <id>                  the mouse moves to its next DPI level and reports it
//   rate-button <id> <code>          the mouse switches its report rate itself
//   light-button <id> [all|dpi|strip]
//   pairable <id> [on|off]           a mouse of the receiver's CID is ready to pair
//   fail-upgrade <id> <percent|off>
//   dump <id>                        hexadecimal dump of the mouse memory (current profile)
//   stats                            wire accounting per library function and per device
//   reset-stats | scenario <demo|file> | fast [on|off] | help
class ControlCommands
{
  public:
    static QString execute(const QString& line, bool* ok);
};

} // namespace hidusb
