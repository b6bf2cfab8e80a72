#include "platform/Registry.h"

#include "platform/UserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

namespace platform {
namespace registry {
namespace {
QMutex& registryMutex = *new QMutex;

QString settingsKey(const QString& key, const QString& name)
{
    QString group = key;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group + QLatin1Char('/') + name;
}
// sync() reports nothing itself: a full disk or an unwritable folder shows only in the status.
bool synced(QSettings& settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    qWarning("The registry file %s could not be written.", qPrintable(settings.fileName()));
    return false;
}
} // namespace

QString path()
{
    return configHome() + QLatin1Char('/') + productName() + QStringLiteral("/registry.ini");
}

// A fresh QSettings per call: it reads what another thread or process wrote, and sync() puts a write
// on disk at once, so nothing is lost when the process exits right after.
QVariant value(const QString& key, const QString& name, const QVariant& fallback)
{
    QMutexLocker lock(&registryMutex);
    QSettings settings(path(), QSettings::IniFormat);
    return settings.value(settingsKey(key, name), fallback);
}

bool setValue(const QString& key, const QString& name, const QVariant& value)
{
    QMutexLocker lock(&registryMutex);
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QSettings settings(path(), QSettings::IniFormat);
    settings.setValue(settingsKey(key, name), value);
    return synced(settings);
}

bool remove(const QString& key, const QString& name)
{
    QMutexLocker lock(&registryMutex);
    QSettings settings(path(), QSettings::IniFormat);
    settings.remove(settingsKey(key, name));
    return synced(settings);
}

bool contains(const QString& key, const QString& name)
{
    QMutexLocker lock(&registryMutex);
    QSettings settings(path(), QSettings::IniFormat);
    return settings.contains(settingsKey(key, name));
}

QString mouseDriveTestKey()
{
    const QString product = productName();
    return QStringLiteral("Software\\") + product + QLatin1Char('\\') + product + QStringLiteral("\\Mouse Drive Test");
}

QString productKey()
{
    return QStringLiteral("Software\\") + productName();
}

} // namespace registry
} // namespace platform
