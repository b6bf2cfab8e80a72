/*
 * Checks the picture references in a widget tree's style sheets and compares images channel by
 * channel. styleSheetFiles pulls each url() argument out of a style sheet and unescapes the quoted
 * ones. pictureProblems runs it over a widget and all its descendants and reports unquoted,
 * missing, misnamed or outside-Picture files. largestDifference gives the worst per-channel gap
 * between two images.
 */
#include "SkinCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QWidget>

#include <cctype>

namespace skincheck {

namespace {

// A quoted string of a style sheet as Qt reads it: character codes ("\\" and up to six hexadecimal
// digits) first, wherever they stand, then the backslash escapes.
QString unquote(QString text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\'))
            continue;
        int digits = 0;
        // Up to six hex digits right after the backslash are taken as a code. "x\41.png" becomes
        // "xA.png", because the three characters \41 are replaced by the single character 0x41.
        while (digits < 6 && i + 1 + digits < text.size() && isxdigit(text.at(i + 1 + digits).toLatin1()))
            ++digits;
        if (digits > 0)
            text.replace(i, digits + 1, QChar(text.mid(i + 1, digits).toUShort(nullptr, 16)));
    }
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
            ++i;
        result += text.at(i);
    }
    return result;
}

} // namespace

QStringList styleSheetFiles(const QString& styleSheet, QStringList* unquoted)
{
    // Quoted as the program writes them; an unquoted one breaks on a program folder with a quote in its name.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*(\"((?:[^\"\\\\]|\\\\.)*)\"|[^)]*?)\\s*\\)"));
    QStringList files;
    auto it = url.globalMatch(styleSheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Group 1 is the whole argument, and group 2 is its inside, set only for the quoted form.
        // url( "a\"b.png" ) yields a"b.png after unquote. url(x.png) yields x.png and is also
        // listed in unquoted.
        if (match.captured(1).startsWith(QLatin1Char('"'))) {
            files.append(unquote(match.captured(2)));
        } else {
            files.append(match.captured(1));
            if (unquoted)
                unquoted->append(match.captured(1));
        }
    }
    return files;
}

QStringList pictureProblems(QWidget* root, int* named)
{
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/");
    QStringList problems;
    int count = 0;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // The root's own style sheet is checked too, ahead of its descendants.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QStringList unquoted;
        const QStringList files = styleSheetFiles(widget->styleSheet(), &unquoted);
        count += files.size();
        for (const QString& file : unquoted)
            problems.append(widget->objectName() + QStringLiteral(": not quoted: ") + file);
        for (const QString& file : files) {
            // Unquoted names were reported above and are not checked again as files.
            if (unquoted.contains(file))
                continue;
            // A file passes only when it exists and its path starts with the build's Picture/
            // folder as written, so a relative Picture/x.png is reported.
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
    // Both images go to RGB32 so that the scan lines below read as QRgb whatever the source
    // format; alpha plays no part.
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        // The result runs from 0 to 255: (10,20,30) against (12,20,25) gives 5. Two empty images
        // of equal size give 0.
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
    // The folder sits beside the build's directory. cleanPath resolves the .. and mkpath creates
    // the folder when it is absent.
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace skincheck
