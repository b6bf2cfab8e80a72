#pragma once

#include "platform/hidusb/SimControl.h"

#include <QString>
#include <QVector>

namespace hidusb {

// One device of a scenario: what to plug and the states to set right after.
struct ScenarioEntry
{
    DeviceSpec spec;
    bool mute = false;
    bool pairable = false;
    int failUpgradeAt = -1;
    bool screenBadReply = false;
};

// Reads the scenario text format (documented in ScenarioParser.cpp and data/scenarios/README.md).
class ScenarioParser
{
  public:
    static bool parseLine(const QString& line, ScenarioEntry* entry, QString* error);
    static bool parseText(const QString& text, QVector<ScenarioEntry>* entries, QString* error);
    // "demo", a file path, or the name of a file in <program folder>/scenarios (".scenario" optional).
    static bool load(const QString& scenario, QVector<ScenarioEntry>* entries, QString* error);
    static QString demoText();
    // The scenario word of a kind ("receiver8k", "cabled", ...), as mousesim-ctl list shows it.
    static QString kindName(DeviceKind kind);
};

} // namespace hidusb
