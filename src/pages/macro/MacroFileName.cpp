/*
 * Turns macro names into .ini files in the per-user macro folder, refusing names that could not
 * safely name a file there.
 */
#include "pages/macro/MacroFileName.h"

#include "platform/UserFolder.h"

#include <QDir>
#include <QFileInfo>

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
    // Names holding "xml" or ".ini" are refused even though they would make valid file names.
    if (name.contains(QLatin1String("xml")) || name.contains(QLatin1String(".ini")))
        return false;
    // Both paths are cleaned, so the last check compares normalised text; a name is accepted only
    // if its file's directory is exactly the macro folder.
    const QString folder = QDir::cleanPath(MacroFolder());
    const QString file = QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".ini"));
    return QFileInfo(file).absolutePath() == folder;
}

QString MacroFilePathOf(const QString& name)
{
    // A refused name gives an empty path, which callers must check before use.
    if (!IsSafeMacroName(name))
        return QString();
    return MacroFolder() + QLatin1Char('/') + name + QStringLiteral(".ini");
}
