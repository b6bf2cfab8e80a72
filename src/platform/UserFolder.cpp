/*
 * Finds the per-user data and config folders from the XDG variables, falling back to folders below
 * the home folder. The product name that ends the data folder's path sits behind a mutex, so any
 * thread may read it while main() sets it.
 */
#include "platform/UserFolder.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace platform {
namespace {
// Never destroyed: library threads may still read these while the process exits.
QMutex& productMutex = *new QMutex;
QString& product = *new QString(QStringLiteral("Arvenna"));

// An unset, empty or relative variable is ignored. For example, XDG_DATA_HOME=data gives
// ~/.local/share.
QString envFolder(const char* variable, const char* fallbackBelowHome)
{
    const QString value = QString::fromLocal8Bit(qgetenv(variable));
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome));
}
} // namespace

void setProductName(const QString& name)
{
    QMutexLocker lock(&productMutex);
    product = name;
}

QString productName()
{
    QMutexLocker lock(&productMutex);
    return product;
}

QString userFolder()
{
    return envFolder("XDG_DATA_HOME", ".local/share") + QLatin1Char('/') + productName();
}

QString configHome()
{
    return envFolder("XDG_CONFIG_HOME", ".config");
}

} // namespace platform
