#pragma once

#include <QMutex>
#include <QString>

// The per-user option file Macro.ini (language, start with the system, a notice's check box), an ini file in
// UTF-8 as QSettings writes it.
class MacroIni
{
  public:
    static MacroIni* Instance();

    QString GetValue(QString group, QString key);
    // The value is on disk when the call returns true; false (said on stderr too) when it could not be
    // written, the file then as it was.
    bool SetValue(QString group, QString key, QString value);

    QString FilePath() const { return m_path; }

  private:
    MacroIni();

    QString m_path;
    QMutex m_fileMutex;
};
