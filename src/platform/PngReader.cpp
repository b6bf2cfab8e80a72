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
#include <memory>
#include <spng.h>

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

bool readWithQtDecoder(QIODevice* device, QImage* image)
{
    BuiltInLookup lookup;
    QImageReader reader(device, "png");
    reader.setAutoDetectImageFormat(false); // told the format, it asks no other plugin
    return reader.read(image);
}

const QByteArray& pngSignature()
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

// The kind of PNG decoded here: 8-bit RGB or RGBA (what the program's pictures are). Any other goes to
// Qt's own decoder, which keeps its grey and palette formats.
struct PlainPng
{
    int width = 0;
    int height = 0;
    bool alpha = false;
};

bool readPlainHeader(const QByteArray& bytes, PlainPng* png)
{
    if (bytes.size() < HeaderBytes || !bytes.startsWith(pngSignature()) || bytes.mid(12, 4) != "IHDR")
        return false;
    const quint32 width = qFromBigEndian<quint32>(bytes.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes.constData() + 20);
    const int depth = quint8(bytes.at(24));
    const int colourType = quint8(bytes.at(25));
    // Each side is bounded first: then the unsigned product cannot overflow.
    if (depth != 8 || (colourType != 2 && colourType != 6) || width == 0 || height == 0 ||
        width > quint64(LargestPixelCount) || height > quint64(LargestPixelCount) ||
        quint64(width) * height > quint64(LargestPixelCount))
        return false;
    png->width = int(width);
    png->height = int(height);
    png->alpha = colourType == 6;
    return true;
}

bool startsLikePng(QIODevice* device)
{
    return device && device->isReadable() && device->peek(pngSignature().size()) == pngSignature();
}

// libspng reads the stream chunk by chunk, exactly the bytes it asks for and nothing past IEND, so a
// picture inside a longer stream leaves it just after the picture. What it read is kept, for Qt's
// decoder when the picture turns out to need it.
struct Stream
{
    QIODevice* device = nullptr;
    QByteArray taken;
};

int readStream(spng_ctx*, void* user, void* destination, size_t length)
{
    auto* stream = static_cast<Stream*>(user);
    char* out = static_cast<char*>(destination);
    size_t done = 0;
    while (done < length) {
        const qint64 got = stream->device->read(out + done, qint64(length - done));
        if (got < 0)
            return SPNG_IO_ERROR;
        if (got == 0)
            return SPNG_IO_EOF;
        done += size_t(got);
    }
    stream->taken.append(out, int(length));
    return 0;
}

// Chunks whose meaning this reader does not carry into the image (transparency colour, colour space,
// texts, offset): Qt's decoder does.
bool needsQtDecoder(spng_ctx* context)
{
    spng_trns transparency{};
    double gamma = 0;
    spng_chrm chromaticities{};
    uint8_t intent = 0;
    spng_iccp profile{};
    uint32_t texts = 0;
    spng_offs offset{};
    return spng_get_trns(context, &transparency) == 0 || spng_get_gama(context, &gamma) == 0 ||
           spng_get_chrm(context, &chromaticities) == 0 || spng_get_srgb(context, &intent) == 0 ||
           spng_get_iccp(context, &profile) == 0 || spng_get_text(context, nullptr, &texts) == 0 ||
           spng_get_offs(context, &offset) == 0;
}

enum class Decoded { Done, Failed, ForQt };

// Decodes straight into the form the screen paints from (premultiplied when it has alpha), so that
// making a pixmap of it converts nothing. Chunk checksums are checked; a damaged picture fails.
Decoded decodePlain(Stream* stream, const PlainPng& png, QImage* image)
{
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> context(spng_ctx_new(0), spng_ctx_free);
    if (!context || spng_set_png_stream(context.get(), readStream, stream) != 0)
        return Decoded::Failed;
    QImage decoded(png.width, png.height, png.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    size_t size = 0;
    // RGBA8 takes four bytes a pixel, as the image's scan lines do without padding at this depth.
    if (decoded.isNull() || spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &size) != 0 ||
        qsizetype(size) != decoded.sizeInBytes())
        return Decoded::Failed;
    if (spng_decode_image(context.get(), decoded.bits(), size, SPNG_FMT_RGBA8, 0) != 0 ||
        spng_decode_chunks(context.get()) != 0) // the chunks after the pixels, up to IEND
        return Decoded::Failed;
    if (needsQtDecoder(context.get()))
        return Decoded::ForQt;

    for (int y = 0; y < png.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(decoded.scanLine(y));
        const uchar* p = decoded.constScanLine(y);
        for (int x = 0; x < png.width; ++x, p += 4)
            line[x] = png.alpha ? qPremultiply(qRgba(p[0], p[1], p[2], p[3])) : qRgb(p[0], p[1], p[2]);
    }
    spng_phys phys{};
    if (spng_get_phys(context.get(), &phys) == 0 && phys.unit_specifier == 1 && phys.ppu_x > 0 && phys.ppu_y > 0) {
        decoded.setDotsPerMeterX(int(phys.ppu_x));
        decoded.setDotsPerMeterY(int(phys.ppu_y));
    }
    *image = decoded;
    return Decoded::Done;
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
        PlainPng png;
        if (!readPlainHeader(device()->peek(HeaderBytes), &png))
            return readWithQtDecoder(device(), image);
        Stream stream;
        stream.device = device();
        switch (decodePlain(&stream, png, image)) {
        case Decoded::Done:
            return true;
        case Decoded::Failed:
            return false;
        case Decoded::ForQt:
            break;
        }
        QBuffer buffer(&stream.taken);
        buffer.open(QIODevice::ReadOnly);
        return readWithQtDecoder(&buffer, image);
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
        return int(png.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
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
