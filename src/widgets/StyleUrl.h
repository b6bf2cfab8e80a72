#pragma once

#include <QString>

// A file as a style sheet names it: url("path"), the path quoted and escaped, so that a program folder
// whose name holds quotes, brackets, spaces or semicolons still reads back as the same file.
QString StyleUrl(const QString& path);
