/*
 * Encodes a QImage as a PNG file by hand, with every row left unfiltered. writeUnfilteredPng
 * converts the image to straight ARGB32 and writes three colour samples per pixel if every pixel
 * is fully opaque, otherwise four. It prefixes each row with a filter byte, compresses the rows
 * with qCompress, and wraps the result in IHDR, IDAT and IEND chunks built by appendChunk, each
 * sealed with crc32.
 */
#include "PngWriter.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace picturegen {

namespace {

quint32 crc32(const QByteArray& bytes)
{
    // Filled on the first call and reused afterwards; entry n is the CRC of the single byte value
    // n, shifted through all 8 bits.
    static quint32 table[256];
    static bool filled = false;
    if (!filled) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        filled = true;
    }
    // The register starts at all ones and is inverted at the end, as the PNG chunk CRC requires.
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<quint8>(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void appendUInt32(QByteArray* out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out->append(bytes, 4);
}

// The length counts only the data, while the CRC covers the 4 type bytes plus the data but not the
// length.
void appendChunk(QByteArray* out, const char* type, const QByteArray& data)
{
    appendUInt32(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out->append(typed);
    appendUInt32(out, crc32(typed));
}

// Stops at the first pixel whose alpha is not 255; an image with no pixels counts as opaque.
bool isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

bool writeUnfilteredPng(const QImage& source, const QString& path)
{
    if (source.isNull())
        return false;
    // Straight ARGB keeps colour values unscaled by alpha, which is how PNG stores them.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32); // straight, not premultiplied
    const bool opaque = isOpaque(image);
    const int channels = opaque ? 3 : 4;

    // Each row: filter byte 0 (none), then the samples in R, G, B(, A) order.
    QByteArray raw;
    // For example, a 20x20 opaque picture needs 20 * (1 + 60) = 1220 bytes, and 1620 if it has
    // alpha.
    raw.reserve(image.height() * (1 + image.width() * channels));
    for (int y = 0; y < image.height(); ++y) {
        raw.append('\0');
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            raw.append(static_cast<char>(qRed(line[x])));
            raw.append(static_cast<char>(qGreen(line[x])));
            raw.append(static_cast<char>(qBlue(line[x])));
            if (!opaque)
                raw.append(static_cast<char>(qAlpha(line[x])));
        }
    }

    QByteArray header;
    appendUInt32(&header, static_cast<quint32>(image.width()));
    appendUInt32(&header, static_cast<quint32>(image.height()));
    header.append(char(8));              // bits per sample
    header.append(char(opaque ? 2 : 6)); // colour type: RGB or RGBA
    header.append(char(0));              // deflate
    header.append(char(0));              // adaptive filtering (every row says "none")
    header.append(char(0));              // not interlaced

    // qCompress writes a zlib stream after a 4-byte length of its own.
    const QByteArray compressed = qCompress(raw, 9).mid(4);

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    appendChunk(&file, "IHDR", header);
    appendChunk(&file, "IDAT", compressed);
    appendChunk(&file, "IEND", QByteArray());

    QFile out(path);
    // Returns false if the open, the full write or the flush fails.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size() && out.flush();
}

} // namespace picturegen
