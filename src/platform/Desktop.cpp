#include "platform/Desktop.h"

#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace platform {
namespace desktop {

namespace {

// Desktop-entry values are one line; a newline in a path would start a new key.
QString entryValue(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text;
}

// Exec= takes the program in double quotes, with quotes, backquotes, dollars and backslashes escaped, and
// every percent sign doubled: a single one starts a field code, which a launcher refuses or expands.
QString execValue(const QString& program)
{
    QString quoted = program;
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')})
        quoted.replace(c, QString(QLatin1Char('\\')) + c);
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString autostartFile(const QString& executable)
{
    return configHome() + QStringLiteral("/autostart/") + executable + QStringLiteral(".desktop");
}

bool enableAutostart(const QString& executable, const QString& program)
{
    const QString file = autostartFile(executable);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + entryValue(productName()) +
                         QStringLiteral("\nExec=") + entryValue(execValue(program)) +
                         QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    writeSaveFile(out, text.toUtf8());
    // A full disk must not leave an empty entry where the old one was.
    return commitSaveFile(out);
}

bool disableAutostart(const QString& executable)
{
    const QString file = autostartFile(executable);
    return !QFile::exists(file) || QFile::remove(file);
}

QStringList mouseSettingsCommand()
{
    static const QList<QStringList> candidates = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("mouse")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("systemsettings5"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("kcmshell5"), QStringLiteral("kcm_mouse")},
        {QStringLiteral("xfce4-mouse-settings")},
        {QStringLiteral("lxqt-config-input")},
        {QStringLiteral("mate-mouse-properties")},
        {QStringLiteral("cinnamon-settings"), QStringLiteral("mouse")},
    };
    for (const QStringList& candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(candidate.first());
        if (!program.isEmpty())
            return QStringList{program} + candidate.mid(1);
    }
    return {};
}

bool openMouseSettings()
{
    const QStringList command = mouseSettingsCommand();
    if (command.isEmpty())
        return false;
    return QProcess::startDetached(command.first(), command.mid(1));
}

bool openWebAddress(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace desktop
} // namespace platform
