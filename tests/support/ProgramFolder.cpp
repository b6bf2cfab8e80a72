/*
 * Builds a folder the test program can run from: the test binary, symbolic links to the build's
 * shared data folders, and copies of the two settings files.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace programfolder {

QString configPath(const QString& folder)
{
    return folder + QStringLiteral("/usersetting/Config.ini");
}

QString sensorHeaderPath(const QString& folder)
{
    return folder + QStringLiteral("/driver_sensor.h");
}

QString programPath(const QString& folder)
{
    return folder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

bool make(const QString& folder)
{
    const QString build = QCoreApplication::applicationDirPath();
    const QString program = programPath(folder);
    // A hard link is tried first, and a copy only when it fails. `folder` must already exist,
    // since nothing before the last step creates it.
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(program).constData()) != 0 &&
        !QFile::copy(QCoreApplication::applicationFilePath(), program))
        return false;
    for (const char* shared : {"Language", "Picture", "bin"}) {
        if (!QFile::link(build + QLatin1Char('/') + QLatin1String(shared),
                         folder + QLatin1Char('/') + QLatin1String(shared)))
            return false;
    }
    // The links and copies fail on targets that already exist, so make succeeds only once per
    // folder. A failure leaves the earlier steps in place.
    return QDir().mkpath(folder + QStringLiteral("/usersetting")) &&
           QFile::copy(configPath(build), configPath(folder)) &&
           QFile::copy(sensorHeaderPath(build), sensorHeaderPath(folder));
}

} // namespace programfolder
