#include "Texts.h"

#include "app/LanguageLoader.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>

namespace texts {

bool loadLanguages()
{
    ClearLanguageTables();
    LanguageLoader().LoadLanguageFiles();
    CurrentLanguage = 0;
    for (const LanguageElement& element : LanguageElements()) {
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

} // namespace texts
