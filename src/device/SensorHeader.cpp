#include "device/SensorHeader.h"

#include "app/DeviceModels.h"
#include "app/Product.h"
#include "app/SensorDpiTable.h"
#include "device/DeviceAllInfo.h"
#include "device/ParseSensorHeader.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <algorithm>

QStringList SensorDefineNames;
QVector<int> SensorDefineValues;
QString SensorName;
int DpiRangeCount = 0;
int DpiStepScheme = 0;
QVector<int> DpiRangeMin;
QVector<int> DpiRangeMax;
QString DpiRangeStrings[4][3];

namespace {

// Too many digits for an int: a number still, and no DPI code (read as 0 it would be the code of some DPI).
constexpr int PastInt = -1;
// What a definition read from a damaged line holds: no DPI code either.
constexpr int DamagedValue = -1;

int readNumber(QString text, bool hex)
{
    text = text.trimmed();
    bool ok = false;
    const int value = hex ? text.toInt(&ok, 16) : text.toInt(&ok, 10);
    if (ok)
        return value;
    const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [hex](QChar c) {
        const ushort u = c.unicode();
        return (u >= '0' && u <= '9') || (hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')));
    });
    return digits ? PastInt : 0;
}

// "0x" anywhere selects hexadecimal; QString::toInt accepts the prefix itself only at the start.
int readValue(const QString& text, bool hex)
{
    if (!hex)
        return readNumber(text, false);
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X")))
        digits = digits.mid(2);
    return readNumber(digits, true);
}

QStringList tabParts(const QString& field)
{
    return field.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
}

void append(SensorHeaderContents* contents, const QString& name, int value)
{
    contents->names.append(name);
    contents->values.append(value);
}

void readLine(const QString& line, bool threeFieldNeedsComment, SensorHeaderContents* contents)
{
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString newline = QStringLiteral("\n");
    if (fields.size() == 2) {
        const QString& second = fields.at(1);
        const QStringList& keys = SensorFeatureKeys();
        for (int k = 0; k < keys.size(); ++k) {
            if (!second.contains(keys.at(k)))
                continue;
            const QStringList parts = tabParts(second);
            // A key line without a value is outside the format; it leaves the feature as it was.
            if (parts.size() >= 2)
                contents->features[k] = QString(parts.at(1)).remove(newline);
            return;
        }
        if (fields.at(0) != QLatin1String("#define"))
            return;
        const QStringList parts = tabParts(second);
        if (parts.size() < 2 || !parts.at(1).contains(newline))
            return;
        const QString value = QString(parts.at(1)).remove(newline);
        append(contents, parts.at(0), readValue(value, value.contains(QLatin1String("0x"))));
        return;
    }
    if (fields.size() != 3)
        return;
    const QString& third = fields.at(2);
    const QStringList parts = tabParts(fields.at(1));
    if (threeFieldNeedsComment) {
        if (third.contains(QLatin1String("//")) && parts.size() == 2)
            append(contents, parts.at(0), readNumber(parts.at(1), false));
        return;
    }
    if (third.contains(QLatin1String("//")) || third.contains(newline)) {
        if (parts.size() == 2)
            append(contents, parts.at(0), readNumber(parts.at(1), false));
        else if (parts.size() == 1)
            append(contents, parts.at(0), readValue(third, third.contains(QLatin1String("0x"))));
        return;
    }
    if (!parts.isEmpty())
        append(contents, parts.at(0), readValue(third, true));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isSpace(QChar c)
{
    return isBlank(c) || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v') ||
           c == QLatin1Char('\f');
}

// "0x" and hex digits, or decimal digits.
bool isNumber(const QStringRef& word)
{
    const bool hex = word.size() > 2 && word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    if (word.isEmpty())
        return false;
    for (int i = hex ? 2 : 0; i < word.size(); ++i) {
        const ushort c = word.at(i).unicode();
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))))
            return false;
    }
    return true;
}

// What the file is made of: "#define NAME VALUE", a feature key's value being a list of sensors and any
// other a number; a comment may follow, and the line ends with a line break. Blank lines pass (with an
// empty *name). Anything else is a sign of a damaged file, even where the reader above would make a
// definition of it. *name and *value are the line's as written.
// Checked by hand: this runs while the device window is built, and a pattern engine costs that moment
// more time and memory than the whole file is worth.
bool wellFormed(const QString& line, QString* name, QString* value)
{
    if (line.trimmed().isEmpty() && line.endsWith(QLatin1Char('\n')))
        return true;
    if (!line.endsWith(QLatin1Char('\n')))
        return false;
    int end = line.size() - 1;
    if (end > 0 && line.at(end - 1) == QLatin1Char('\r'))
        --end;
    const QLatin1String define("#define");
    if (!line.startsWith(define))
        return false;
    int i = define.size();
    auto skipBlanks = [&] {
        const int start = i;
        while (i < end && isBlank(line.at(i)))
            ++i;
        return i > start;
    };
    if (!skipBlanks())
        return false;
    const int nameStart = i;
    while (i < end && (line.at(i) == QLatin1Char('_') || (line.at(i).unicode() < 128 && line.at(i).isLetterOrNumber())))
        ++i;
    if (i == nameStart || line.at(nameStart).isDigit())
        return false;
    *name = line.mid(nameStart, i - nameStart);
    if (!skipBlanks())
        return false;
    const int valueStart = i;
    int valueEnd = i;
    while (valueEnd < end && !isSpace(line.at(valueEnd)))
        ++valueEnd;
    // What follows the value is blanks, then nothing or a comment running to the line break without a
    // CR or LF in it. A value may end inside a run such as "5//x", leaving "//x" to be the comment: the
    // longest value that leaves a good rest is the one taken. The last CR or LF is found once, so that a
    // long run of slashes costs one pass.
    int lastBreak = end - 1;
    while (lastBreak >= valueStart && line.at(lastBreak) != QLatin1Char('\r') &&
           line.at(lastBreak) != QLatin1Char('\n'))
        --lastBreak;
    auto restIsComment = [&](int from) {
        while (from < end && isBlank(line.at(from)))
            ++from;
        if (from == end)
            return true;
        return line.midRef(from, end - from).startsWith(QLatin1String("//")) && lastBreak < from;
    };
    for (; valueEnd > valueStart; --valueEnd) {
        if (restIsComment(valueEnd)) {
            *value = line.mid(valueStart, valueEnd - valueStart);
            return SensorFeatureKeys().contains(*name) || isNumber(QStringRef(value));
        }
    }
    return false;
}

// The number a value is as written: "0x" or "0X" and hexadecimal digits, or decimal digits.
int writtenNumber(const QString& value)
{
    const bool hex = value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    return hex ? readNumber(value.mid(2), true) : readNumber(value, false);
}

// Whether the reader took a well-formed line as it is written: a feature key's value as that feature's
// text and nothing else, any other name as one definition of that name and number. `defined` and
// `features` are what the reader held before the line.
bool readAsWritten(const SensorHeaderContents& contents, int defined, const QStringList& features, const QString& name,
                   const QString& value)
{
    const int key = SensorFeatureKeys().indexOf(name);
    if (key >= 0) {
        for (int k = 0; k < contents.features.size(); ++k) {
            if (k != key && contents.features.at(k) != features.value(k))
                return false;
        }
        return contents.names.size() == defined && contents.features.value(key).trimmed() == value;
    }
    return contents.names.size() == defined + 1 && contents.features == features && contents.names.last() == name &&
           contents.values.last() == writtenNumber(value);
}

} // namespace

const QStringList& SensorFeatureKeys()
{
    static const QStringList keys{QStringLiteral("SUPPORT_SENSOR_MODE_SEL"), QStringLiteral("SUPPORT_LOD_CAL"),
                                  QStringLiteral("SUPPORT_RIPPLE"),          QStringLiteral("SUPPORT_FIXLINE"),
                                  QStringLiteral("SUPPORT_MOTION_SYNC"),     QStringLiteral("SUPPORT_MOUSEPAD_CAL")};
    return keys;
}

void ReadSensorHeader(QIODevice* file, bool threeFieldNeedsComment, SensorHeaderContents* contents)
{
    int number = 0;
    while (!file->atEnd()) {
        const QString line = QString::fromUtf8(file->readLine());
        ++number;
        QString name;
        QString value;
        bool sound = wellFormed(line, &name, &value);
        const int defined = contents->names.size();
        const QStringList features = contents->features;
        readLine(line, threeFieldNeedsComment, contents);
        if (contents->oversizedLine == 0 && contents->names.size() > defined &&
            contents->names.last().contains(QLatin1String("_DPI")) && !IsDpiCode(contents->values.last()))
            contents->oversizedLine = number;
        if (sound && !name.isEmpty())
            sound = readAsWritten(*contents, defined, features, name, value);
        if (sound)
            continue;
        if (contents->damagedLine == 0)
            contents->damagedLine = number;
        // What the reader made of a damaged line (0 for "0X01", for "0x02 //two" or for "2x") is no code.
        for (int i = defined; i < contents->values.size(); ++i)
            contents->values[i] = DamagedValue;
    }
}

void ParseSensorHeader(QStringList* featureLists)
{
    QFile file(SensorHeaderPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        CheckSensorHeader(file.fileName(), 0, 0);
        return;
    }
    SensorHeaderContents contents;
    if (featureLists && featureLists->size() == SensorFeatureCount)
        contents.features = *featureLists;
    ReadSensorHeader(&file, CurrentProduct().sensorThreeFieldNeedsComment, &contents);
    CheckSensorHeader(file.fileName(), contents.names.size(), contents.damagedLine, contents.oversizedLine);
    SensorDefineNames += contents.names;
    SensorDefineValues += contents.values;
    if (featureLists)
        *featureLists = contents.features;
}

bool SensorListed(const QString& featureText)
{
    return featureText.contains(SensorName);
}

void ParseDpiRange(const QStringList& list, QString* sliderMinText, QString* sliderMaxText)
{
    const int count = list.size();
    DpiRangeMin.clear();
    DpiRangeMax.clear();
    DpiStepScheme = count > 0 ? readValue(list.last(), true) : 0;
    DpiRangeCount = count > 0 ? (count - 1) / 3 : 0;
    const int ranges = DpiRangeCount;
    // Every number of a usable list must read; otherwise there are no ranges and the scheme is unused.
    bool wellFormed = ranges >= 1 && ranges <= 4;
    for (int i = 0; wellFormed && i < 3 * ranges; ++i) {
        bool ok = false;
        list.at(i).trimmed().toInt(&ok);
        wellFormed = ok;
    }
    if (!wellFormed) {
        DpiRangeCount = 0;
        DpiStepScheme = 0;
        return;
    }
    *sliderMinText = list.at(0);
    *sliderMaxText = list.at(3 * ranges - 2);
    for (int r = 0; r < ranges; ++r) {
        for (int f = 0; f < 3; ++f)
            DpiRangeStrings[r][f] = list.at(3 * r + f);
        DpiRangeMin.append(list.at(3 * r).trimmed().toInt());
        DpiRangeMax.append(list.at(3 * r + 1).trimmed().toInt());
    }
}

QString CurrentDriveGroup()
{
    return ModelGroup(GetCurrentDevice().driveIndex);
}

int SnapDpiToRanges(int value, int* pageStep)
{
    if (DpiRangeCount < 1 || DpiRangeCount > 4)
        return value;
    auto number = [](int r, int f) { return DpiRangeStrings[r][f].toInt(); };
    for (int r = 0; r < DpiRangeCount; ++r) {
        const int step = number(r, 2);
        if (value >= number(r, 0) && value <= number(r, 1)) {
            if (step > 0) {
                *pageStep = step;
                return value - value % step;
            }
            return value;
        }
        if (r + 1 < DpiRangeCount && value > number(r, 1) && value < number(r + 1, 0)) {
            if (number(r + 1, 2) > 0)
                *pageStep = number(r + 1, 2);
            return number(r + 1, 0);
        }
    }
    return value;
}
