#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

// Macro files (one text file per macro in the macro folder) and the macro export file: one reader and
// one writer for each, and the limits a macro has because the mouse keeps it in one fixed block.

// The per-user macro folder: <user folder>/usersetting/MacroPage.
QString MacroFolder();

// Whether a macro name, which may come from a device image or an imported file, may name a file of the
// macro folder: not empty, not "." or "..", no "/", "\", ":", NUL or control character, no "xml" and no
// ".ini" inside (the macro list would hide or misread it), and the file resolves inside the folder.
bool IsSafeMacroName(const QString& name);

// The macro that a file of the macro folder shows as on the macro page and the button page: only
// "<name>.ini" for a name that IsSafeMacroName takes, so that a listed name's file is the listed file; a null
// string for any other file.
QString ListedMacroNameOf(const QString& fileName);

// The macro's file, <folder>/<name>.ini; empty for a name that IsSafeMacroName refuses.
QString MacroFilePathOf(const QString& name);

// The macros that the macro page and the button page list, in list order: each plain file of the macro
// folder that ListedMacroNameOf names, hidden ones too (a mouse or an import may name a macro ".x"), sorted
// by name ignoring case. No link is listed: a listed name's file is a file of the folder.
QStringList ListedMacroNames();
// The same listing of another folder.
QStringList ListedMacroNames(const QString& folder);

namespace macrofile {

// What one block of the mouse holds: the name's UTF-8 bytes and the key events.
constexpr int MaxNameBytes = int(sizeof(MacroBlock::name));
constexpr int MaxKeyEvents = int(sizeof(MacroBlock::events) / sizeof(MacroBlock::events[0]));

// The name's UTF-8 bytes, at most MaxNameBytes, cut between characters.
QByteArray nameBytes(const QString& name);
// The name as a block keeps it.
QString fittedName(const QString& name);
// Whether a block keeps the whole name. A longer name comes back from the mouse cut, as the name of
// another macro, so such a macro is never sent to the mouse.
bool keepsWholeName(const QString& name);

// One event of a macro, decoded once from a file line, an event-list entry or a block of the mouse; both
// pages keep a macro's events in this form and the event list shows them as text.
struct Event
{
    enum Type { Key, Pause, Line };
    Type type = Key;
    // Keys: the kind (0 modifier bits, 1 keyboard usage, 4 mouse-button bits) and usage of a name of the
    // key names, press or release.
    int kind = 1;
    int usage = 0;
    bool release = false;
    // Pauses, in milliseconds; a hand-edited file may hold more than a block's 32 bits.
    quint64 delayMs = 0;
    // A file line the program cannot show as a key or a pause, without its line end: written back as it
    // was, shown as its text, never sent to the mouse.
    QByteArray line;

    static Event key(int kind, int usage, bool release);
    static Event pause(quint64 ms);
    static Event kept(const QByteArray& line);
    // The key of a name of the key names (mouse buttons of any language); false for another name.
    static bool fromName(const QString& name, bool release, Event* event);
    bool isKey() const { return type == Key; }
    bool isPause() const { return type == Pause; }
    bool isKept() const { return type == Line; }
    // What the event list shows: the key's name, "10ms", or the kept line.
    QString text() const;
    bool operator==(const Event& other) const;
};

// The repeat codes of line 1 besides a count of 1 to 250.
constexpr int RepeatUntil = 253;
constexpr int RepeatWhileHeld = 254;
constexpr int RepeatUntilClick = 255;
constexpr int MaxRepeatCount = 250;

struct Content
{
    // False for an empty file (a macro created and never saved).
    bool hasRepeatLine = false;
    // The first word of line 1 as written; empty when the line has none.
    QString repeat;
    QVector<Event> events;
};

// The one reading of line 1, for the page and the mouse alike: the first word as a decimal number ("+5"
// is 5), 253, 254, 255 or a count of 1 to 250; any other word (out of range, not a number, none) is a
// count of 1.
int repeatCode(const QString& word);
int repeatCode(const Content& content);

// Line 1, then one line per event: a key "<code> <kind> <0|1>", a pause "<ms>ms" (or a bare number), or a
// kept line as it stands. Words are separated by runs of spaces; blanks at either end of a line are
// ignored; a line of blanks alone is dropped. A key line is read through the key names: a code or kind
// they do not hold keeps its line.
Content parse(const QByteArray& bytes);
// False when the file is missing, not a plain file or unreadable.
bool read(const QString& path, Content* content);

// Line 1 ends in CR LF; event lines in `lineEnd` (LF where events came from the mouse).
QByteArray format(const Content& content, const QByteArray& lineEnd = "\r\n");
// Replaces the file in one step: on any failure the old file stays and false comes back.
bool write(const QString& path, const Content& content, const QByteArray& lineEnd = "\r\n");
// Replaces line 1 and keeps the rest of the file byte for byte; creates a file of line 1 alone.
bool writeRepeatLine(const QString& path, const QString& repeat);

// The events of a block the list takes: one per key, and one for a pause before the first key. The event
// of no key that follows a last pause is not counted: a full block leaves it out, which loses nothing.
// Every limit on a macro's length counts this, so that what a page takes always fits the block.
int blockEventCount(const QVector<Event>& events);
bool fitsBlock(const QVector<Event>& events);
// The keys of the list that a block keeps, from the first: all of them when the list fits; else the most
// that fit and leave no key pressed whose release they leave out, so that a cut never holds a key down (a
// key that the list itself never releases stays as the list has it). Every cut counts this.
int blockKeyCount(const QVector<Event>& events);

// The block for the mouse, one event per key with the pause after it as its delay. A pause with no key
// before it (at the start) is an event of no key (a press of kind 0, usage 0) carrying the delay, pauses in
// a row add up (the sum stops at 32 bits), and a list that ends in a pause ends in an event of no key
// without delay; a list of no key and no pause is no event (count 0). Kept lines send nothing. A list
// that does not fit is cut after its first blockKeyCount keys and `cut` says so.
MacroBlock block(const QString& name, const QVector<Event>& events, bool* cut = nullptr);
// Whether two blocks hold the same events (names aside). A lone event of no key and no pause, the empty
// macro as earlier builds sent it, is no event.
bool sameEvents(const MacroBlock& a, const MacroBlock& b);
// The block as the mouse stores it: its pauses in 16 bits, its kinds, counts and name within the mouse's
// fields. What a mouse holds is only ever known in this form.
MacroBlock storedBlock(const MacroBlock& block);
// Whether a mouse whose button holds `held` holds the events of `block`, both as the mouse stores them.
bool mouseHolds(const MacroBlock& held, const MacroBlock& block);
// Whether a mouse whose button holds `held` holds the macro of a file with these events: the file's own
// block, or for a file longer than a block any run of its leading events, as earlier builds cut such a file
// (one cut it at the block's last event, whatever key was left pressed). A file is never shortened to what
// its mouse holds of it. Only a read of the mouse asks this: whether a save has reached the mouse is
// judged against the file's own block (mouseHolds).
bool mouseHoldsFile(const MacroBlock& held, const QVector<Event>& events);
// The events of a block as the event list shows them: each key named, a pause between two events; an
// event of no key shows only its pause, so that a list's block reads back as that list.
QVector<Event> eventsOf(const MacroBlock& block);

// ---- The export file: a stream of a tag, the name and the repeat text in fixed fields, the entry count,
// then per entry its text, its icon and, for key entries, a press or release flag.

constexpr char ExportTag[] = "Brisq";
// Put before a kept line's text: no key name and no pause starts with it, so the line never comes back as
// an event, and a reader that does not know it sees a key it has no name for.
constexpr char KeptLineMark[] = "#";

struct ExportEntry
{
    QString text; // a key name, a pause ("10ms"), or KeptLineMark and a kept line
    bool release = false;
    QVector<QImage> pictures; // the icon; empty for none
    bool isDelay() const;
    // The entry of an event, without icon.
    static ExportEntry of(const Event& event);
    // The event the entry stands for: a marked kept line, a key of any language's names, a pause, else its
    // text kept as a line.
    Event event() const;
};

struct Export
{
    QString tag;
    QString name;
    QString repeat;
    QVector<ExportEntry> entries;
    // The entries were cut after the last key that the block keeps (see blockKeyCount).
    bool cut = false;
    // Reading stopped at a damaged record, or at the end of the data before the count: the entries
    // after it are missing.
    bool damaged = false;
};

QByteArray formatExport(const Export& file);
bool writeExport(const QString& path, const Export& file);

// Reads what the bytes hold: false when not even the three fields are there. Entries are read up to the
// count, the end of the data or the first damaged record. An icon is taken only from the picture bytes
// in its record; a file name there is never opened.
bool parseExport(const QByteArray& bytes, Export* file);
// False when the file is not a plain file, cannot be read or is larger than an export can be.
bool readExport(const QString& path, Export* file);

// The macro file of an import: line 1 as the page and the mouse read it, and each entry's event as its line
// of the file reads back (a text that reads as a key or a pause is that event, a blank one is dropped).
// `sources` gets, for each event, the index of its entry.
Content imported(const Export& file, QVector<int>* sources = nullptr);

} // namespace macrofile
