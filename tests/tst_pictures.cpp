#include "../tools/picturegen/PictureTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QtTest>

using picturegen::Pictures;
using picturegen::PictureSpec;

class TestPictures : public QObject
{
    Q_OBJECT

  private slots:
    void shipped_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < picturegen::PictureCount; ++i) {
            const PictureSpec& spec = Pictures[i];
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(spec.folder), QLatin1String(spec.name))))
                << i;
        }
    }

    // Each picture the windows name lies in the program folder at the size its widget has (or the stored
    // size of a stretched background), and shows something.
    void shipped()
    {
        QFETCH(int, index);
        const PictureSpec& spec = Pictures[index];
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/") +
                             QLatin1String(spec.folder) + QLatin1Char('/') + QLatin1String(spec.name);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        // The exact name must exist: on a case-sensitive file system ConFirm.png is not Confirm.png.
        QVERIFY(QFileInfo(path).dir().entryList(QDir::Files).contains(QLatin1String(spec.name)));

        QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // Stretched backgrounds are stored with a reduced middle (the skin stretches it back).
        QCOMPARE(image.size(), QSize(picturegen::storedWidth(spec), picturegen::storedHeight(spec)));

        image = image.convertToFormat(QImage::Format_ARGB32);
        bool anyVisible = false;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                anyVisible = anyVisible || qAlpha(line[x]) > 0;
                if (colours.size() < 2) {
                    colours.insert(line[x]);
                }
            }
        }
        QVERIFY2(anyVisible, "fully transparent");
        QVERIFY2(colours.size() > 1, "one colour only");
    }

    // Names differing only in case are two pictures, and no name is listed twice.
    void namesAreDistinct()
    {
        QSet<QString> names;
        for (const PictureSpec& spec : Pictures) {
            const QString name = QLatin1String(spec.folder) + QLatin1Char('/') + QLatin1String(spec.name);
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
        QVERIFY(names.contains(QStringLiteral("WarningDialog/Confirm.png")));
        QVERIFY(names.contains(QStringLiteral("WarningDialog/ConFirm.png")));
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
