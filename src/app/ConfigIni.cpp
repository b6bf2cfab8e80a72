#include "app/ConfigIni.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTextCodec>

namespace {
QMutex creationMutex;
ConfigIni* instance = nullptr;

const char* const codedKeys[] = {"MM",           "DM",  "D2M",     "D4M",          "D8M",           "Sensor",
                                 "CID",          "VID", "USB_PID", "Wireless_PID", "Wireless2_PID", "Wireless4_PID",
                                 "Wireless8_PID"};
} // namespace

ConfigIni* ConfigIni::Instance()
{
    QMutexLocker lock(&creationMutex);
    if (!instance)
        instance = new ConfigIni(QCoreApplication::applicationDirPath() + QStringLiteral("/usersetting/Config.ini"));
    return instance;
}

ConfigIni::ConfigIni(const QString& path) : m_path(path), m_settings(new QSettings(m_path, QSettings::IniFormat)) {}

int ConfigIni::DeviceTotal()
{
    const int total = GetValue(QStringLiteral("Option"), QStringLiteral("DeviceTotal")).toInt();
    return qBound(0, total, MaxDeviceTotal);
}

bool ConfigIni::IsCodedKey(const QString& key)
{
    for (const char* coded : codedKeys) {
        if (key == QLatin1String(coded))
            return true;
    }
    return false;
}

QString ConfigIni::Decode(const QString& coded)
{
    QString text = QString::fromUtf8(QByteArray::fromBase64(coded.toUtf8()));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char(' '));
    return text;
}

QString ConfigIni::GetValue(QString group, QString key)
{
    QMutexLocker lock(&m_readMutex);
    m_settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    const QString text = m_settings->value(group + QLatin1Char('/') + key, QString()).toString();
    return IsCodedKey(key) ? Decode(text) : text;
}

QStringList ConfigIni::GetList(QString group, QString key)
{
    QMutexLocker lock(&m_readMutex);
    m_settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    QStringList list = m_settings->value(group + QLatin1Char('/') + key).toStringList();
    if (IsCodedKey(key)) {
        for (QString& item : list)
            item = Decode(item);
    }
    return list;
}
