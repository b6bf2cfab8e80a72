#include "pages/sensor/DpiCodec.h"

#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "pages/sensor/SensorHeader.h"

#include <QMutexLocker>
#include <algorithm>

namespace {

// Far above any sensor's top DPI and small enough that the doublings of the flags stay in range: a
// define of driver_sensor.h whose number lies outside (a damaged or hand-edited line) names no DPI.
constexpr int MaxTableDpi = 1000000;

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

bool hasCodeTable(const QString& prefix)
{
    for (const QString& name : SensorDefineNames) {
        if (name.contains(prefix))
            return true;
    }
    return false;
}

bool highBitsSensor()
{
    return SensorName == QLatin1String("3395") || SensorName == QLatin1String("3950");
}

} // namespace

DpiLevelBytes EncodeDpi(int dpi, int oldFlags)
{
    const int fallback = (oldFlags & 0x22) ? dpi / 100 : dpi / 50;
    const Multiplier mult = multiplierFor(dpi);
    const QString prefix = tablePrefix();
    if (hasCodeTable(prefix)) {
        const QString key = prefix + QLatin1Char('_') + QString::number(dpi / mult.factor);
        const int index = SensorDefineNames.indexOf(key);
        const int code = index >= 0 ? SensorDefineValues.at(index) : fallback;
        return {std::clamp(code, 0, 0xFF), mult.flags};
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
    SetDpiValue(level, bytes.code, bytes.code, bytes.flags);
}

int DecodeDpiLevel(int code, int flags)
{
    const QString prefix = tablePrefix();
    int dpi = 0;
    if (hasCodeTable(prefix)) {
        for (int i = 0; i < SensorDefineNames.size(); ++i) {
            const QString& name = SensorDefineNames.at(i);
            if (!name.contains(prefix) || SensorDefineValues.at(i) != code)
                continue;
            // The number after the prefix's "_", whatever letters the sensor's own name holds.
            const int number = name.mid(name.indexOf(prefix) + prefix.size() + 1).toInt();
            if (number <= 0 || number > MaxTableDpi)
                continue;
            dpi = number;
            if (flags & 0x22)
                dpi *= 2;
            break;
        }
        if (dpi == 0)
            return 0;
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
