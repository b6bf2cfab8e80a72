#include "pages/sensor/DpiCodec.h"

#include "app/DamagedFile.h"
#include "app/SensorDpiTable.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/ParseSensorHeader.h"
#include "device/SensorHeader.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

struct Multiplier
{
    int factor;
    int flags;
};

Multiplier multiplierFor(int dpi)
{
    // Without a range the device has no multiplier to record.
    if (DpiRangeMin.isEmpty() || DpiRangeMax.isEmpty())
        return {1, 0};
    if (DpiStepScheme == 0x11 || DpiStepScheme == 0x22)
        return dpi > DpiRangeMax.at(0) ? Multiplier{2, DpiStepScheme} : Multiplier{1, 0};
    if (DpiStepScheme == 0x33) {
        int n = -1;
        for (int r = std::min(DpiRangeCount, int(DpiRangeMin.size())) - 1; r >= 0; --r) {
            if (dpi >= DpiRangeMin.at(r)) {
                n = r;
                break;
            }
        }
        switch (n) {
        case 3:
            return {4, 0x33};
        case 2:
            return {2, 0x11};
        case 1:
            return {2, 0x22};
        default:
            return {1, 0};
        }
    }
    return {1, 0};
}

QString tablePrefix()
{
    return QStringLiteral("SENSOR_") + SensorName + QStringLiteral("_DPI");
}

bool highBitsSensor()
{
    return SensorName == QLatin1String("3395") || SensorName == QLatin1String("3950");
}

// The first DPI of the ranges' steps whose table line is missing; none when the table has every one (as the
// shipped file does for each model). A table cut short, or with a line lost inside, names the file
// damaged, and the DPIs it lacks have no code: the step fallback would send another DPI's code. The walk
// through a range stops at its first missing line, so it takes at most a few steps per line of the file.
std::optional<int> firstMissingStep()
{
    const QString prefix = tablePrefix() + QLatin1Char('_');
    QSet<QString> defined;
    for (const QString& name : SensorDefineNames) {
        if (name.startsWith(prefix))
            defined.insert(name);
    }
    const int ranges = std::min({DpiRangeCount, int(DpiRangeMin.size()), int(DpiRangeMax.size())});
    for (int r = 0; r < ranges; ++r) {
        // A range without a step takes any DPI; only its ends are sure to be chosen.
        const int given = DpiRangeStrings[r][2].toInt();
        const qint64 step = given > 0 ? given : std::max<qint64>(1, qint64(DpiRangeMax.at(r)) - DpiRangeMin.at(r));
        for (qint64 dpi = DpiRangeMin.at(r); dpi <= DpiRangeMax.at(r); dpi += step) {
            const int value = int(dpi);
            if (!defined.contains(prefix + QString::number(value / multiplierFor(value).factor)))
                return value;
        }
    }
    return std::nullopt;
}

} // namespace

DpiLevelBytes EncodeDpi(int dpi, int oldFlags)
{
    const int fallback = (oldFlags & 0x22) ? dpi / 100 : dpi / 50;
    const Multiplier mult = multiplierFor(dpi);
    const QString prefix = tablePrefix();
    if (HasDpiCodeTable(SensorName, SensorDefineNames)) {
        const QString key = prefix + QLatin1Char('_') + QString::number(dpi / mult.factor);
        const int index = SensorDefineNames.indexOf(key);
        if (index >= 0 && IsDpiCode(SensorDefineValues.at(index)))
            return {SensorDefineValues.at(index), mult.flags};
        // A code that does not fit its byte, or none in a table that lacks a step: the damaged file has lost
        // it, and a guess would set some other DPI.
        if (index >= 0 || firstMissingStep())
            return {0, 0, false};
        return {std::clamp(fallback, 0, MaxDpiCode), mult.flags};
    }
    const int widest = highBitsSensor() ? 0x3FF : 0xFF;
    const int code = std::clamp(dpi / (50 * mult.factor) - 1, 0, widest);
    int flags = mult.flags;
    if (highBitsSensor()) {
        const int high = code >> 8;
        flags |= (high << 2) | (high << 6);
    }
    return {code, flags};
}

void WriteDpiLevel(int level, int dpi)
{
    if (level < 0 || level > 7)
        return;
    int oldFlags;
    {
        QMutexLocker lock(&ImageMutex);
        oldFlags = CurrentFlashDataMap.dpiLevels[level].dpiFlags;
    }
    const DpiLevelBytes bytes = EncodeDpi(dpi, oldFlags);
    if (bytes.coded)
        SetDpiValue(level, bytes.code, bytes.code, bytes.flags);
    else
        ShowKeptImage(); // the editor shows the refused DPI; the mouse keeps its own
}

void CheckDpiCodeTable()
{
    if (!HasDpiCodeTable(SensorName, SensorDefineNames))
        return;
    if (const std::optional<int> missing = firstMissingStep())
        SayFileDamaged(
            SensorHeaderPath(),
            QStringLiteral("the DPI table of sensor %1 has no line for %2 DPI").arg(SensorName).arg(*missing));
}

int DecodeDpiLevel(int code, int flags)
{
    int dpi = DpiOfTableCode(SensorName, SensorDefineNames, SensorDefineValues, code);
    if (dpi == 0)
        return 0;
    if (dpi > 0) {
        if (flags & 0x22)
            dpi *= 2;
    } else {
        int full = code;
        if (highBitsSensor())
            full = code | ((flags & 0xC0) << 2);
        dpi = (flags & 0x22) ? (full + 1) * 100 : (full + 1) * 50;
    }
    if (flags & 0x11)
        dpi *= 2;
    return dpi;
}
