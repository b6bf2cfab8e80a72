// Draws the program's skin pictures into a picture folder (normally data/Picture of the source tree).
// Usage: picturegen <picture folder> [--sheet <contact sheet.png>]

#include "PictureArt.h"
#include "PictureTable.h"
#include "PngWriter.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <QTextStream>

using namespace picturegen;

namespace {

// All pictures side by side on a checkerboard, scaled to fit a cell, for a person to look at.
struct Drawn
{
    const PictureSpec* spec;
    QImage image;
};

bool writeContactSheet(const QString& path, const QVector<Drawn>& images)
{
    const int columns = 7;
    const QSize cell(230, 200);
    const int labelHeight = 30;
    const int rows = (images.size() + columns - 1) / columns;
    QImage sheet(columns * cell.width(), rows * (cell.height() + labelHeight), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(16, 16, 16));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < images.size(); ++i) {
        const QRect box((i % columns) * cell.width(), (i / columns) * (cell.height() + labelHeight), cell.width(),
                        cell.height());
        for (int y = box.top(); y < box.bottom(); y += 10) {
            for (int x = box.left(); x < box.right(); x += 10) {
                p.fillRect(QRect(x, y, 10, 10), ((x + y) / 10) % 2 ? QColor(96, 96, 96) : QColor(112, 112, 112));
            }
        }
        const QImage& image = images.at(i).image;
        QSize shown = image.size();
        // Small pictures are enlarged (whole steps, so pixels stay sharp), large ones fitted.
        const int zoom = qMin((cell.width() - 20) / shown.width(), (cell.height() - 20) / shown.height());
        if (zoom > 1) {
            shown *= qMin(zoom, 4);
        } else if (zoom < 1) {
            shown.scale(cell - QSize(10, 10), Qt::KeepAspectRatio);
        }
        const QRect target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2, shown.width(),
                           shown.height());
        p.drawImage(target, image);
        const PictureSpec& spec = *images.at(i).spec;
        p.setPen(Qt::white);
        p.drawText(QRect(box.left() + 4, box.bottom() + 2, box.width() - 8, labelHeight - 2),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   QStringLiteral("%1/%2 %3x%4")
                       .arg(QLatin1String(spec.folder), QLatin1String(spec.name))
                       .arg(spec.width)
                       .arg(spec.height));
    }
    p.end();
    return sheet.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments().mid(1);
    QString outputDir;
    QString sheetPath;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--sheet") && i + 1 < args.size()) {
            sheetPath = args.at(++i);
        } else if (outputDir.isEmpty() && !args.at(i).startsWith(QLatin1Char('-'))) {
            outputDir = args.at(i);
        } else {
            outputDir.clear();
            break;
        }
    }
    if (outputDir.isEmpty()) {
        err << "usage: picturegen <picture folder> [--sheet <contact sheet.png>]\n";
        return 2;
    }

    // Names are matched exactly: Confirm.png and ConFirm.png are two files.
    QSet<QString> seen;
    QMap<QString, int> perFolder;
    QVector<Drawn> images;
    int failures = 0;
    for (const PictureSpec& spec : Pictures) {
        const QString folder = QString::fromLatin1(spec.folder);
        const QString relative = folder + QLatin1Char('/') + QLatin1String(spec.name);
        if (seen.contains(relative)) {
            err << "duplicate entry " << relative << "\n";
            ++failures;
            continue;
        }
        seen.insert(relative);
        const QImage image = storedPicture(spec);
        images.append({&spec, image});
        // A picture without a transparent pixel is written without its alpha channel (it then decodes
        // straight into the screen format), and no picture's rows are filtered: both make the large
        // backgrounds decode several times faster.
        if (!QDir(outputDir).mkpath(folder) || !writeUnfilteredPng(image, QDir(outputDir).filePath(relative))) {
            err << "cannot write " << relative << "\n";
            ++failures;
            continue;
        }
        ++perFolder[folder];
        out << QStringLiteral("%1 %2x%3  %4\n")
                   .arg(relative, -40)
                   .arg(spec.width)
                   .arg(spec.height)
                   .arg(QLatin1String(spec.what));
    }
    out << "\n";
    for (auto it = perFolder.cbegin(); it != perFolder.cend(); ++it) {
        out << QStringLiteral("%1: %2 pictures\n").arg(it.key(), -16).arg(it.value());
    }
    out << QStringLiteral("%1 pictures written to %2\n").arg(PictureCount - failures).arg(outputDir);

    if (!sheetPath.isEmpty()) {
        if (writeContactSheet(sheetPath, images)) {
            out << "contact sheet: " << sheetPath << "\n";
        } else {
            err << "cannot write the contact sheet " << sheetPath << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
