/*
 * Whole-file reads and writes used to compare what the program leaves on disk, plus generated
 * macro event lines.
 */
#include "FileBytes.h"

#include <QFile>

namespace testfiles {

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray keyLines(int keys)
{
    QByteArray lines;
    for (int i = 0; i < keys; ++i) {
        if (i > 0)
            lines += "10ms\r\n";
        // keyLines(3) gives a press, "10ms", a release, "10ms", a press; keyLines(0) gives an
        // empty array.
        lines += i % 2 == 0 ? "0x04 1 0\r\n" : "0x04 1 1\r\n";
    }
    return lines;
}

} // namespace testfiles
