#include "platform/SaveFileCommit.h"

#include <QSaveFile>

namespace platform {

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
