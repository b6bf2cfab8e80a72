#include "SkinCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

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
