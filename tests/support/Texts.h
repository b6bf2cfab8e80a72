#pragma once

#include "app/LanguageTables.h"

#include <QString>
#include <QStringList>

// The program's texts in a test: the language files loaded as the program's start loads them, a text of a
// table, and a text read straight from a language file.
namespace texts {

// Reads the program folder's language files into the tables and chooses English, as the start does.
// True when every table holds each of its languages (three; one for the network file's).
bool loadLanguages();

// Text `position` of `language` in `table`, empty when the table has none.
QString tableText(const LanguageTable& table, int language, int position);

// The three language files, in language order.
QStringList languageFiles();
// <element><child> of a language file, read on its own so that the positions of the tables are checked
// against the files themselves; "<unreadable>" or "<missing element/child>" otherwise.
QString fileText(int language, const QString& element, const QString& child);

// What a message shows in place of its %1, the path's break points taken out; a null string when `shown` is
// not that message.
QString argumentShown(QString shown, const QString& message);
// Whether a notice shows `path` as it does in any folder: whole, or, too long for the notice, a start of it
// and its whole file name around an ellipsis.
bool showsPath(const QString& shownPath, const QString& path);

} // namespace texts
