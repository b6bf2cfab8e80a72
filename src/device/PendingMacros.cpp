#include "device/PendingMacros.h"

#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr quint32 RecordTag = 0x504d4331; // "PMC1"
// A record far larger than any user's macros is not ours to read.
constexpr qint64 MaxRecordBytes = 4 * 1024 * 1024;
} // namespace

PendingMacros& PendingMacros::instance()
{
    static PendingMacros record(platform::userFolder() + QStringLiteral("/usersetting/PendingMacros.dat"));
    return record;
}

PendingMacros::PendingMacros(const QString& path) : m_path(path)
{
    load();
}

void PendingMacros::load()
{
    QFile file(m_path);
    if (QFileInfo(m_path).size() > MaxRecordBytes || !file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 tag = 0;
    QHash<QString, QSet<QString>> record;
    in >> tag >> record;
    // A damaged record counts as empty: the mice's copies are then taken as they are, as before any save.
    if (in.status() == QDataStream::Ok && tag == RecordTag)
        m_receivedBy = record;
}

void PendingMacros::store() const
{
    if (m_path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_5_15);
    out << RecordTag << m_receivedBy;
    if (out.status() != QDataStream::Ok || !platform::commitSaveFile(file))
        qWarning("The record of macros not yet on their mouse could not be written to %s", qPrintable(m_path));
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

void PendingMacros::saved(const QString& name)
{
    m_receivedBy.insert(name, {});
    store();
}

void PendingMacros::received(const QString& mouse, const QString& name)
{
    auto found = m_receivedBy.find(name);
    if (found == m_receivedBy.end() || mouse.isEmpty() || found->contains(mouse))
        return;
    found->insert(mouse);
    store();
}

bool PendingMacros::due(const QString& mouse, const QString& name) const
{
    const auto found = m_receivedBy.constFind(name);
    return found != m_receivedBy.constEnd() && !found->contains(mouse);
}

void PendingMacros::renamed(const QString& oldName, const QString& newName)
{
    m_receivedBy.remove(newName);
    if (m_receivedBy.contains(oldName))
        m_receivedBy.insert(newName, m_receivedBy.take(oldName));
    store();
}

void PendingMacros::removed(const QString& name)
{
    if (m_receivedBy.remove(name))
        store();
}
