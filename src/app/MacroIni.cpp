#include "app/MacroIni.h"

#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutexLocker>
#include <QSaveFile>

namespace {
QMutex creationMutex;
MacroIni* instance = nullptr;

// "[name]" opens a group.
bool groupLine(const QByteArray& line, QString* name)
{
    const QByteArray text = line.trimmed();
    if (text.size() < 2 || !text.startsWith('[') || !text.endsWith(']'))
        return false;
    *name = QString::fromUtf8(text.mid(1, text.size() - 2).trimmed());
    return true;
}

// "key=value" sets a key of the group above; lines starting with ';' or '#' are comments.
bool keyLine(const QByteArray& line, QByteArray* key, QByteArray* value)
{
    const QByteArray text = line.trimmed();
    const int equals = text.indexOf('=');
    if (equals <= 0 || text.startsWith(';') || text.startsWith('#'))
        return false;
    *key = text.left(equals).trimmed();
    *value = text.mid(equals + 1).trimmed();
    return true;
}

// A text value as QSettings writes one: quoted, with backslash escapes, where it holds a character the ini
// syntax gives a meaning to.
QByteArray valueText(const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    bool quote = value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    QByteArray escaped;
    for (const char c : bytes) {
        switch (c) {
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '"':
        case '\\':
            escaped += '\\';
            escaped += c;
            break;
        default:
            escaped += c;
        }
        quote = quote || c == ';' || c == ',' || c == '=' || c == '"' || c == '\\' || uchar(c) < 0x20;
    }
    if (escaped.startsWith('@'))
        escaped.prepend('@');
    return quote ? '"' + escaped + '"' : escaped;
}

QString valueOf(QByteArray text)
{
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) {
        const QByteArray inner = text.mid(1, text.size() - 2);
        text.clear();
        for (int i = 0; i < inner.size(); ++i) {
            char c = inner.at(i);
            if (c == '\\' && i + 1 < inner.size()) {
                c = inner.at(++i);
                c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
            }
            text += c;
        }
    }
    if (text.startsWith("@@"))
        text.remove(0, 1);
    return QString::fromUtf8(text);
}

// The file with `key` of `group` set to `value`. Every other line stays as it was; a key given twice in
// the group is written once.
QByteArray withValue(const QByteArray& file, const QString& group, const QString& key, const QString& value)
{
    QList<QByteArray> lines = file.split('\n');
    if (file.isEmpty() || file.endsWith('\n'))
        lines.removeLast();
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray entry = keyBytes + '=' + valueText(value);
    QString current;
    int lastOfGroup = -1;
    bool set = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i);
        QString name;
        QByteArray lineKey, lineValue;
        if (groupLine(line, &name)) {
            current = name;
            if (current == group)
                lastOfGroup = i;
        } else if (current == group && keyLine(line, &lineKey, &lineValue) && lineKey == keyBytes) {
            if (set) {
                lines.removeAt(i--);
                continue;
            }
            lines[i] = line.endsWith('\r') ? entry + '\r' : entry;
            set = true;
            lastOfGroup = i;
        } else if (current == group && !line.trimmed().isEmpty()) {
            lastOfGroup = i;
        }
    }
    if (!set && lastOfGroup >= 0) {
        lines.insert(lastOfGroup + 1, entry);
    } else if (!set) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + group.toUtf8() + ']');
        lines.append(entry);
    }
    return lines.join('\n') + '\n';
}

} // namespace

MacroIni* MacroIni::Instance()
{
    QMutexLocker lock(&creationMutex);
    if (!instance)
        instance = new MacroIni();
    return instance;
}

MacroIni::MacroIni() : m_path(platform::userFolder() + QStringLiteral("/Macro.ini")) {}

// Read from the file on every call: the file is small, and a cache kept by timestamp could miss a change
// of the same size made within the same millisecond.
QString MacroIni::GetValue(QString group, QString key)
{
    QMutexLocker lock(&m_fileMutex);
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray keyBytes = key.toUtf8();
    QString current;
    QString value;
    for (const QByteArray& line : file.readAll().split('\n')) {
        QString name;
        QByteArray lineKey, lineValue;
        if (groupLine(line, &name))
            current = name;
        else if (current == group && keyLine(line, &lineKey, &lineValue) && lineKey == keyBytes)
            value = valueOf(lineValue); // the last one counts, as for QSettings
    }
    return value;
}

bool MacroIni::SetValue(QString group, QString key, QString value)
{
    QMutexLocker lock(&m_fileMutex);
    // The whole file is written anew and put in place only when every byte reached the disk: a full disk
    // leaves the old file, not an empty one.
    QFile current(m_path);
    QByteArray text;
    bool readable = !current.exists();
    if (!readable && current.open(QIODevice::ReadOnly)) {
        text = current.readAll();
        readable = current.error() == QFileDevice::NoError;
    }
    // As QSettings did: the per-user folder is made when it is not there yet.
    if (readable && QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        QSaveFile file(m_path);
        if (file.open(QIODevice::WriteOnly)) {
            platform::writeSaveFile(file, withValue(text, group, key, value));
            if (platform::commitSaveFile(file))
                return true;
        }
    }
    qWarning("The option file %s could not be written.", qPrintable(m_path));
    return false;
}
