// PNG files are read without loading any other image plugin: the program's plain RGB and RGBA pictures
// come out ready to paint (premultiplied), with the pixels Qt's own decoder gives; any other PNG goes to
// that decoder, and every other format still reads. A picture read from a longer stream leaves the
// stream just after its end.

#include "platform/PngReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QString programPicture()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/DialogChange/OnLine0.png");
}

// An opaque one (8-bit RGB).
QString opaqueProgramPicture()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Dialog/BackGround.png");
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 chunkCrc(const QByteArray& typeAndData)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : typeAndData) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The same picture with a text chunk after its pixels, just before IEND: such a file is decoded by Qt's
// own decoder (it keeps the text), so it shows what that decoder makes of the same pixels.
QByteArray withTextChunk(const QByteArray& png)
{
    const QByteArray typeAndData = QByteArray("tEXtComment") + '\0' + "read by Qt";
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(typeAndData.size() - 4), chunk.data());
    chunk += typeAndData;
    QByteArray crc(4, '\0');
    qToBigEndian(chunkCrc(typeAndData), crc.data());
    chunk += crc;
    QByteArray result = png;
    return result.insert(png.size() - 12, chunk); // IEND is the last 12 bytes
}

} // namespace

class TestPngReader : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void readsWithoutLoadingOtherImagePlugins();
    void sizeIsKnownBeforeTheRead();
    void roundTrip_data();
    void roundTrip();
    void damagedPictures();
    void absurdSizesAreRefused_data();
    void absurdSizesAreRefused();
    void programPicturesDecodeAsQtDoes();
    void pictureFromTheMiddleOfAStream_data();
    void pictureFromTheMiddleOfAStream();
    void otherFormatsStillRead();

  private:
    QTemporaryDir m_folder;
};

void TestPngReader::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY2(QFile::exists(programPicture()), "build the program data first");
    QVERIFY(!imagePluginLoaded());
    platform::installPngReader();
    platform::installPngReader(); // a second call changes nothing
}

// Runs before anything writes a picture: writing asks every plugin.
void TestPngReader::readsWithoutLoadingOtherImagePlugins()
{
    const QPixmap pixmap(programPicture());
    QCOMPARE(pixmap.size(), QSize(284, 360));
    QVERIFY(pixmap.hasAlphaChannel());
    const QImage image(programPicture());
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QIcon icon(programPicture());
    QVERIFY(!icon.pixmap(32, 32).isNull());
    QImageReader reader(programPicture());
    QVERIFY(reader.canRead());
    QCOMPARE(reader.format(), QByteArray("png"));
    QVERIFY(!imagePluginLoaded());
}

void TestPngReader::sizeIsKnownBeforeTheRead()
{
    QImageReader reader(programPicture());
    QCOMPARE(reader.size(), QSize(284, 360));
    QCOMPARE(reader.imageFormat(), QImage::Format_ARGB32_Premultiplied);
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(284, 360));
    QCOMPARE(image, QImage(programPicture()));
}

void TestPngReader::roundTrip_data()
{
    QTest::addColumn<QImage>("source");
    QTest::addColumn<int>("format");
    QImage alpha(61, 23, QImage::Format_ARGB32);
    QImage opaque(61, 23, QImage::Format_RGB32);
    QImage grey(61, 23, QImage::Format_Grayscale8);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 61; ++x) {
            alpha.setPixel(x, y, qRgba(x * 4, y * 11, (x * y) % 256, (x + y * 3) % 256));
            opaque.setPixel(x, y, qRgb(255 - x * 4, (y * 9 + x * x) % 256, 100));
            grey.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
        }
    }
    // Read by this reader: RGBA premultiplied, RGB as it is.
    QTest::newRow("with alpha") << alpha << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("opaque") << opaque << int(QImage::Format_RGB32);
    // Left to Qt's decoder.
    QTest::newRow("grey") << grey << int(QImage::Format_Grayscale8);
    QTest::newRow("palette") << opaque.convertToFormat(QImage::Format_Indexed8) << int(QImage::Format_Indexed8);
}

// Written by Qt's own PNG writer (its rows filtered every way PNG allows), read back: the same pixels.
void TestPngReader::roundTrip()
{
    QFETCH(QImage, source);
    QFETCH(int, format);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    const QString path = m_folder.filePath(tag + ".png");
    source.setDotsPerMeterX(5000);
    source.setDotsPerMeterY(4000);
    QImageWriter writer(path, "png");
    QVERIFY2(writer.write(source), qPrintable(writer.errorString()));

    QImageReader reader(path);
    const QImage read = reader.read();
    QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(int(read.format()), format);
    // Compared as painted: premultiplying rounds a faint pixel's colour.
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             source.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QCOMPARE(read.dotsPerMeterX(), 5000);
    QCOMPARE(read.dotsPerMeterY(), 4000);

    // With a text chunk the same picture goes to Qt's decoder: both reads paint alike.
    const QString withText = m_folder.filePath(tag + "-text.png");
    QImageWriter textWriter(withText, "png");
    textWriter.setText(QStringLiteral("Comment"), QStringLiteral("read by Qt"));
    QVERIFY(textWriter.write(source));
    const QImage byQt(withText);
    QCOMPARE(byQt.text(QStringLiteral("Comment")), QStringLiteral("read by Qt"));
    QCOMPARE(read.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             byQt.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// A damaged or cut picture fails as it does with Qt's decoder, without a crash.
void TestPngReader::damagedPictures()
{
    QFile original(programPicture());
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    QByteArray flipped = bytes;
    flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x5a);
    const QList<QPair<const char*, QByteArray>> cases = {
        {"cut in the data", bytes.left(bytes.size() / 2)},
        {"cut in the header", bytes.left(20)},
        {"a damaged byte", flipped},
        {"an absurd length", bytes.left(33) + QByteArray("\xff\xff\xff\xf0IDAT", 8) + bytes.mid(33)},
    };
    for (const auto& damaged : cases) {
        const QString path = m_folder.filePath(QStringLiteral("damaged.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged.second);
        file.close();
        QImageReader reader(path);
        const QImage image = reader.read();
        QVERIFY2(image.isNull() || image.size() == QSize(284, 360), damaged.first);
    }
}

void TestPngReader::absurdSizesAreRefused_data()
{
    QTest::addColumn<quint32>("width");
    QTest::addColumn<quint32>("height");
    QTest::newRow("one pixel over the limit") << quint32(4097) << quint32(4096);
    QTest::newRow("widest times one") << quint32(0x80000000u) << quint32(1);
    QTest::newRow("largest squared") << quint32(0xffffffffu) << quint32(0xffffffffu);
    QTest::newRow("product past 64 bits") << quint32(0xffffffffu) << quint32(0x80000001u);
}

// A header announcing more pixels than a picture can have: no size or format is announced from it and
// the read fails, whatever the product of the two would come to.
void TestPngReader::absurdSizesAreRefused()
{
    QFETCH(quint32, width);
    QFETCH(quint32, height);
    QByteArray bytes = fileBytes(programPicture());
    QVERIFY(bytes.size() > 33);
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    const QString path = m_folder.filePath(QStringLiteral("absurd.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    QImageReader reader(path);
    QCOMPARE(reader.imageFormat(), QImage::Format_Invalid);
    QCOMPARE(reader.size(), QSize());
    QVERIFY(reader.read().isNull());
}

void TestPngReader::programPicturesDecodeAsQtDoes()
{
    QDirIterator pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/Picture"),
                          {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (pictures.hasNext()) {
        const QString path = pictures.next();
        const QImage read(path);
        QVERIFY2(read.format() == QImage::Format_ARGB32_Premultiplied || read.format() == QImage::Format_RGB32,
                 qPrintable(path));
        QImage byQt;
        QVERIFY(byQt.loadFromData(withTextChunk(fileBytes(path)), "png"));
        QVERIFY2(byQt.text(QStringLiteral("Comment")) == QStringLiteral("read by Qt"), qPrintable(path));
        QVERIFY2(read.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                     byQt.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 qPrintable(path));
        ++count;
    }
    QVERIFY(count > 100);
}

void TestPngReader::pictureFromTheMiddleOfAStream_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    const QByteArray alpha = fileBytes(programPicture());
    const QByteArray opaque = fileBytes(opaqueProgramPicture());
    QVERIFY(!alpha.isEmpty() && !opaque.isEmpty());
    QTest::newRow("with alpha, then opaque") << alpha << opaque;
    QTest::newRow("opaque, then with alpha") << opaque << alpha;
    QTest::newRow("left to Qt's decoder, then with alpha") << withTextChunk(alpha) << alpha;
}

// Two pictures back to back between other bytes, each read by its own reader: each read stops at the end
// of its picture, so the next one and the bytes after them are still there.
void TestPngReader::pictureFromTheMiddleOfAStream()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const QByteArray before("some bytes before");
    const QByteArray after("and some after");
    QByteArray bytes = before + first + second + after;
    QBuffer stream(&bytes);
    QVERIFY(stream.open(QIODevice::ReadOnly));
    QVERIFY(stream.seek(before.size()));

    QImageReader firstReader(&stream);
    const QImage firstImage = firstReader.read();
    QVERIFY2(!firstImage.isNull(), qPrintable(firstReader.errorString()));
    QCOMPARE(stream.pos(), qint64(before.size() + first.size()));
    QImage expected;
    QVERIFY(expected.loadFromData(first, "png"));
    QCOMPARE(firstImage, expected);

    QImageReader secondReader(&stream);
    const QImage secondImage = secondReader.read();
    QVERIFY2(!secondImage.isNull(), qPrintable(secondReader.errorString()));
    QCOMPARE(stream.pos(), qint64(before.size() + first.size() + second.size()));
    QVERIFY(expected.loadFromData(second, "png"));
    QCOMPARE(secondImage, expected);
    QCOMPARE(stream.readAll(), after);
}

void TestPngReader::otherFormatsStillRead()
{
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 40));
    const QString jpeg = m_folder.filePath(QStringLiteral("photo.jpg"));
    if (!QImageWriter(jpeg, "jpeg").write(photo))
        QSKIP("no JPEG plugin on this system");
    QCOMPARE(QImage(jpeg).size(), QSize(40, 30));

    // A JPEG under a .png name is not taken for a PNG: the JPEG reader gets it.
    const QString misnamed = m_folder.filePath(QStringLiteral("photo.png"));
    QVERIFY(QFile::copy(jpeg, misnamed));
    QCOMPARE(QImage(misnamed).size(), QSize(40, 30));

    // Not a picture at all: a plain failure, as before.
    const QString text = m_folder.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QVERIFY(QImage(text).isNull());
}

QTEST_MAIN(TestPngReader)
#include "tst_pngreader.moc"
