/*
 * Reports damaged files once each, on stderr and through an optional callback, and tells files of
 * the per-user folder from those of the program folder by path prefix.
 */
#include "app/DamagedFile.h"

#include "platform/UserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// A function-local static, so the slot exists whenever a reader first calls SayFileDamaged,
// whatever the order of static initialisation.
std::function<void(const QString&, bool)>& notice()
{
    static std::function<void(const QString&, bool)> installed;
    return installed;
}

} // namespace

void SayFileDamaged(const QString& path, const QString& reason, bool startedAnew)
{
    static QSet<QString> said;
    // Keyed by the path string as given, so two spellings of one file are each reported.
    if (said.contains(path))
        return;
    said.insert(path);
    if (IsUserFolderFile(path) && startedAnew)
        qWarning("%s was damaged (%s); it has been started anew.", qPrintable(QDir::toNativeSeparators(path)),
                 qPrintable(reason));
    else if (IsUserFolderFile(path))
        qWarning("%s cannot be read or written (%s); it has been left as it is.",
                 qPrintable(QDir::toNativeSeparators(path)), qPrintable(reason));
    else
        qWarning("%s is damaged (%s); please reinstall the program.", qPrintable(QDir::toNativeSeparators(path)),
                 qPrintable(reason));
    if (notice())
        notice()(path, startedAnew);
}

bool IsUserFolderFile(const QString& path)
{
    // The trailing slash stops a sibling folder whose name merely begins with the user folder's
    // name from matching.
    const QString folder = QDir::cleanPath(platform::userFolder()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(folder);
}

void SetDamagedFileNotice(std::function<void(const QString& path, bool startedAnew)> notice_)
{
    notice() = std::move(notice_);
}
