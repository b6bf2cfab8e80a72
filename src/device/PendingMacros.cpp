#include "device/PendingMacros.h"

PendingMacros& PendingMacros::instance()
{
    static PendingMacros record;
    return record;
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
}

void PendingMacros::received(const QString& mouse, const QString& name)
{
    auto found = m_receivedBy.find(name);
    if (found != m_receivedBy.end() && !mouse.isEmpty())
        found->insert(mouse);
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
}

void PendingMacros::removed(const QString& name)
{
    m_receivedBy.remove(name);
}
