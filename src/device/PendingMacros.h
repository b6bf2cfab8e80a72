#pragma once

#include "app/MacroFile.h"
#include "device/DeviceAllInfo.h"

#include <QHash>
#include <QSet>
#include <QString>

// Which saved macros each mouse has not received yet. A save makes the macro due on the mice this program
// has seen holding it and on the mouse open at the save; a mouse that is sent the file, or is found holding
// what the file holds, has it no longer due. While a macro is due on a mouse, that mouse's copy is older
// than the file and must not replace it; on a mouse never seen holding it, the mouse's copy is taken. The
// record is kept on disk after each change, so a save made while its mouse slept still wins after a
// restart. GUI thread only.
class PendingMacros
{
  public:
    // The record of the per-user folder.
    static PendingMacros& instance();
    // A record kept in `path`, read from it when it exists. A record that cannot be read is said to be
    // damaged (once) and written anew, in which every macro with a file in `macroFolder` then wins over
    // every mouse's copy: which mice are behind is not known. When it cannot be written anew either, it is
    // left as it is and said so.
    explicit PendingMacros(const QString& path, const QString& macroFolder = MacroFolder());

    // The mouse a device record stands for: its connection and its model.
    static QString mouseOf(const DeviceAllInfo& device);
    static QString currentMouse();

    // False when the record could not be written: after a restart the save would not be known.
    bool saved(const QString& name);
    // The mouse holds the macro as its file holds it now.
    void received(const QString& mouse, const QString& name);
    bool due(const QString& mouse, const QString& name) const;
    void renamed(const QString& oldName, const QString& newName);
    void removed(const QString& name);

  private:
    struct Macro
    {
        // The mice seen holding the macro, and those of them that hold it as last saved.
        QSet<QString> heldBy;
        QSet<QString> receivedBy;
        // Due on every mouse that has not received it: the mice that hold it are not known. Ends when a
        // mouse is found holding it as saved, or at its next save.
        bool anyMouse = false;
    };

    enum class Loaded { Whole, Lost, Damaged };
    Loaded load();
    // What stands in the record's place and cannot be written over (a folder, a link, a file this user may
    // not read or replace) is moved aside, so that the record can be written anew.
    void moveAsideUnlessReplaceable() const;
    // Every macro with a file that the record does not name may be behind on any mouse.
    void coverFilesOf(const QString& macroFolder);
    bool store() const;
    Macro& entry(const QString& name);

    QString m_path;
    QHash<QString, Macro> m_macros;
};
