/*
 * Builds exported configuration files byte by byte for tests: blocks writes the tag, sensor and
 * image in that order, each behind the length prefix that QDataStream::writeBytes puts before raw
 * bytes, and padded makes the fixed 12-byte text blocks.
 */
#include "ConfigFileBytes.h"

#include <QDataStream>

namespace configbytes {

QByteArray blocks(const QByteArray& tag, const QByteArray& sensor, const QByteArray& image)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.writeBytes(tag.constData(), uint(tag.size()));
    stream.writeBytes(sensor.constData(), uint(sensor.size()));
    stream.writeBytes(image.constData(), uint(image.size()));
    return bytes;
}

QByteArray padded(const char* text)
{
    QByteArray block(text);
    // For "AB" the block holds 2 text bytes followed by 10 zero bytes.
    block.append(QByteArray(12 - block.size(), '\0'));
    return block;
}

} // namespace configbytes
