#pragma once

#include "device/DeviceAllInfo.h"

#include <QHash>
#include <QSet>
#include <QString>

// Which saved macros each mouse has not received yet. A save makes the macro due on every mouse; a mouse
// that is sent the file, or is found holding what the file holds, has it no longer due. While a macro is
// due on a mouse, that mouse's copy is older than the file and must not replace it. The record is kept on
// disk after each change, so a save made while its mouse slept still wins after a restart. GUI thread only.
class PendingMacros
{
  public:
    // The record of the per-user folder.
    static PendingMacros& instance();
    // A record kept in `path`, read from it when it exists.
    explicit PendingMacros(const QString& path);

    // The mouse a device record stands for: its connection and its model.
    static QString mouseOf(const DeviceAllInfo& device);
    static QString currentMouse();

    void saved(const QString& name);
    void received(const QString& mouse, const QString& name);
    bool due(const QString& mouse, const QString& name) const;
    void renamed(const QString& oldName, const QString& newName);
    void removed(const QString& name);

  private:
    void load();
    void store() const;

    QString m_path;
    // Macros saved since the record began -> the mice that hold them as last saved.
    QHash<QString, QSet<QString>> m_receivedBy;
};
