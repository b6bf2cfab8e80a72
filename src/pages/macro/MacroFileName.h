#pragma once

#include <QString>

// The per-user macro folder: <user folder>/usersetting/MacroPage.
QString MacroFolder();

// Whether a macro name, which may come from a device image or an imported file, may name a file of the
// macro folder: not empty, not "." or "..", no "/", "\", ":", NUL or control character, no "xml" and no
// ".ini" inside (the macro list would hide or misread it), and the file resolves inside the folder.
bool IsSafeMacroName(const QString& name);

// The macro's file, <folder>/<name>.ini; empty for a name that IsSafeMacroName refuses.
QString MacroFilePathOf(const QString& name);
