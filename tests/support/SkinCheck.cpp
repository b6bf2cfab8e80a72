#include "SkinCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

QStringList MissingSkinPictures(QWidget* root, int* urlCount)
{
    QStringList missing;
    int urls = 0;
    if (!root) {
        if (urlCount)
            *urlCount = 0;
        return {QStringLiteral("no window")};
    }
    const QString pictures =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/Picture")) + QLatin1Char('/');
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^)'\"]*?)['\"]?\\s*\\)"));
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        auto match = url.globalMatch(widget->styleSheet());
        while (match.hasNext()) {
            ++urls;
            const QString path = QDir::cleanPath(match.next().captured(1));
            const QFileInfo info(path);
            const bool ok = path.startsWith(pictures) && info.isFile() &&
                            info.dir().entryList(QDir::Files).contains(info.fileName());
            if (!ok)
                missing << widget->objectName() + QStringLiteral(": ") + path;
        }
    }
    if (urlCount)
        *urlCount = urls;
    return missing;
}

namespace skincheck {

QStringList pictureProblems(QWidget* root, int* named)
{
    const QRegularExpression url(QStringLiteral("url\\(\\s*([^)]*?)\\s*\\)"));
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/");
    QStringList problems;
    int count = 0;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        auto it = url.globalMatch(widget->styleSheet());
        while (it.hasNext()) {
            const QString file = it.next().captured(1);
            ++count;
            const QFileInfo info(file);
            // The exact name: on a case-sensitive file system ConFirm.png is not Confirm.png.
            if (!info.isFile() || !file.startsWith(pictures) ||
                !info.dir().entryList(QDir::Files).contains(info.fileName()))
                problems.append(widget->objectName() + QStringLiteral(": ") + file);
        }
    }
    if (named)
        *named = count;
    return problems;
}

QString screenshotFolder()
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace skincheck
