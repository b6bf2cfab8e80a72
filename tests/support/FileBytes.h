#pragma once

#include <QByteArray>
#include <QString>

// Files read and written whole, as tests check what the program left on disk.
namespace testfiles {

// The file's bytes, or "<missing>" when it cannot be read: a comparison then names the trouble.
QByteArray read(const QString& path);

// Replaces the file with `bytes`; false when they were not all written.
bool write(const QString& path, const QByteArray& bytes);

// Event lines of a macro file: `keys` alternating presses and releases of A with 10 ms between them.
QByteArray keyLines(int keys);

} // namespace testfiles
