#include "SkinCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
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

int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            largest = qMax(largest, qAbs(qRed(p[x]) - qRed(q[x])));
            largest = qMax(largest, qAbs(qGreen(p[x]) - qGreen(q[x])));
            largest = qMax(largest, qAbs(qBlue(p[x]) - qBlue(q[x])));
        }
    }
    return largest;
}

QString screenshotFolder()
{
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace skincheck
