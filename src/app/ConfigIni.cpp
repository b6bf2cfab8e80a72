/*
 * Reads the program's Config.ini through one QSettings. Instance() lazily creates a single store
 * over the file in the program folder, and every read is serialised on m_readMutex. A value whose
 * key is listed in codedKeys comes back decoded from Base64, whatever group it sits in. Damage
 * builds on GetValue and GetList to check the file once and caches the verdict, and DeviceTotal
 * clamps the model count that other readers loop over.
 */
#include "app/ConfigIni.h"

#include "app/DeviceModels.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <QTextCodec>

namespace {
QMutex creationMutex;
ConfigIni* instance = nullptr;

// Matched against the key name alone and case-sensitively, so a listed key is decoded in every
// group, the Drive groups included.
const char* const codedKeys[] = {"MM",           "DM",  "D2M",     "D4M",          "D8M",           "Sensor",
                                 "CID",          "VID", "USB_PID", "Wireless_PID", "Wireless2_PID", "Wireless4_PID",
                                 "Wireless8_PID"};
} // namespace

// Creation is guarded, so two threads that ask first still share one store; it is never deleted.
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
    // A missing or non-numeric value reads as 0; "100" gives 64 and "-3" gives 0.
    return qBound(0, total, MaxDeviceTotal);
}

QString ConfigIni::Damage()
{
    {
        // The lock is dropped before the checks below: GetValue and GetList take m_readMutex
        // themselves, and a default QMutex is not recursive.
        QMutexLocker lock(&m_readMutex);
        if (m_damageChecked)
            return m_damage;
    }
    QString damage;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        damage = file.errorString();
    } else {
        const QString option = QStringLiteral("Option");
        const int total = GetValue(option, QStringLiteral("DeviceTotal")).toInt();
        bool anyPid = false;
        for (const char* list : {"USB_PID", "Wireless_PID", "Wireless2_PID", "Wireless4_PID", "Wireless8_PID"})
            anyPid = anyPid || !GetList(option, QLatin1String(list)).join(QString()).isEmpty();
        // The first failing check wins: a bad count is reported before a missing identity, and
        // that before missing product ids.
        if (total <= 0 || total > MaxDeviceTotal)
            damage = QStringLiteral("no model count (Option/DeviceTotal)");
        else if (GetValue(option, QStringLiteral("VID")).isEmpty() || GetValue(option, QStringLiteral("CID")).isEmpty())
            damage = QStringLiteral("no device identity (Option/VID, Option/CID)");
        else if (!anyPid)
            damage = QStringLiteral("no product ids (Option/*_PID)");
        // Stops at the first gap: with DeviceTotal 2 and no Sensor in Drive2, the verdict is
        // "Drive2/Sensor is missing".
        for (int model = 1; damage.isEmpty() && model <= total; ++model) {
            const QString group = ModelGroup(model - 1);
            for (const char* key : {"MID", "Sensor", "DPIRange"}) {
                if (GetList(group, QLatin1String(key)).join(QString()).isEmpty()) {
                    damage = QStringLiteral("%1/%2 is missing").arg(group, QLatin1String(key));
                    break;
                }
            }
        }
    }
    QMutexLocker lock(&m_readMutex);
    m_damageChecked = true;
    m_damage = damage;
    return m_damage;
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
    // Newlines and spaces are dropped from the decoded text, not from the coded input.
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
