/*
 * Reads a C header of sensor settings into a SensorHeader. Each line is split on spaces, and its
 * second field on tabs. handleLine then files the line as one of the six feature texts, as a
 * define name with its integer value, or as nothing. ParseSensorHeader starts with six empty
 * feature texts, so every key has a slot even when the file is missing or lacks that key. A
 * define's name and value are appended together, so their indexes stay paired.
 */
#include "pages/sensor/ParseSensorHeader.h"

#include <QCoreApplication>
#include <QFile>

const char* const SensorFeatureKeys[6] = {"SUPPORT_SENSOR_MODE_SEL", "SUPPORT_LOD_CAL",     "SUPPORT_RIPPLE",
                                          "SUPPORT_FIXLINE",         "SUPPORT_MOTION_SYNC", "SUPPORT_MOUSEPAD_CAL"};

namespace {

// A text that is not a number in that base reads as 0; surrounding white space is ignored.
int readNumber(const QString& text, int base)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, base);
    return ok ? value : 0;
}

int readValue(const QString& text)
{
    // Any "0x" in the text selects base 16 and anything else base 10, so "12\n" reads as 12 once
    // trimmed.
    return readNumber(text, text.contains(QLatin1String("0x")) ? 16 : 10);
}

void handleLine(const QString& line, bool commentedThreeFieldsOnly, SensorHeader* out)
{
    // A tab does not split a field. So "#define NAME<tab>5\n" gives two fields, "#define NAME 5\n"
    // gives three, and a line with any other count adds nothing.
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() == 2) {
        const QString& second = fields.at(1);
        const QStringList pieces = second.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        for (int k = 0; k < 6; ++k) {
            if (second.contains(QLatin1String(SensorFeatureKeys[k]))) {
                if (pieces.size() >= 2)
                    out->SensorFeatureLists[k] = QString(pieces.at(1)).remove(QLatin1Char('\n'));
                return;
            }
        }
        // A two-field define needs a line end in its value. The file's last line, read without
        // "\n", is dropped here.
        if (fields.at(0) != QLatin1String("#define") || pieces.size() < 2 || !pieces.at(1).contains(QLatin1Char('\n')))
            return;
        const QString value = QString(pieces.at(1)).remove(QLatin1Char('\n'));
        out->SensorDefineNames.append(pieces.at(0));
        out->SensorDefineValues.append(readValue(value));
        return;
    }
    if (fields.size() != 3)
        return;
    const QString& third = fields.at(2);
    const QStringList pieces = fields.at(1).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    if (commentedThreeFieldsOnly) {
        if (third.contains(QLatin1String("//")) && pieces.size() == 2) {
            out->SensorDefineNames.append(pieces.at(0));
            out->SensorDefineValues.append(readNumber(pieces.at(1), 10));
        }
        return;
    }
    // "#define NAME 5\n" leaves a lone name in the second field, so the value comes from the
    // third, "5\n".
    if (third.contains(QLatin1String("//")) || third.contains(QLatin1Char('\n'))) {
        if (pieces.size() == 2) {
            out->SensorDefineNames.append(pieces.at(0));
            out->SensorDefineValues.append(readNumber(pieces.at(1), 10));
        } else if (pieces.size() == 1) {
            out->SensorDefineNames.append(pieces.at(0));
            out->SensorDefineValues.append(readValue(third));
        }
        return;
    }
    // A last line without its line end: the value is hexadecimal even without "0x".
    if (pieces.isEmpty())
        return;
    out->SensorDefineNames.append(pieces.at(0));
    out->SensorDefineValues.append(readNumber(third, 16));
}

} // namespace

QString SensorHeaderPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/driver_sensor.h");
}

SensorHeader ParseSensorHeader(const QString& path, bool commentedThreeFieldsOnly)
{
    SensorHeader header;
    for (int k = 0; k < 6; ++k)
        header.SensorFeatureLists.append(QString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return header;
    while (!file.atEnd()) {
        // readLine keeps the line end, which handleLine uses to tell a complete line from an
        // unterminated last one.
        const QString line = QString::fromUtf8(file.readLine());
        handleLine(line, commentedThreeFieldsOnly, &header);
    }
    return header;
}

SensorHeader ParseSensorHeader(bool commentedThreeFieldsOnly)
{
    return ParseSensorHeader(SensorHeaderPath(), commentedThreeFieldsOnly);
}
