/*
 * Runs the start steps that come before any window: making the per-user sub-folders, creating an
 * empty Macro.ini, setting a scale factor from the desktop width, and deleting old files by
 * modification time. Each step accepts what already exists and ignores failures.
 */
#include "app/StartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void CreateUserFolders(const QString& userFolder)
{
    // mkpath also creates missing parents, so each entry succeeds whatever order the list has.
    static const char* const subFolders[] = {"/Log",
                                             "/Device_Info",
                                             "/Exception",
                                             "/usersetting",
                                             "/usersetting/MainPage",
                                             "/usersetting/MacroPage",
                                             "/usersetting/SensorPage"};
    for (const char* sub : subFolders) {
        const QString path = userFolder + QLatin1String(sub);
        if (!QDir(path).exists())
            QDir().mkpath(path);
    }
}

void EnsureMacroIni(const QString& userFolder)
{
    QFile file(userFolder + QStringLiteral("/Macro.ini"));
    if (file.exists())
        return;
    // Opening for writing creates the empty file; a failure is not reported.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.close();
}

void ApplyDesktopScaleFactor(int desktopPixelWidth)
{
    // 3840 pixels gives 2, but 2560 gives 1, because the division is done in integers.
    if (desktopPixelWidth > 1920)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(desktopPixelWidth / 1920));
}

void RemoveExpiredFiles(const QString& folder)
{
    RemoveExpiredFiles(folder, QDateTime::currentDateTime());
}

void RemoveExpiredFiles(const QString& folder, const QDateTime& now)
{
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    // QDir's defaults: files and folders, hidden ones left out, sorted by name ignoring case.
    const QFileInfoList entries = QDir(folder).entryInfoList();
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            continue;
        const qint64 age = nowSeconds - entry.lastModified().toSecsSinceEpoch();
        // A clock set back would otherwise make every file look ancient.
        if (age < 0)
            continue;
        // The age is counted in whole days: a file 682,560 s old (7 days 21.6 hours) gives 7 and
        // is kept, while one 691,200 s old gives 8 and is removed.
        if (age / 86400 > 7)
            QFile::remove(entry.absoluteFilePath());
    }
}
