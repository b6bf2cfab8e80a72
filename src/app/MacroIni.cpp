#include "app/MacroIni.h"

#include "platform/UserFolder.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTextCodec>

namespace {
QMutex creationMutex;
MacroIni* instance = nullptr;
} // namespace

MacroIni* MacroIni::Instance()
{
    QMutexLocker lock(&creationMutex);
    if (!instance)
        instance = new MacroIni();
    return instance;
}

MacroIni::MacroIni()
    : m_path(platform::userFolder() + QStringLiteral("/Macro.ini")),
      m_settings(new QSettings(m_path, QSettings::IniFormat))
{
}

QString MacroIni::GetValue(QString group, QString key)
{
    m_settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    return m_settings->value(group + QLatin1Char('/') + key, QString()).toString();
}

void MacroIni::SetValue(QString group, QString key, QString value)
{
    m_settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    m_settings->setValue(group + QLatin1Char('/') + key, QVariant(value));
    // Qt would write back later from the event loop; a crash or exit before that would lose the choice.
    m_settings->sync();
}
