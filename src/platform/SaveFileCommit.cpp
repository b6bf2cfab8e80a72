#include "platform/SaveFileCommit.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace platform {

bool writeSaveFile(QSaveFile& file, const QByteArray& bytes)
{
    if (file.write(bytes) == bytes.size())
        return true;
    file.cancelWriting();
    return false;
}

bool commitSaveFile(QSaveFile& file)
{
    if (!file.isOpen())
        return false;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit(); // removes the temporary file; the target stays as it was
        return false;
    }
    return file.commit();
}

bool replaceFile(const QString& path, const QByteArray& bytes, const QString& temporaryTemplate)
{
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    // As QSaveFile: a file the user may not write is not replaced.
    if (target.exists() && !target.isWritable())
        return false;
    // Removed unless renamed.
    QTemporaryFile file(target.absolutePath() + QLatin1Char('/') + temporaryTemplate);
    if (!file.open())
        return false;
    // The temporary file is the owner's alone; the new file keeps the old one's permissions, or gets the usual.
    file.setPermissions(target.exists() ? target.permissions()
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError ||
        ::fsync(file.handle()) != 0)
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError ||
        std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace platform
