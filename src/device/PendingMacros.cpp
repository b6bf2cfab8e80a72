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

QSet<QString> setOf(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}
} // namespace

PendingMacros& PendingMacros::instance()
{
    static PendingMacros record(platform::userFolder() + QStringLiteral("/usersetting/PendingMacros.dat"));
    return record;
}

PendingMacros::PendingMacros(const QString& path) : m_path(path)
{
    if (m_path.isEmpty() || load())
        return;
    // Which mice slept through a save is lost: the files on disk win over every mouse's copy rather than
    // a save being undone without a word.
    m_macros.clear();
    m_unknown = true;
    SayFileDamaged(m_path, QStringLiteral("the record of macros not yet on their mouse cannot be read"));
}

bool PendingMacros::load()
{
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // Only a plain file: a named pipe would block the window, a device might never end.
    if (!info.isFile() || info.size() > MaxRecordBytes)
        return false;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 tag = 0;
    in >> tag;
    QHash<QString, Macro> macros;
    if (tag == OldRecordTag) {
        // Read as it was meant: due on every mouse but those listed.
        QHash<QString, QSet<QString>> old;
        in >> old;
        // The stream reads one name twice as two entries: which of them is right is not known.
        const QStringList names = old.keys();
        if (in.status() != QDataStream::Ok || !in.atEnd() ||
            QSet<QString>(names.begin(), names.end()).size() != names.size())
            return false;
        for (auto it = old.cbegin(); it != old.cend(); ++it) {
            Macro& macro = macros[it.key()];
            macro.heldBy = it.value();
            macro.receivedBy = it.value();
            macro.anyMouse = true;
        }
    } else if (tag == RecordTag) {
        quint8 unknown = 0;
        quint32 count = 0;
        in >> unknown >> count;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString name;
            quint8 anyMouse = 0;
            QStringList heldBy;
            QStringList receivedBy;
            in >> name >> anyMouse >> heldBy >> receivedBy;
            // One name twice: which of the two is right is not known.
            if (in.status() != QDataStream::Ok || macros.contains(name))
                return false;
            macros.insert(name, Macro{setOf(heldBy), setOf(receivedBy), anyMouse != 0});
        }
        if (in.status() != QDataStream::Ok || !in.atEnd() || unknown > 1)
            return false;
        m_unknown = unknown != 0;
    } else {
        return false;
    }
    m_macros = macros;
    return true;
}

bool PendingMacros::store() const
{
    if (!m_path.isEmpty() && QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        QSaveFile file(m_path);
        if (file.open(QIODevice::WriteOnly)) {
            QDataStream out(&file);
            out.setVersion(QDataStream::Qt_5_15);
            out << RecordTag << quint8(m_unknown ? 1 : 0) << quint32(m_macros.size());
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
    auto found = m_macros.find(name);
    if (found == m_macros.end()) {
        found = m_macros.insert(name, Macro());
        found->anyMouse = m_unknown;
    }
    return *found;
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
    if (macro.receivedBy.contains(mouse) && macro.heldBy.contains(mouse))
        return;
    macro.heldBy.insert(mouse);
    macro.receivedBy.insert(mouse);
    store();
}

bool PendingMacros::due(const QString& mouse, const QString& name) const
{
    const auto found = m_macros.constFind(name);
    if (found == m_macros.constEnd())
        return m_unknown;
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
