/*
 * Loads the program's language tables as its start does and reads texts back, either from a loaded
 * table or straight from a language file's XML, so tests can check one against the other. The two
 * matchers compare what a notice shows with an expected message or path, allowing for zero-width
 * break points and an ellipsis that shortens a path.
 */
#include "Texts.h"

#include "app/LanguageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace texts {

bool loadLanguages()
{
    // Cleared first so that the sizes checked below come only from this load.
    ClearLanguageTables();
    LanguageLoader().LoadLanguageFiles();
    CurrentLanguage = 0;
    for (const LanguageElement& element : LanguageElements()) {
        // An element named English must hold exactly one language; every other element must hold
        // three.
        const int languages = element.name == QLatin1String("English") ? 1 : 3;
        if (element.table->size() != languages)
            return false;
    }
    return true;
}

QString tableText(const LanguageTable& table, int language, int position)
{
    QString text;
    LanguageText(table, language, position, &text);
    return text;
}

QStringList languageFiles()
{
    return {QStringLiteral("0-English.xml"), QStringLiteral("1-简体中文.xml"), QStringLiteral("2-繁体中文.xml")};
}

QString fileText(int language, const QString& element, const QString& child)
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/") + languageFiles().value(language));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QStringLiteral("<unreadable>");
    const QDomElement node = document.documentElement().firstChildElement(element).firstChildElement(child);
    return node.isNull() ? QStringLiteral("<missing %1/%2>").arg(element, child) : node.text();
}

QString argumentShown(QString shown, const QString& message)
{
    shown.remove(QChar(0x200B));
    const int at = message.indexOf(QLatin1String("%1"));
    // With message "Saved %1." and shown "Saved C:/a.txt.": at is 6, the head "Saved " and tail
    // "." match, and the result is shown.mid(6, 15 - 9 + 2), the 8 characters "C:/a.txt".
    if (at < 0 || shown.size() < message.size() - 2 || !shown.startsWith(message.left(at)) ||
        !shown.endsWith(message.mid(at + 2)))
        return QString();
    return shown.mid(at, shown.size() - message.size() + 2);
}

bool showsPath(const QString& shownPath, const QString& path)
{
    if (shownPath == path)
        return true;
    // A shortened path is split on the ellipsis (U+2026). It needs exactly two parts: a non-empty
    // head that starts the path, and a tail that ends the path and holds the separator and the
    // whole file name. It must also be no longer than the path.
    const QStringList parts = shownPath.split(QChar(0x2026));
    const QString name = QDir::separator() + QFileInfo(path).fileName();
    return parts.size() == 2 && !parts.at(0).isEmpty() && path.startsWith(parts.at(0)) && parts.at(1).endsWith(name) &&
           path.endsWith(parts.at(1)) && shownPath.size() <= path.size();
}

} // namespace texts
