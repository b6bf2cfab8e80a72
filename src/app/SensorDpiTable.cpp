#include "app/SensorDpiTable.h"

namespace {

QString tablePrefix(const QString& sensor)
{
    return QStringLiteral("SENSOR_") + sensor + QStringLiteral("_DPI");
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
    for (int i = 0; i < names.size() && i < values.size(); ++i) {
        const QString& name = names.at(i);
        const int at = name.indexOf(prefix);
        if (at < 0)
            continue;
        tabled = true;
        if (values.at(i) == code) {
            const int dpi = name.mid(at + prefix.size() + 1).toInt();
            if (dpi > 0 && dpi <= MaxTableDpi)
                return dpi;
        }
    }
    return tabled ? 0 : -1;
}
