#pragma once

#include <QImage>
#include <QString>

namespace picturegen {

// Writes an 8-bit RGB PNG (RGBA when the picture has a transparent pixel) whose rows are stored
// unfiltered. The pixels are the same as a default PNG's; the program decodes such a file in well
// under half the time, as it skips the per-byte unfiltering of every row.
bool writeUnfilteredPng(const QImage& image, const QString& path);

} // namespace picturegen
