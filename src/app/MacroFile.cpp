#include "app/MacroFile.h"

#include "app/KeyNames.h"
#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/DeviceMemoryFormat.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <QSize>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The temporary file of a macro file's save, in the macro folder. The lists hide it (it does not end in
// ".ini") and it is no macro's file: a macro name holds no ".ini".
constexpr char MacroSaveTemporary[] = ".macro.ini.XXXXXX";

} // namespace

QString MacroFolder()
{
    return platform::userFolder() + QStringLiteral("/usersetting/MacroPage");
}

bool IsSafeMacroName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return false;
    }
    if (name.contains(QLatin1String("xml")) || name.contains(QLatin1String(".ini")))
        return false;
    const QString folder = QDir::cleanPath(MacroFolder());
    const QString file = QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".ini"));
    return QFileInfo(file).absolutePath() == folder;
}

QString ListedMacroNameOf(const QString& fileName)
{
    // Exactly the files a listed name opens and deletes: any other file of the folder (a save's temporary,
    // "a.ini.ini", "notes.txt") would show as a macro whose file is another one or none.
    const QString suffix = QStringLiteral(".ini");
    const QString name = fileName.left(fileName.size() - suffix.size());
    return fileName.endsWith(suffix) && IsSafeMacroName(name) ? name : QString();
}

QString MacroFilePathOf(const QString& name)
{
    if (!IsSafeMacroName(name))
        return QString();
    return MacroFolder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}

QStringList ListedMacroNames()
{
    return ListedMacroNames(MacroFolder());
}

QStringList ListedMacroNames(const QString& folder)
{
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo& file : files) {
        const QString name = ListedMacroNameOf(file.fileName());
        if (!name.isNull())
            names.append(name);
    }
    return names;
}

namespace macrofile {

namespace {

// Far above any real file (a 70-event macro is about 1 KB, its export a few KB with its pictures); a
// file beyond is not one of ours and is not read into memory.
constexpr qint64 MaxMacroFileBytes = 4 * 1024 * 1024;
constexpr qint64 MaxExportBytes = 16 * 1024 * 1024;

// The fixed fields of the export file.
constexpr int TagBytes = 12;
constexpr int ExportNameBytes = 48;
constexpr int RepeatBytes = 12;
// The stream layout other computers read.
constexpr QDataStream::Version ExportStreamVersion = QDataStream::Qt_5_6;

// Icon pictures beyond this are not decoded: an icon is drawn at list-row size.
constexpr quint32 MaxPictureSide = 1024;

bool readWhole(const QString& path, qint64 limit, QByteArray* bytes)
{
    // Only plain files: a named pipe or a device would block the window or never end.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return false;
    *bytes = file.read(limit + 1);
    return file.error() == QFileDevice::NoError && bytes->size() <= limit;
}

// A macro file's save goes through a temporary file that the macro lists hide whatever the macro's name
// (QSaveFile would name it after the macro and fill in an "XXXXXX" of the name).
bool writeMacroFile(const QString& path, const QByteArray& bytes)
{
    return platform::replaceFile(path, bytes, QLatin1String(MacroSaveTemporary));
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return platform::commitSaveFile(file);
}

// A pause word: digits, with or without "ms"; false for anything else and beyond 64 bits.
bool pauseOf(QString word, quint64* ms)
{
    word = word.trimmed();
    if (word.endsWith(QLatin1String("ms")))
        word.chop(2);
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    *ms = word.toULongLong(&ok);
    return ok;
}

bool digitsOnly(const QString& word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// One file line after line 1, without its line end; false for a line of blanks alone.
bool lineEvent(const QByteArray& line, Event* event)
{
    // A NUL would end the line's text on a reader that takes it as a C string: kept as it stands.
    if (line.contains('\0')) {
        *event = Event::kept(line);
        return true;
    }
    const QStringList words = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    quint64 ms = 0;
    int usage = 0;
    if (words.size() == 3 && digitsOnly(words.at(1)) && words.at(1).size() == 1 &&
        (words.at(2) == QLatin1String("0") || words.at(2) == QLatin1String("1")) &&
        MacroKeyOfCode(words.at(0), words.at(1).toInt(), &usage))
        *event = Event::key(words.at(1).toInt(), usage, words.at(2) == QLatin1String("1"));
    else if (words.size() == 1 && pauseOf(words.first(), &ms))
        *event = Event::pause(ms);
    else
        *event = Event::kept(line);
    return true;
}

QByteArray field(const QByteArray& text, int size)
{
    QByteArray bytes = text.left(size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// A field's text: its bytes up to the first zero byte, as UTF-8, without line ends.
QString fieldText(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    QString text = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// The length of the PNG image that starts at `at`, found by its chunks; -1 when the bytes there are not
// a whole PNG image. The image's size comes back in `size`.
qint64 pngLength(const QByteArray& bytes, qint64 at, QSize* size)
{
    static const char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (at < 0 || bytes.size() - at < 8 || std::memcmp(bytes.constData() + at, signature, 8) != 0)
        return -1;
    const auto u32 = [&bytes](qint64 pos) { return qFromBigEndian<quint32>(bytes.constData() + pos); };
    qint64 pos = at + 8;
    for (bool first = true;; first = false) {
        if (bytes.size() - pos < 12)
            return -1;
        const quint32 length = u32(pos);
        if (qint64(length) > bytes.size() - pos - 12)
            return -1;
        const QByteArray type = bytes.mid(int(pos + 4), 4);
        if (first) {
            if (type != "IHDR" || length < 8)
                return -1;
            *size = QSize(int(qMin<quint32>(u32(pos + 8), INT_MAX)), int(qMin<quint32>(u32(pos + 12), INT_MAX)));
        }
        pos += 12 + qint64(length);
        if (type == "IEND")
            return pos - at;
    }
}

// An icon record as Qt writes an icon. Only pictures stored in the record are taken, decoded from their
// own bytes, so that no decoder can read into the records that follow; a file or theme name it holds is
// skipped unread. False when the record is damaged or of a kind whose length cannot be known. Without
// `pictures`, the record is only passed over.
bool readIcon(QDataStream& stream, const QByteArray& bytes, QVector<QImage>* pictures)
{
    QString engine;
    stream >> engine;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (engine.isEmpty())
        return true;
    if (engine == QLatin1String("QIconLoaderEngine")) {
        QString themeName;
        stream >> themeName;
        return stream.status() == QDataStream::Ok;
    }
    if (engine != QLatin1String("QPixmapIconEngine"))
        return false;
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        if (stream.atEnd())
            return false;
        qint32 marker = 0;
        stream >> marker;
        if (marker != 0) {
            QSize size;
            const qint64 length = pngLength(bytes, stream.device()->pos(), &size);
            if (length < 0)
                return false;
            if (pictures && size.width() > 0 && size.height() > 0 && quint32(size.width()) <= MaxPictureSide &&
                quint32(size.height()) <= MaxPictureSide) {
                const QImage picture = QImage::fromData(bytes.mid(int(stream.device()->pos()), int(length)), "PNG");
                if (!picture.isNull())
                    pictures->append(picture);
            }
            stream.skipRawData(int(length));
        }
        QString fileName;
        QSize size;
        quint32 mode = 0;
        quint32 state = 0;
        stream >> fileName >> size >> mode >> state;
        if (stream.status() != QDataStream::Ok)
            return false;
    }
    return true;
}

// An icon record of the pictures, as Qt writes an icon made of pixmaps (normal mode, off state), without
// the file names: those are of the computer that wrote the file.
void writeIcon(QDataStream& stream, const QVector<QImage>& pictures)
{
    if (pictures.isEmpty()) {
        stream << QString();
        return;
    }
    stream << QStringLiteral("QPixmapIconEngine") << qint32(pictures.size());
    for (const QImage& picture : pictures) {
        if (picture.isNull()) {
            stream << qint32(0);
        } else {
            stream << qint32(1);
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            QImageWriter(&png, "png").write(picture);
            stream.writeRawData(png.data().constData(), png.data().size());
        }
        stream << QString() << picture.size() << quint32(0) << quint32(1);
    }
}

} // namespace

QByteArray nameBytes(const QString& name)
{
    QByteArray bytes;
    for (uint point : name.toUcs4()) {
        const QByteArray one = QString::fromUcs4(&point, 1).toUtf8();
        if (bytes.size() + one.size() > MaxNameBytes)
            break;
        bytes += one;
    }
    return bytes;
}

QString fittedName(const QString& name)
{
    return QString::fromUtf8(nameBytes(name));
}

bool keepsWholeName(const QString& name)
{
    return nameBytes(name) == name.toUtf8();
}

Event Event::key(int kind, int usage, bool release)
{
    Event event;
    event.kind = kind;
    event.usage = usage;
    event.release = release;
    return event;
}

Event Event::pause(quint64 ms)
{
    Event event;
    event.type = Pause;
    event.delayMs = ms;
    return event;
}

Event Event::kept(const QByteArray& line)
{
    Event event;
    event.type = Line;
    event.line = line;
    return event;
}

bool Event::fromName(const QString& name, bool release, Event* event)
{
    int kind = 0;
    int usage = 0;
    if (!MacroKeyOfAnyLanguage(name, &kind, &usage))
        return false;
    *event = key(kind, usage, release);
    return true;
}

QString Event::text() const
{
    switch (type) {
    case Key:
        return MacroKeyName(kind, usage);
    case Pause:
        return QString::number(delayMs) + QStringLiteral("ms");
    case Line:
        break;
    }
    return QString::fromUtf8(line.constData(), line.size());
}

bool Event::operator==(const Event& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case Key:
        return kind == other.kind && usage == other.usage && release == other.release;
    case Pause:
        return delayMs == other.delayMs;
    case Line:
        break;
    }
    return line == other.line;
}

int repeatCode(const QString& word)
{
    // As a decimal number, the way the repeat line has always been read: a sign is part of the number.
    bool ok = false;
    const int code = word.toInt(&ok, 10);
    if (!ok)
        return 1;
    if (code == RepeatUntil || code == RepeatWhileHeld || code == RepeatUntilClick ||
        (code >= 1 && code <= MaxRepeatCount))
        return code;
    return 1;
}

int repeatCode(const Content& content)
{
    return repeatCode(content.repeat);
}

Content parse(const QByteArray& bytes)
{
    Content content;
    bool first = true;
    for (int start = 0; start < bytes.size();) {
        const int end = bytes.indexOf('\n', start);
        QByteArray line = bytes.mid(start, end < 0 ? -1 : end - start);
        start = end < 0 ? bytes.size() : end + 1;
        // As a text-mode read gives it: CR LF becomes LF.
        if (end >= 0 && line.endsWith('\r'))
            line.chop(1);
        if (first) {
            first = false;
            content.hasRepeatLine = true;
            const int nul = line.indexOf('\0');
            const QStringList words =
                QString::fromUtf8(nul < 0 ? line : line.left(nul)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            content.repeat = words.isEmpty() ? QString() : words.first().trimmed();
            continue;
        }
        Event event;
        if (lineEvent(line, &event))
            content.events.append(event);
    }
    return content;
}

bool read(const QString& path, Content* content)
{
    QByteArray bytes;
    if (path.isEmpty() || !readWhole(path, MaxMacroFileBytes, &bytes))
        return false;
    *content = parse(bytes);
    return true;
}

QByteArray format(const Content& content, const QByteArray& lineEnd)
{
    QByteArray bytes = content.repeat.toUtf8() + "\r\n";
    for (const Event& event : content.events) {
        switch (event.type) {
        case Event::Key:
            bytes += MacroKeyCode(event.usage).toUtf8() + ' ' + QByteArray::number(event.kind) + ' ' +
                     (event.release ? '1' : '0');
            break;
        case Event::Pause:
            bytes += QByteArray::number(event.delayMs) + "ms";
            break;
        case Event::Line:
            bytes += event.line;
            break;
        }
        bytes += lineEnd;
    }
    return bytes;
}

bool write(const QString& path, const Content& content, const QByteArray& lineEnd)
{
    return writeMacroFile(path, format(content, lineEnd));
}

bool writeRepeatLine(const QString& path, const QString& repeat)
{
    QByteArray rest;
    if (QFileInfo::exists(path)) {
        QByteArray bytes;
        if (!readWhole(path, MaxMacroFileBytes, &bytes))
            return false;
        const int end = bytes.indexOf('\n');
        rest = end < 0 ? QByteArray() : bytes.mid(end + 1);
    }
    return writeMacroFile(path, repeat.toUtf8() + "\r\n" + rest);
}

int blockEventCount(const QVector<Event>& events)
{
    int count = 0;
    bool keySeen = false;
    bool leadingPause = false;
    for (const Event& event : events) {
        if (event.isKey()) {
            ++count;
            keySeen = true;
        } else if (event.isPause() && !keySeen) {
            leadingPause = true;
        }
    }
    return count + (leadingPause ? 1 : 0);
}

bool fitsBlock(const QVector<Event>& events)
{
    return blockEventCount(events) <= MaxKeyEvents;
}

int blockKeyCount(const QVector<Event>& events)
{
    using Key = QPair<int, int>;
    QVector<const Event*> keys;
    bool leadingPause = false;
    for (const Event& event : events) {
        if (event.isKey())
            keys.append(&event);
        else if (event.isPause() && keys.isEmpty())
            leadingPause = true;
    }
    const int room = MaxKeyEvents - (leadingPause ? 1 : 0);
    if (keys.size() <= room)
        return keys.size();
    // Where each key is released last: a cut before that point must not keep the key pressed.
    QHash<Key, int> lastRelease;
    for (int i = 0; i < keys.size(); ++i) {
        if (keys.at(i)->release)
            lastRelease[Key(keys.at(i)->kind, keys.at(i)->usage)] = i;
    }
    QSet<Key> held;
    int kept = 0;
    for (int i = 0; i < room; ++i) {
        const Key key(keys.at(i)->kind, keys.at(i)->usage);
        if (keys.at(i)->release)
            held.remove(key);
        else
            held.insert(key);
        const bool whole = std::none_of(held.cbegin(), held.cend(),
                                        [&lastRelease, i](const Key& down) { return lastRelease.value(down, -1) > i; });
        if (whole)
            kept = i + 1;
    }
    return kept;
}

namespace {

// The events of a block for the list's first `keys` keys, one per key with the pause after it as its delay,
// as many as that takes: block() keeps what a block holds, a check against an earlier cut all of them.
std::vector<KeyEvent> keyEvents(const QVector<Event>& events, int keys, bool* any)
{
    // The event a key goes to; until a key or a pause fills it, it is an event of no key (all zero), which
    // the events end with.
    std::vector<KeyEvent> out(1, KeyEvent{});
    bool keyInSlot = false;
    bool afterPause = false;
    int placed = 0;
    *any = false;
    for (const Event& event : events) {
        if (event.isKey()) {
            if (placed == keys)
                break;
            ++placed;
            if (keyInSlot)
                out.push_back(KeyEvent{});
            KeyEvent& key = out.back();
            key.action = event.release ? 1 : 0;
            key.kind = uint8_t(event.kind);
            key.usage = uint16_t(event.usage);
            keyInSlot = true;
            afterPause = false;
            *any = true;
        } else if (event.isPause()) {
            // The pause closes its event; one right after it adds to the same delay.
            if (!afterPause)
                out.push_back(KeyEvent{});
            quint32& delay = out[out.size() - 2].delayMs;
            delay = event.delayMs > quint64(UINT32_MAX - delay) ? UINT32_MAX : quint32(delay + event.delayMs);
            keyInSlot = false;
            afterPause = true;
            *any = true;
        }
    }
    return out;
}

MacroBlock namedBlock(const QString& name)
{
    MacroBlock result;
    std::memset(&result, 0, sizeof(result));
    const QByteArray bytes = nameBytes(name);
    result.nameLength = uint8_t(bytes.size());
    std::memcpy(result.name, bytes.constData(), size_t(bytes.size()));
    return result;
}

} // namespace

MacroBlock block(const QString& name, const QVector<Event>& events, bool* cut)
{
    MacroBlock result = namedBlock(name);
    bool any = false;
    const std::vector<KeyEvent> keys = keyEvents(events, blockKeyCount(events), &any);
    // The cut leaves room for every key kept; a pause after the last one may open an event past the block.
    const int count = any ? qMin(int(keys.size()), MaxKeyEvents) : 0;
    std::copy(keys.cbegin(), keys.cbegin() + count, result.events);
    result.eventCount = uint8_t(count);
    if (cut)
        *cut = !fitsBlock(events);
    return result;
}

namespace {

int eventsInUse(const MacroBlock& block)
{
    const int count = qMin<int>(block.eventCount, MaxKeyEvents);
    const KeyEvent& first = block.events[0];
    const bool noEvent = first.action == 0 && first.kind == 0 && first.usage == 0 && first.delayMs == 0;
    return count == 1 && noEvent ? 0 : count;
}

} // namespace

bool sameEvents(const MacroBlock& a, const MacroBlock& b)
{
    const int count = eventsInUse(a);
    if (count != eventsInUse(b))
        return false;
    for (int i = 0; i < count; ++i) {
        const KeyEvent& x = a.events[i];
        const KeyEvent& y = b.events[i];
        if (x.action != y.action || x.kind != y.kind || x.usage != y.usage || x.delayMs != y.delayMs)
            return false;
    }
    return true;
}

MacroBlock storedBlock(const MacroBlock& block)
{
    // Through the mouse's own memory format, so that every field width and limit is the mouse's.
    auto image = std::make_unique<FlashDataMap>();
    std::memset(image.get(), 0, sizeof(FlashDataMap));
    image->macroBlocks[0] = block;
    std::vector<uint8_t> memory(DeviceMemorySize);
    if (!hidusb::encodeImage(*image, memory.data()) || !hidusb::decodeImage(memory.data(), image.get()))
        return block;
    return image->macroBlocks[0];
}

bool mouseHolds(const MacroBlock& held, const MacroBlock& block)
{
    return sameEvents(storedBlock(held), storedBlock(block));
}

bool mouseHoldsFile(const MacroBlock& held, const QVector<Event>& events)
{
    if (mouseHolds(held, block(QString(), events)))
        return true;
    if (fitsBlock(events))
        return false;
    // An earlier cut of a file longer than a block: the file's leading events, however many. The pause after
    // the last of them may have gone with the events cut.
    const MacroBlock stored = storedBlock(held);
    const int count = eventsInUse(stored);
    if (count == 0)
        return false;
    bool any = false;
    const std::vector<KeyEvent> all = keyEvents(events, INT_MAX, &any);
    if (int(all.size()) < count)
        return false;
    MacroBlock lead = namedBlock(QString());
    std::copy(all.cbegin(), all.cbegin() + count, lead.events);
    lead.eventCount = uint8_t(count);
    const MacroBlock leading = storedBlock(lead);
    MacroBlock undelayed = leading;
    undelayed.events[count - 1].delayMs = 0;
    return sameEvents(stored, leading) || sameEvents(stored, undelayed);
}

QVector<Event> eventsOf(const MacroBlock& block)
{
    QVector<Event> events;
    const int count = qMin<int>(block.eventCount, MaxKeyEvents);
    for (int i = 0; i < count; ++i) {
        const KeyEvent& key = block.events[i];
        // An event of no key only carries its pause: the one before the first key, or the end of a list
        // that ends in a pause.
        if (key.action != 0 || key.kind != 0 || key.usage != 0) {
            int kind = 1;
            int usage = 0;
            MacroKeyOfFlash(key.kind, key.usage, &kind, &usage);
            events.append(Event::key(kind, usage, key.action != 0));
        }
        // The pause after the last event is not shown.
        if (i + 1 < count)
            events.append(Event::pause(key.delayMs));
    }
    return events;
}

bool ExportEntry::isDelay() const
{
    return text.contains(QLatin1String("ms"));
}

ExportEntry ExportEntry::of(const Event& event)
{
    ExportEntry entry;
    entry.text = event.isKept() ? QLatin1String(KeptLineMark) + event.text() : event.text();
    entry.release = event.isKey() && event.release;
    return entry;
}

Event ExportEntry::event() const
{
    Event result;
    quint64 ms = 0;
    if (text.startsWith(QLatin1String(KeptLineMark)))
        result = Event::kept(text.mid(int(sizeof(KeptLineMark)) - 1).toUtf8());
    else if (isDelay())
        result = pauseOf(text, &ms) ? Event::pause(ms) : Event::kept(text.toUtf8());
    else if (!Event::fromName(text, release, &result))
        result = Event::kept(text.toUtf8());
    return result;
}

QByteArray formatExport(const Export& file)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(ExportStreamVersion);
    stream << field(ExportTag, TagBytes) << field(file.name.toUtf8(), ExportNameBytes)
           << field(file.repeat.toUtf8(), RepeatBytes) << qint32(file.entries.size());
    for (const ExportEntry& entry : file.entries) {
        stream << entry.text;
        writeIcon(stream, entry.pictures);
        if (!entry.isDelay())
            stream << (entry.release ? "1" : "0");
    }
    return bytes;
}

bool writeExport(const QString& path, const Export& file)
{
    return writeWhole(path, formatExport(file));
}

namespace {

// An entry's event as its line of the macro file reads back; none for a blank text.
QVector<Event> entryEvents(const ExportEntry& entry)
{
    Content line;
    line.events.append(entry.event());
    return parse(format(line)).events;
}

} // namespace

bool parseExport(const QByteArray& bytes, Export* file)
{
    QDataStream stream(bytes);
    stream.setVersion(ExportStreamVersion);
    QByteArray tag;
    QByteArray name;
    QByteArray repeat;
    stream >> tag >> name >> repeat;
    if (stream.status() != QDataStream::Ok)
        return false;
    *file = Export();
    file->tag = fieldText(tag);
    file->name = fieldText(name);
    file->repeat = fieldText(repeat);
    qint32 count = 0;
    stream >> count;
    // The events as the import will read them, to cut where the block does: every event while they fit the
    // block, then only the keys, which say where a key held at the cut is released.
    QVector<Event> events;
    // For each entry taken, the keys up to it.
    QVector<int> keysUpTo;
    int keys = 0;
    bool full = false;
    qint32 read = 0;
    // The count only bounds the loop: reading ends with the data.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        ExportEntry entry;
        stream >> entry.text;
        if (!readIcon(stream, bytes, full ? nullptr : &entry.pictures))
            break;
        // The flag goes with the text as it was written, a kept line's CR included.
        if (!entry.isDelay()) {
            // Written as an 8-bit "0" or "1" and read as text: the press flag reads as U+3000.
            QString flag;
            stream >> flag;
            entry.release = flag != QString(QChar(0x3000));
        }
        if (stream.status() != QDataStream::Ok)
            break;
        ++read;
        // A line feed would split the entry's line of the macro file; a CR is part of a kept line.
        entry.text.remove(QLatin1Char('\n'));
        for (const Event& event : entryEvents(entry)) {
            if (!full || event.isKey())
                events.append(event);
            if (!full && event.isKey())
                ++keys;
        }
        if (full)
            continue;
        file->entries.append(entry);
        keysUpTo.append(keys);
        full = !fitsBlock(events);
    }
    if (full) {
        // Up to the entry of the last key kept: the pauses and lines after it go with the keys left out.
        const int kept = blockKeyCount(events);
        const int entries =
            kept == 0 ? 0 : int(std::lower_bound(keysUpTo.cbegin(), keysUpTo.cend(), kept) - keysUpTo.cbegin()) + 1;
        file->entries.resize(entries);
        file->cut = true;
    }
    file->damaged = !file->cut && read < count;
    return true;
}

bool readExport(const QString& path, Export* file)
{
    QByteArray bytes;
    return !path.isEmpty() && readWhole(path, MaxExportBytes, &bytes) && parseExport(bytes, file);
}

Content imported(const Export& file, QVector<int>* sources)
{
    Content content;
    content.hasRepeatLine = true;
    content.repeat = QString::number(repeatCode(file.repeat));
    for (int i = 0; i < file.entries.size(); ++i) {
        // The entry's line of the file, read back: the page shows what the file holds, and the mouse gets it.
        for (const Event& event : entryEvents(file.entries.at(i))) {
            content.events.append(event);
            if (sources)
                sources->append(i);
        }
    }
    return content;
}

} // namespace macrofile
