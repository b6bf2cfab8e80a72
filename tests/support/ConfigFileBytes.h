#pragma once

#include <QByteArray>

// Exported configuration files laid out by hand, independently of the program's writer, so that a test
// can make any file: sound, cut, with another tag or sensor.
namespace configbytes {

// Three length-prefixed blocks, as the export lays them out, of any sizes.
QByteArray blocks(const QByteArray& tag, const QByteArray& sensor, const QByteArray& image);

// `text` in a 12-byte block, zero-filled.
QByteArray padded(const char* text);

} // namespace configbytes
