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
