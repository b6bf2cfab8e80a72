// Built into the program rather than loaded: the plugin below exports its instance as a static plugin.
#define QT_STATICPLUGIN

#include "platform/PngReader.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QVariant>
#include <QtEndian>
#include <QtPlugin>
#include <cstdlib>

extern const QStaticPlugin qt_static_plugin_PngReaderPlugin();

namespace platform {
namespace {

constexpr int HeaderBytes = 33; // signature, then the IHDR chunk
// Larger pictures (none of the program's) are left to Qt's decoder and its own checks.
constexpr qint64 LargestPixelCount = qint64(4096) * 4096;

// Set while this thread's own QImageReader looks for its handler: it must find Qt's built-in PNG
// decoder, not this plugin again.
thread_local bool lookingForBuiltIn = false;

class BuiltInLookup
{
  public:
    BuiltInLookup() : m_before(lookingForBuiltIn) { lookingForBuiltIn = true; }
    ~BuiltInLookup() { lookingForBuiltIn = m_before; }
    BuiltInLookup(const BuiltInLookup&) = delete;
    BuiltInLookup& operator=(const BuiltInLookup&) = delete;

  private:
    bool m_before;
};

const QByteArray& pngSignature()
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

quint32 bigEndian32(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The one kind of PNG this reader decodes itself: 8-bit RGB or RGBA, not interlaced (what the
// program's pictures are). Any other PNG goes to Qt's own decoder.
struct PlainPng
{
    int width = 0;
    int height = 0;
    int channels = 0;
};

bool readPlainHeader(const QByteArray& bytes, PlainPng* png)
{
    if (bytes.size() < HeaderBytes || !bytes.startsWith(pngSignature()) || bigEndian32(bytes, 8) != 13 ||
        bytes.mid(12, 4) != "IHDR")
        return false;
    const quint32 width = bigEndian32(bytes, 16);
    const quint32 height = bigEndian32(bytes, 20);
    const int depth = quint8(bytes.at(24));
    const int colourType = quint8(bytes.at(25));
    const bool plain = depth == 8 && (colourType == 2 || colourType == 6) && bytes.at(26) == 0 && bytes.at(27) == 0 &&
                       bytes.at(28) == 0;
    if (!plain || width == 0 || height == 0 || qint64(width) * height > LargestPixelCount)
        return false;
    png->width = int(width);
    png->height = int(height);
    png->channels = colourType == 6 ? 4 : 3;
    return true;
}

int paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft)
        return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// Undoes one row's filter in place; previous is the row above, already unfiltered (null for the first).
bool unfilter(int filter, uchar* row, const uchar* previous, int length, int pixelBytes)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (int i = pixelBytes; i < length; ++i)
            row[i] = uchar(row[i] + row[i - pixelBytes]);
        return true;
    case 2:
        if (previous) {
            for (int i = 0; i < length; ++i)
                row[i] = uchar(row[i] + previous[i]);
        }
        return true;
    case 3:
        for (int i = 0; i < length; ++i) {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int up = previous ? previous[i] : 0;
            row[i] = uchar(row[i] + (left + up) / 2);
        }
        return true;
    case 4:
        for (int i = 0; i < length; ++i) {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int up = previous ? previous[i] : 0;
            const int upLeft = previous && i >= pixelBytes ? previous[i - pixelBytes] : 0;
            row[i] = uchar(row[i] + paeth(left, up, upLeft));
        }
        return true;
    default:
        return false;
    }
}

// Decodes a plain PNG straight into the format the screen paints from (premultiplied when it has
// alpha), so that making a pixmap of it converts nothing. False for anything else, malformed files
// included: those are left to Qt's decoder, which then says what is wrong.
bool decodePlain(const QByteArray& file, QImage* image)
{
    PlainPng png;
    if (!readPlainHeader(file, &png))
        return false;
    QByteArray compressed;
    bool ended = false;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    int at = 8 + 12 + 13;
    while (!ended && at + 12 <= file.size()) {
        const quint32 length = bigEndian32(file, at);
        if (length > quint32(file.size() - at - 12))
            return false;
        const QByteArray type = file.mid(at + 4, 4);
        if (type == "IDAT") {
            compressed.append(file.constData() + at + 8, int(length));
        } else if (type == "IEND") {
            ended = true;
        } else if (type == "pHYs" && length == 9) {
            if (file.at(at + 16) == 1) { // per metre
                dotsPerMeterX = int(bigEndian32(file, at + 8));
                dotsPerMeterY = int(bigEndian32(file, at + 12));
            }
        } else {
            return false; // colour space, transparency, texts: Qt's decoder keeps what they say
        }
        at += 12 + int(length);
    }
    const int rowBytes = png.width * png.channels;
    const qint64 expected = qint64(png.height) * (rowBytes + 1);
    if (!ended || compressed.isEmpty())
        return false;

    // qUncompress takes the expected size in front of the zlib stream.
    char size[4];
    qToBigEndian(quint32(expected), size);
    QByteArray rows = qUncompress(QByteArray(size, 4) + compressed);
    if (rows.size() != expected)
        return false;

    QImage decoded(png.width, png.height,
                   png.channels == 4 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (decoded.isNull())
        return false;
    uchar* data = reinterpret_cast<uchar*>(rows.data());
    const uchar* previous = nullptr;
    for (int y = 0; y < png.height; ++y) {
        uchar* row = data + qint64(y) * (rowBytes + 1);
        uchar* samples = row + 1;
        if (!unfilter(row[0], samples, previous, rowBytes, png.channels))
            return false;
        auto* line = reinterpret_cast<QRgb*>(decoded.scanLine(y));
        if (png.channels == 4) {
            for (int x = 0; x < png.width; ++x) {
                const uchar* p = samples + x * 4;
                line[x] = qPremultiply(qRgba(p[0], p[1], p[2], p[3]));
            }
        } else {
            for (int x = 0; x < png.width; ++x) {
                const uchar* p = samples + x * 3;
                line[x] = qRgb(p[0], p[1], p[2]);
            }
        }
        previous = samples;
    }
    if (dotsPerMeterX > 0 && dotsPerMeterY > 0) {
        decoded.setDotsPerMeterX(dotsPerMeterX);
        decoded.setDotsPerMeterY(dotsPerMeterY);
    }
    *image = decoded;
    return true;
}

bool startsLikePng(QIODevice* device)
{
    return device && device->isReadable() && device->peek(pngSignature().size()) == pngSignature();
}

class PngHandler : public QImageIOHandler
{
  public:
    bool canRead() const override
    {
        if (!startsLikePng(device()))
            return false;
        setFormat("png");
        return true;
    }

    bool read(QImage* image) override
    {
        const QByteArray file = device()->readAll();
        if (decodePlain(file, image))
            return true;
        // Any other PNG: Qt's decoder, told the format so that it asks no plugin.
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        BuiltInLookup lookup;
        QImageReader reader(&buffer, "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read(image);
    }

    bool supportsOption(ImageOption option) const override { return option == Size || option == ImageFormat; }

    // Asked before a read (QIcon asks for the size): only a plain PNG's header answers it.
    QVariant option(ImageOption option) const override
    {
        PlainPng png;
        if (!supportsOption(option) || !device() || !readPlainHeader(device()->peek(HeaderBytes), &png))
            return QVariant();
        if (option == Size)
            return QSize(png.width, png.height);
        return int(png.channels == 4 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }
};

} // namespace

class PngReaderPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "PngReader.json")

  public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        if (lookingForBuiltIn || (!format.isEmpty() && format.toLower() != "png"))
            return Capabilities();
        if (!device)
            return format.isEmpty() ? Capabilities() : Capabilities(CanRead);
        // Only what really is a PNG file: anything else goes on to the other readers.
        return startsLikePng(device) ? Capabilities(CanRead) : Capabilities();
    }

    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new PngHandler;
        handler->setDevice(device);
        handler->setFormat(format.isEmpty() ? QByteArray("png") : format);
        return handler;
    }
};

void installPngReader()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    qRegisterStaticPluginFunction(qt_static_plugin_PngReaderPlugin());
}

} // namespace platform

#include "PngReader.moc"
