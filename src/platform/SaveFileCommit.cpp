#include "platform/SaveFileCommit.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Makes a new file from `pattern`, its last "XXXXXX" filled in, as open() makes any new file: with the mode
// the umask leaves of 0666 (QTemporaryFile's are always 0600). The handle, or -1.
int createTemporary(const QString& pattern, QString* path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const int at = pattern.lastIndexOf(QLatin1String("XXXXXX"));
    if (at < 0)
        return -1;
    QString name = pattern;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int i = 0; i < 6; ++i)
            name[at + i] = QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters)) - 1)]);
        const int handle = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0) {
            *path = name;
            return handle;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace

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
    const QByteArray finalName = QFile::encodeName(path);
    // As QSaveFile: a file the user may not write is not replaced.
    if (target.exists() && !target.isWritable())
        return false;
    QString temporaryPath;
    const int handle = createTemporary(target.absolutePath() + QLatin1Char('/') + temporaryTemplate, &temporaryPath);
    if (handle < 0)
        return false;
    // Removed unless renamed.
    const QByteArray temporaryName = QFile::encodeName(temporaryPath);
    bool renamed = false;
    const auto removeUnlessRenamed = qScopeGuard([&] {
        if (!renamed)
            ::unlink(temporaryName.constData());
    });
    QFile file;
    if (!file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return false;
    }
    // An existing file keeps its permissions, set before a byte is written; a new one has those the umask
    // gave it.
    struct stat existing;
    if (::stat(finalName.constData(), &existing) == 0 && ::fchmod(handle, existing.st_mode & 0777) != 0)
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError ||
        ::fsync(file.handle()) != 0)
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError || std::rename(temporaryName.constData(), finalName.constData()) != 0)
        return false;
    renamed = true;
    return true;
}

} // namespace platform
