#include "widgets/StyleUrl.h"

QString StyleUrl(const QString& path)
{
    QString quoted;
    quoted.reserve(path.size() + 8);
    for (const QChar c : path) {
        if (c == QLatin1Char('\\')) {
            // Qt turns "\" and hexadecimal digits into a character before it reads the sheet, even after a
            // backslash, so the second backslash of the escape is written as a six-digit character code.
            quoted += QStringLiteral("\\\\00005c");
            continue;
        }
        // These end a quoted string; a backslash before them reads back as the character itself.
        if (c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QStringLiteral("url(\"") + quoted + QStringLiteral("\")");
}
