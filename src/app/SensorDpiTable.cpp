/*
 * Finds sensor DPI codes among the definitions of driver_sensor.h by their name prefix. Both
 * functions use contains or indexOf, so the prefix may appear anywhere in a name.
 */
#include "app/SensorDpiTable.h"

namespace {

QString tablePrefix(const QString& sensor)
{
    return QStringLiteral("SENSOR_") + sensor + QStringLiteral("_DPI");
}

// The n of a name holding the prefix at `at`, read as DpiOfTableCode reads it; 0 when it names no DPI.
int dpiOfName(const QString& name, int at, int prefixSize)
{
    // For sensor "X", the prefix "SENSOR_X_DPI" has 12 characters; in "SENSOR_X_DPI_800", mid(13)
    // skips the underscore and reads 800. Text that is not a number gives 0.
    const int dpi = name.mid(at + prefixSize + 1).toInt();
    return dpi > 0 && dpi <= MaxTableDpi ? dpi : 0;
}

} // namespace

bool HasDpiCodeTable(const QString& sensor, const QStringList& names)
{
    const QString prefix = tablePrefix(sensor);
    for (const QString& name : names) {
        if (name.contains(prefix))
            return true;
    }
    return false;
}

int DpiOfTableCode(const QString& sensor, const QStringList& names, const QVector<int>& values, int code)
{
    const QString prefix = tablePrefix(sensor);
    bool tabled = false;
    // Stops at the end of the shorter list when names and values differ in length.
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        const QString& name = names.at(i);
        const int at = name.indexOf(prefix);
        if (at < 0)
            continue;
        tabled = true;
        if (values.at(i) == code) {
            const int dpi = dpiOfName(name, at, prefix.size());
            if (dpi > 0)
                return dpi;
        }
    }
    return tabled ? 0 : -1;
}
