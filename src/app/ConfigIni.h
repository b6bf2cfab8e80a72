#pragma once

#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

// Read-only store over the shipped usersetting/Config.ini. Device-identity keys are kept in Base64
// and come back decoded. Reads are serialised: the report and upgrade threads read it too.
class ConfigIni
{
  public:
    static ConfigIni* Instance();
    // A store over another file; the program uses Instance() only.
    explicit ConfigIni(const QString& path);
    ConfigIni(const ConfigIni&) = delete;
    ConfigIni& operator=(const ConfigIni&) = delete;

    QString GetValue(QString group, QString key);
    QStringList GetList(QString group, QString key);

    // The most model groups (Drive1..DriveN) the program reads; more than any form can show.
    static constexpr int MaxDeviceTotal = 64;
    // Option/DeviceTotal held to 0..MaxDeviceTotal: a damaged value must not make the identification
    // loop or the tile counts endless.
    int DeviceTotal();

    QString FilePath() const { return m_path; }

    // Why the file cannot serve the program (unreadable, or without the device identity or a model
    // group's keys, as a file cut short is), in English for the log; empty for a sound file. Worked
    // out once: the program never writes the file.
    QString Damage();

    static bool IsCodedKey(const QString& key);
    static QString Decode(const QString& coded);

  private:
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    QMutex m_readMutex;
    bool m_damageChecked = false;
    QString m_damage;
};
