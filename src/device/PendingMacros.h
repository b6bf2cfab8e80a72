#pragma once

#include "device/DeviceAllInfo.h"

#include <QHash>
#include <QSet>
#include <QString>

// Which saved macros each mouse has not received yet. A save makes the macro due on every mouse; a mouse
// that is sent the file, or is found holding what the file holds, has it no longer due. While a macro is
// due on a mouse, that mouse's copy is older than the file and must not replace it. GUI thread only.
class PendingMacros
{
  public:
    static PendingMacros& instance();

    // The mouse a device record stands for: its connection and its model.
    static QString mouseOf(const DeviceAllInfo& device);
    static QString currentMouse();

    void saved(const QString& name);
    void received(const QString& mouse, const QString& name);
    bool due(const QString& mouse, const QString& name) const;
    void renamed(const QString& oldName, const QString& newName);
    void removed(const QString& name);

  private:
    // Macros saved in this session -> the mice that hold them as last saved.
    QHash<QString, QSet<QString>> m_receivedBy;
};
