#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

// Macro files (one text file per macro in the macro folder) and the macro export file: one reader and
// one writer for each, and the limits a macro has because the mouse keeps it in one fixed block.

// The per-user macro folder: <user folder>/usersetting/MacroPage.
QString MacroFolder();

// Whether a macro name, which may come from a device image or an imported file, may name a file of the
// macro folder: not empty, not "." or "..", no "/", "\", ":", NUL or control character, no "xml" and no
// ".ini" inside (the macro list would hide or misread it), and the file resolves inside the folder.
bool IsSafeMacroName(const QString& name);

// The macro's file, <folder>/<name>.ini; empty for a name that IsSafeMacroName refuses.
QString MacroFilePathOf(const QString& name);

namespace macrofile {

// What one block of the mouse holds: the name's UTF-8 bytes and the key events.
constexpr int MaxNameBytes = int(sizeof(MacroBlock::name));
constexpr int MaxKeyEvents = int(sizeof(MacroBlock::events) / sizeof(MacroBlock::events[0]));

// The name's UTF-8 bytes, at most MaxNameBytes, cut between characters.
QByteArray nameBytes(const QString& name);
// The name as a block keeps it.
QString fittedName(const QString& name);

// One line of a macro file after the repeat line: a key event or a pause.
struct Event
{
    bool delay = false;
    // Key events: the usage as the file writes it ("0x04"; empty for a key the name tables do not know,
    // whose line holds the flag alone), the kind (0 modifier bits, 1 keyboard usage, 4 mouse-button bits)
    // and press or release.
    QString code;
    int kind = 0;
    bool release = false;
    // Pauses, in milliseconds.
    quint32 delayMs = 0;

    static Event key(const QString& code, int kind, bool release);
    static Event pause(quint32 ms);
};

struct Content
{
    // False for an empty file (a macro created and never saved).
    bool hasRepeatLine = false;
    // The first word of line 1 (the repeat code as written); empty when the line has none.
    QString repeat;
    QVector<Event> events;
};

// Line 1, then one line per key event ("<code> <kind> <0|1>") or pause ("<ms>ms"). Lines are cut at a NUL
// byte and split at runs of spaces. A key line has three words and ends in a line end; a pause is one word,
// a number with or without "ms". Other lines are skipped.
Content parse(const QByteArray& bytes);
// False when the file is missing, not a plain file or unreadable.
bool read(const QString& path, Content* content);

// Line 1 ends in CR LF; event lines in `lineEnd` (LF where events came from the mouse).
QByteArray format(const Content& content, const QByteArray& lineEnd = "\r\n");
// Replaces the file in one step: on any failure the old file stays and false comes back.
bool write(const QString& path, const Content& content, const QByteArray& lineEnd = "\r\n");
// Replaces line 1 and keeps the rest of the file byte for byte; creates a file of line 1 alone.
bool writeRepeatLine(const QString& path, const QString& repeat);

// The block for the mouse: each key event is one event of the block, each pause adds to the pause after
// the key event before it (a pause before the first key has nothing to follow). Key events past
// MaxKeyEvents are left out and `cut` says so.
MacroBlock block(const QString& name, const QVector<Event>& events, bool* cut = nullptr);
// Whether two blocks hold the same events (names aside).
bool sameEvents(const MacroBlock& a, const MacroBlock& b);

// ---- The export file: a stream of a tag, the name and the repeat text in fixed fields, the entry count,
// then per entry its text, its icon and, for key entries, a press or release flag.

constexpr char ExportTag[] = "Brisq";

struct ExportEntry
{
    QString text; // a key name, or a pause ("10ms")
    bool release = false;
    QVector<QImage> pictures; // the icon; empty for none
    bool isDelay() const;
};

struct Export
{
    QString tag;
    QString name;
    QString repeat;
    QVector<ExportEntry> entries;
    // Reading stopped after the MaxKeyEvents-th key entry.
    bool cut = false;
};

QByteArray formatExport(const Export& file);
bool writeExport(const QString& path, const Export& file);

// Reads what the bytes hold: false when not even the three fields are there. Entries are read up to the
// count, the end of the data or the first damaged record. An icon is taken only from the picture bytes
// in its record; a file name there is never opened.
bool parseExport(const QByteArray& bytes, Export* file);
// False when the file is not a plain file, cannot be read or is larger than an export can be.
bool readExport(const QString& path, Export* file);

} // namespace macrofile
