#include "app/DamagedFile.h"

#include <QDir>
#include <QSet>

namespace {

std::function<void(const QString&)>& notice()
{
    static std::function<void(const QString&)> installed;
    return installed;
}

} // namespace

void SayFileDamaged(const QString& path, const QString& reason)
{
    static QSet<QString> said;
    if (said.contains(path))
        return;
    said.insert(path);
    qWarning("%s is damaged (%s); please reinstall the program.", qPrintable(QDir::toNativeSeparators(path)),
             qPrintable(reason));
    if (notice())
        notice()(path);
}

void SetDamagedFileNotice(std::function<void(const QString& path)> notice_)
{
    notice() = std::move(notice_);
}
