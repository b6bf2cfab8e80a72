/*
 * Runs the report connection of the simulated bus. startConnection binds one device path and
 * callback; requests and memory writes go to that device, which answers at once, stays silent when
 * muted, or, while unreachable, queues them until flushPendingLocked. Answers come back through
 * sendReport, which posts each report to the report thread, where deliver hands it to the callback
 * only if the connection generation it was stamped with is still current. Tests can hold memory
 * writes (numbered tickets) and reports (a queue) and release them one at a time, all under
 * m_mutex.
 */
#include "platform/hidusb/SimulatedBus.h"

#include "platform/hidusb/Protocol.h"

#include <QDeadlineTimer>

namespace hidusb {

// Takes no lock of its own. Reports for any device other than the connected one are dropped. The
// payload length goes in bytes 5-6: a whole image of 10,428 (0x28BC) bytes gives 0xBC, 0x28 and is
// counted as 174 reports of 60 bytes.
void SimulatedBus::sendReport(SimDevice& device, const QString& function, uint8_t kind, uint8_t sub,
                              const QByteArray& payload)
{
    if (!m_connection.open || !m_connection.callback || m_connection.path != device.path)
        return;
    accountLocked(function, &device, ReportsFor(payload.size()), payload.size());
    QByteArray header(ReportHeaderLength, '\0');
    header[0] = char(ReportMarker);
    header[ReportHeaderKindByte] = char(kind);
    // Only the low byte of the counter goes into the header, so the sequence wraps after 255.
    header[ReportHeaderSequenceByte] = char(m_reportSequence++);
    header[ReportHeaderStatusByte] = 0; // success
    header[ReportHeaderSubKindByte] = char(sub);
    header[ReportHeaderLengthByte] = char(payload.size() & 0xFF);
    header[ReportHeaderLengthByte + 1] = char((payload.size() >> 8) & 0xFF);
    // Stamped now, so a report still queued when the connection closes or switches devices is
    // dropped in deliver.
    const uint64_t generation = m_connection.generation;
    if (m_holdReports) {
        m_heldReports.append(HeldReport{generation, header, payload});
        m_reportHeld.wakeAll();
        return;
    }
    m_reportThread.post([this, generation, header, payload] { deliver(generation, header, payload); });
}

// The callback is fetched under the mutex but called without it, so the callback may call back
// into the library.
void SimulatedBus::deliver(uint64_t generation, const QByteArray& header, const QByteArray& payload)
{
    DeviceReportCallback callback = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_connection.open || m_connection.generation != generation)
            return;
        callback = m_connection.callback;
    }
    if (callback)
        callback(reinterpret_cast<const uint8_t*>(header.constData()), header.size(),
                 reinterpret_cast<const uint8_t*>(payload.constData()), payload.size());
}

void SimulatedBus::flushPendingLocked(SimDevice& device)
{
    // Requests stay queued while the mouse is unreachable or muted.
    if (!device.reachable() || device.muted || device.pending.isEmpty())
        return;
    // Copied and cleared first, so the loop walks a fixed list even if answering changes
    // device.pending.
    const QVector<PendingRequest> pending = device.pending;
    device.pending.clear();
    for (const PendingRequest& request : pending)
        device.answer(request, *this);
}

// A null path becomes an empty path. Restarting on the same open path keeps the generation, so
// reports already queued still arrive, with the new callback.
bool SimulatedBus::startConnection(const char* path, DeviceReportCallback callback)
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbServerC_Start"));
    const QByteArray wanted = path ? QByteArray(path) : QByteArray();
    if (!m_connection.open || wanted != m_connection.path) {
        // Another device: what the previous one still owed is dropped.
        if (SimDevice* previous = connectionDeviceLocked())
            previous->pending.clear();
        m_connection.generation++;
    }
    m_connection.open = true;
    m_connection.path = wanted;
    m_connection.callback = callback;
    SimDevice* device = byPathLocked(wanted.constData());
    if (device)
        countDeviceCallLocked(device);
    // The connection stays marked open even when this returns false for an unknown path or the
    // screen device.
    return device && !device->isScreen();
}

void SimulatedBus::exitConnection()
{
    QMutexLocker lock(&m_mutex);
    countCallLocked(QStringLiteral("UsbServer_Exit"));
    if (!m_connection.open)
        return;
    if (SimDevice* device = connectionDeviceLocked())
        device->pending.clear();
    // A callback that is running now finishes; nothing queued reaches the program afterwards.
    m_connection.open = false;
    m_connection.callback = nullptr;
    m_connection.path.clear();
    // The new generation makes deliver drop every report posted before this point.
    m_connection.generation++;
}

// The receiver itself answers pairing and PC-driver requests, so they ignore whether the mouse is
// muted or reachable, but fail while the receiver is in boot mode; pairing fails on a cabled
// mouse.
bool SimulatedBus::request(const char* function, Request request, uint8_t argument)
{
    const QString name = QLatin1String(function);
    QMutexLocker lock(&m_mutex);
    countCallLocked(name);
    SimDevice* device = connectionDeviceLocked();
    if (!device || device->isScreen())
        return false;
    countDeviceCallLocked(device);
    const bool receiverRequest =
        request == Request::EnterPair || request == Request::ReadPairStatus || request == Request::SetPcDriver;
    if ((request == Request::EnterPair || request == Request::ReadPairStatus) && !device->isReceiver())
        return false;
    // Each request counts as one report, carrying one data byte only for the requests that send an
    // argument.
    accountLocked(name, device, 1,
                  request == Request::SetCurrentConfig || request == Request::SetBatteryOptimize ||
                          request == Request::SetPcDriver || request == Request::EnterPair
                      ? 1
                      : 0);
    const PendingRequest pending{request, argument, name};
    if (receiverRequest) {
        if (device->boot)
            return false;
        device->answer(pending, *this);
        return true;
    }
    if (device->muted)
        return true; // taken, never answered
    if (!device->reachable()) {
        // Answered once the mouse is back; asking twice for the same thing meanwhile gives one answer.
        for (const PendingRequest& queued : device->pending) {
            if (queued.request == request && queued.argument == argument)
                return true;
        }
        device->pending.append(pending);
        return true;
    }
    device->answer(pending, *this);
    return true;
}

bool SimulatedBus::writeMemory(const FlashDataMap* image, const QVector<MemoryChunk>& chunks)
{
    const QString function = QStringLiteral("ProtocolDataUpdate");
    QMutexLocker lock(&m_mutex);
    countCallLocked(function);
    if (!image)
        return false;
    // Recorded before the device checks, so a write that then fails still shows in the statistics.
    m_stats.recordImage(*image);
    holdWriteLocked();
    SimDevice* device = connectionDeviceLocked();
    if (!device || !device->memory)
        return false;
    countDeviceCallLocked(device);
    if (!device->reachable() || device->muted)
        return false;
    // Example: two chunks of 60 and 28 bytes are accounted below as 2 reports and 88 bytes.
    if (chunks.isEmpty())
        return true; // the mouse holds it all already
    if (!device->writeMemory(chunks))
        return false;
    persist(*device->memory);
    qint64 bytes = 0;
    for (const MemoryChunk& chunk : chunks)
        bytes += chunk.bytes.size();
    accountLocked(function, device, chunks.size(), bytes);
    return true;
}

// Each held write takes the next ticket and waits until more writes than its ticket number are
// released, or holding ends; wait gives up m_mutex while blocked. With tickets 0 to 2 taken, one
// releaseWrite lets ticket 0 through.
void SimulatedBus::holdWriteLocked()
{
    if (!m_holdWrites)
        return;
    const uint64_t ticket = m_writeTickets++;
    m_writeHeld.wakeAll();
    while (m_holdWrites && m_writesReleased <= ticket)
        m_writeReleased.wait(&m_mutex);
}

void SimulatedBus::releaseHeldWritesLocked()
{
    m_holdWrites = false;
    // Marks every ticket taken so far as released, so all waiting writes go on.
    m_writesReleased = m_writeTickets;
    m_writeReleased.wakeAll();
}

void SimulatedBus::holdWrites(bool hold)
{
    QMutexLocker lock(&m_mutex);
    if (hold)
        m_holdWrites = true;
    else
        releaseHeldWritesLocked();
}

// Succeeds once holding is on and at least count writes are blocked (tickets taken minus
// released); on timeout the condition is checked one last time.
bool SimulatedBus::waitForHeldWrites(int count, int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_holdWrites || m_writeTickets - m_writesReleased < uint64_t(count)) {
        if (!m_writeHeld.wait(&m_mutex, deadline))
            return m_holdWrites && m_writeTickets - m_writesReleased >= uint64_t(count);
    }
    return true;
}

// Returns false when nothing is waiting; otherwise the oldest held write goes on.
bool SimulatedBus::releaseWrite()
{
    QMutexLocker lock(&m_mutex);
    if (!m_holdWrites || m_writesReleased == m_writeTickets)
        return false;
    m_writesReleased++;
    m_writeReleased.wakeAll();
    return true;
}

void SimulatedBus::holdReports(bool hold)
{
    QMutexLocker lock(&m_mutex);
    m_holdReports = hold;
    if (hold)
        return;
    // Released in the order held, and still dropped in deliver if the connection changed
    // meanwhile.
    for (const HeldReport& report : qAsConst(m_heldReports))
        m_reportThread.post([this, report] { deliver(report.generation, report.header, report.payload); });
    m_heldReports.clear();
}

bool SimulatedBus::waitForHeldReports(int count, int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    const QDeadlineTimer deadline(timeoutMs);
    while (m_heldReports.size() < count) {
        if (!m_reportHeld.wait(&m_mutex, deadline))
            return m_heldReports.size() >= count;
    }
    return true;
}

// Sends the oldest held report; false when none is held.
bool SimulatedBus::releaseReport()
{
    QMutexLocker lock(&m_mutex);
    if (m_heldReports.isEmpty())
        return false;
    const HeldReport report = m_heldReports.takeFirst();
    m_reportThread.post([this, report] { deliver(report.generation, report.header, report.payload); });
    return true;
}

} // namespace hidusb
