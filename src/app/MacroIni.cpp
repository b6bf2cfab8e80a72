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

bool MacroIni::SetValue(QString group, QString key, QString value)
{
    const QString name = group + QLatin1Char('/') + key;
    m_settings->setIniCodec(QTextCodec::codecForName("UTF-8"));
    m_settings->setValue(name, QVariant(value));
    // Qt would write back later from the event loop; a crash or exit before that would lose the choice.
    // Written through a store of its own: QSettings keeps its first error for good, so a long-lived one
    // could not tell this write's outcome apart from an earlier one's.
    QSettings file(m_path, QSettings::IniFormat);
    file.setIniCodec(QTextCodec::codecForName("UTF-8"));
    file.setValue(name, QVariant(value));
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    qWarning("The option file %s could not be written.", qPrintable(m_path));
    return false;
}
