/*
 * Accumulates call, report and byte counters in per-function and per-device maps. It also keeps a
 * capped log of call names and a capped list of raw copies of sent images.
 */
#include "platform/hidusb/WireStatistics.h"

namespace hidusb {

namespace {
constexpr int CallLogLimit = 100000;
constexpr int SentImagesLimit = 512;
} // namespace

void WireStatistics::countCall(const QString& function)
{
    m_byFunction[function].calls++;
    m_callLog.append(function);
    // Once the log passes 100000 entries, the oldest tenth (10000 entries) is dropped in one go,
    // so trimming happens rarely rather than on every call.
    if (m_callLog.size() > CallLogLimit)
        m_callLog.erase(m_callLog.begin(), m_callLog.begin() + CallLogLimit / 10);
}

void WireStatistics::countDeviceCall(const QString& deviceId)
{
    m_byDevice[deviceId].calls++;
}

void WireStatistics::account(const QString& function, const QString& deviceId, qint64 reports, qint64 bytes)
{
    WireStats& byFunction = m_byFunction[function];
    byFunction.reports += reports;
    byFunction.bytes += bytes;
    if (!deviceId.isEmpty()) {
        WireStats& byDevice = m_byDevice[deviceId];
        byDevice.reports += reports;
        byDevice.bytes += bytes;
    }
}

void WireStatistics::recordImage(const FlashDataMap& image)
{
    // Stores sizeof(FlashDataMap) raw bytes of the image as a byte array of its own.
    m_sentImages.append(QByteArray(reinterpret_cast<const char*>(&image), int(sizeof(FlashDataMap))));
    // Only the newest 512 images are kept, and the oldest goes first.
    if (m_sentImages.size() > SentImagesLimit)
        m_sentImages.removeFirst();
}

void WireStatistics::clear()
{
    m_byFunction.clear();
    m_byDevice.clear();
    m_callLog.clear();
    m_sentImages.clear();
}

} // namespace hidusb
