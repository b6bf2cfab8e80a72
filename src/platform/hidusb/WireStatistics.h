#pragma once

#include "platform/hidusb/FlashDataMap.h"
#include "platform/hidusb/SimControl.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace hidusb {

// The simulated bus's accounting: calls, reports and bytes per library function and per device, the
// order of the calls and the images handed to ProtocolDataUpdate. Guarded by the bus's lock.
class WireStatistics
{
  public:
    void countCall(const QString& function);
    void countDeviceCall(const QString& deviceId);
    // deviceId may be empty: the moves count for the function only.
    void account(const QString& function, const QString& deviceId, qint64 reports, qint64 bytes);
    void recordImage(const FlashDataMap& image);
    void clear();

    const QMap<QString, WireStats>& byFunction() const { return m_byFunction; }
    const QMap<QString, WireStats>& byDevice() const { return m_byDevice; }
    const QStringList& callLog() const { return m_callLog; }
    const QVector<QByteArray>& sentImages() const { return m_sentImages; }

  private:
    QMap<QString, WireStats> m_byFunction;
    QMap<QString, WireStats> m_byDevice;
    QStringList m_callLog;
    QVector<QByteArray> m_sentImages;
};

} // namespace hidusb
