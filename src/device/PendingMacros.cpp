#include "device/PendingMacros.h"

#include "app/DamagedFile.h"
#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace {
// "PMC1": macro -> the mice that received it, due on every other mouse.
constexpr quint32 OldRecordTag = 0x504d4331;
// "PMC2": whether the record was once lost, then per macro the mice that hold it and those up to date.
constexpr quint32 RecordTag = 0x504d4332;
// A record far larger than any user's macros is not ours to read.
constexpr qint64 MaxRecordBytes = 4 * 1024 * 1024;

QStringList sorted(const QSet<QString>& mice)
{
    QStringList list = mice.values();
    std::sort(list.begin(), list.end());
    return list;
}

// Reads the stream's layout from the record's bytes. Every count is held to what the bytes left can hold,
// and nothing is reserved for it: a damaged count is refused before it costs memory.
class RecordReader
{
  public:
    explicit RecordReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos == m_bytes.size(); }

    bool byte(quint8* value)
    {
        if (left() < 1)
            return false;
        *value = quint8(m_bytes.at(m_pos++));
        return true;
    }

    bool word(quint32* value)
    {
        if (left() < 4)
            return false;
        *value = qFromBigEndian<quint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }

    // A count of items that take at least `itemBytes` each.
    bool count(quint32* value, int itemBytes) { return word(value) && *value <= quint32(left() / itemBytes); }

    // Its length in bytes (all ones for a null string), then UTF-16.
    bool string(QString* value)
    {
        quint32 bytes = 0;
        if (!word(&bytes))
            return false;
        if (bytes == 0xFFFFFFFF) {
            *value = QString();
            return true;
        }
        if (bytes % 2 != 0 || bytes > quint32(left()))
            return false;
        *value = QString(int(bytes / 2), Qt::Uninitialized);
        for (int i = 0; i < value->size(); ++i)
            (*value)[i] = QChar(qFromBigEndian<quint16>(m_bytes.constData() + m_pos + 2 * i));
        m_pos += int(bytes);
        return true;
    }

    // A list or a set of strings: its count, then each string.
    bool strings(QSet<QString>* value)
    {
        quint32 n = 0;
        if (!count(&n, 4))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            QString item;
            if (!string(&item))
                return false;
            value->insert(item);
        }
        return true;
    }

  private:
    int left() const { return m_bytes.size() - m_pos; }

    const QByteArray& m_bytes;
    int m_pos = 0;
};
} // namespace

PendingMacros& PendingMacros::instance()
{
    static PendingMacros record(platform::userFolder() + QStringLiteral("/usersetting/PendingMacros.dat"));
    return record;
}

PendingMacros::PendingMacros(const QString& path, const QString& macroFolder) : m_path(path)
{
    if (m_path.isEmpty())
        return;
    const Loaded loaded = load();
    if (loaded == Loaded::Whole)
        return;
    // Which mice slept through a save is lost: the saved files win over every mouse's copy rather than a
    // save being undone without a word, each until it is found on a mouse as saved or saved again.
    if (loaded == Loaded::Damaged) {
        m_macros.clear();
        moveAsideUnlessReplaceable();
    }
    coverFilesOf(macroFolder);
    // Written anew at once: the next start would otherwise meet the same damage.
    const bool written = store();
    // Not claimed started anew when it is still there as it was: each start meets it again.
    if (loaded == Loaded::Damaged)
        SayFileDamaged(m_path, QStringLiteral("the record of macros not yet on their mouse cannot be read"), written);
}

PendingMacros::Loaded PendingMacros::load()
{
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return Loaded::Whole;
    // Only a plain file: a named pipe would block the window, a device might never end.
    if (!info.isFile() || info.size() > MaxRecordBytes)
        return Loaded::Damaged;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return Loaded::Damaged;
    // One byte past the limit tells a file that grew since it was looked at.
    const QByteArray bytes = file.read(MaxRecordBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxRecordBytes)
        return Loaded::Damaged;
    RecordReader in(bytes);
    quint32 tag = 0;
    if (!in.word(&tag))
        return Loaded::Damaged;
    QHash<QString, Macro> macros;
    bool lost = false;
    if (tag == OldRecordTag) {
        // A hash as the stream wrote it: per macro its name and the mice that received it. Read as it was
        // meant: due on every mouse but those.
        quint32 count = 0;
        if (!in.count(&count, 8))
            return Loaded::Damaged;
        for (quint32 i = 0; i < count; ++i) {
            QString name;
            QSet<QString> mice;
            // One name twice: which of the two is right is not known.
            if (!in.string(&name) || !in.strings(&mice) || macros.contains(name))
                return Loaded::Damaged;
            macros.insert(name, Macro{mice, mice, true});
        }
    } else if (tag == RecordTag) {
        quint8 unknown = 0;
        quint32 count = 0;
        // Per macro a name, a byte and two lists.
        if (!in.byte(&unknown) || unknown > 1 || !in.count(&count, 13))
            return Loaded::Damaged;
        for (quint32 i = 0; i < count; ++i) {
            QString name;
            quint8 anyMouse = 0;
            Macro macro;
            if (!in.string(&name) || !in.byte(&anyMouse) || anyMouse > 1 || !in.strings(&macro.heldBy) ||
                !in.strings(&macro.receivedBy) || macros.contains(name))
                return Loaded::Damaged;
            macro.anyMouse = anyMouse != 0;
            macros.insert(name, macro);
        }
        // Written by an earlier version once its record was lost: a macro it does not name may be behind
        // on any mouse.
        lost = unknown != 0;
    } else {
        return Loaded::Damaged;
    }
    if (!in.atEnd())
        return Loaded::Damaged;
    m_macros = macros;
    return lost ? Loaded::Lost : Loaded::Whole;
}

void PendingMacros::moveAsideUnlessReplaceable() const
{
    const QFileInfo info(m_path);
    if (!info.isSymLink() && (!info.exists() || (info.isFile() && info.isReadable() && info.isWritable())))
        return;
    // A folder or a link cannot be written over, nor can a file that is not this user's to write (the save
    // refuses it); one that cannot be read may hold what was lost. Each is kept beside it, not removed.
    for (int n = 1; n < 100; ++n) {
        const QString aside = m_path + QStringLiteral(".damaged") + (n > 1 ? QString::number(n) : QString());
        const QFileInfo taken(aside);
        if (taken.exists() || taken.isSymLink())
            continue;
        if (!QDir().rename(m_path, aside))
            qWarning("The damaged record %s could not be moved aside", qPrintable(m_path));
        return;
    }
}

void PendingMacros::coverFilesOf(const QString& macroFolder)
{
    if (macroFolder.isEmpty())
        return;
    // The macros the pages list, by their own listing: no other file is a macro's.
    for (const QString& name : ListedMacroNames(macroFolder)) {
        if (!m_macros.contains(name))
            m_macros[name].anyMouse = true;
    }
}

bool PendingMacros::store() const
{
    if (!m_path.isEmpty() && QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        QSaveFile file(m_path);
        if (file.open(QIODevice::WriteOnly)) {
            QDataStream out(&file);
            out.setVersion(QDataStream::Qt_5_15);
            // The byte that an earlier version set once its record was lost: what it meant is now in the
            // macros themselves.
            out << RecordTag << quint8(0) << quint32(m_macros.size());
            QStringList names = m_macros.keys();
            std::sort(names.begin(), names.end());
            for (const QString& name : names) {
                const Macro& macro = m_macros[name];
                out << name << quint8(macro.anyMouse ? 1 : 0) << sorted(macro.heldBy) << sorted(macro.receivedBy);
            }
            if (out.status() == QDataStream::Ok && platform::commitSaveFile(file))
                return true;
        }
    }
    qWarning("The record of macros not yet on their mouse could not be written to %s", qPrintable(m_path));
    return false;
}

PendingMacros::Macro& PendingMacros::entry(const QString& name)
{
    return m_macros[name];
}

QString PendingMacros::mouseOf(const DeviceAllInfo& device)
{
    if (device.devicePath.isEmpty())
        return QString();
    return device.devicePath + QLatin1Char('#') + QString::number(device.cid) + QLatin1Char('.') +
           QString::number(device.mid);
}

QString PendingMacros::currentMouse()
{
    return mouseOf(GetCurrentDevice());
}

bool PendingMacros::saved(const QString& name)
{
    Macro& macro = entry(name);
    macro.receivedBy.clear();
    macro.anyMouse = false;
    const QString mouse = currentMouse();
    if (!mouse.isEmpty())
        macro.heldBy.insert(mouse);
    return store();
}

void PendingMacros::received(const QString& mouse, const QString& name)
{
    if (mouse.isEmpty())
        return;
    Macro& macro = entry(name);
    if (macro.receivedBy.contains(mouse) && macro.heldBy.contains(mouse) && !macro.anyMouse)
        return;
    macro.heldBy.insert(mouse);
    macro.receivedBy.insert(mouse);
    // Found on a mouse as saved: a lost record's fallback ends, and the mice seen holding the macro say
    // where it is due, as after a save.
    macro.anyMouse = false;
    store();
}

bool PendingMacros::due(const QString& mouse, const QString& name) const
{
    const auto found = m_macros.constFind(name);
    if (found == m_macros.constEnd())
        return false;
    return !found->receivedBy.contains(mouse) && (found->anyMouse || found->heldBy.contains(mouse));
}

void PendingMacros::renamed(const QString& oldName, const QString& newName)
{
    m_macros.remove(newName);
    if (m_macros.contains(oldName))
        m_macros.insert(newName, m_macros.take(oldName));
    store();
}

void PendingMacros::removed(const QString& name)
{
    const auto found = m_macros.find(name);
    if (found == m_macros.end())
        return;
    // The mice keep holding the macro: a macro of that name saved again is due on them. Until then
    // nothing is due, as there is no file.
    if (found->heldBy.isEmpty()) {
        m_macros.erase(found);
    } else {
        found->receivedBy = found->heldBy;
        found->anyMouse = false;
    }
    store();
}
