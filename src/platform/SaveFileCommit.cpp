#include "platform/SaveFileCommit.h"

#include <QByteArray>
#include <QSaveFile>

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

} // namespace platform
