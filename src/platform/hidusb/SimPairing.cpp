/*
 * Simulates a receiver's pairing attempt as a chain of timer ticks, each of which re-checks the
 * device under the bus mutex. startPairing stamps the device with a new session number and posts
 * the first tick. Each tick reposts itself until the device pairs or the attempt runs out of time,
 * and either end sends a pair-result report. setPairable controls whether a receiver can accept a
 * pairing.
 */
#include "platform/hidusb/SimulatedBus.h"

#include "platform/hidusb/Protocol.h"

namespace hidusb {

void SimulatedBus::startPairing(SimDevice& device)
{
    // A later startPairing gives the device a new number, so ticks of the earlier attempt still in
    // the timer queue see a mismatch and stop.
    device.pairingSession = ++m_pairingSessions;
    const QString id = device.id;
    const uint64_t session = device.pairingSession;
    const qint64 started = m_clock.elapsed();
    // The tick captures the id rather than a pointer because the device may be unplugged before it
    // runs; the tick looks the device up again.
    m_timerThread.post([this, id, session, started] { pairingTick(id, session, started); }, timingLocked(100, 5));
}

void SimulatedBus::pairingTick(const QString& deviceId, uint64_t session, qint64 startedMs)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(deviceId);
    // A tick ends silently when the device is gone, pairing was cleared, or a newer session
    // replaced this one.
    if (!device || !device->pairing || device->pairingSession != session)
        return;
    const qint64 elapsed = m_clock.elapsed() - startedMs;
    const QString function = QStringLiteral("UsbServer_EnterDonglePairOnlyCid");
    // Success needs a pairable receiver, a CID equal to the one pairing asked for, and a minimum
    // elapsed time.
    if (device->pairable && device->spec.cid == device->pairingCid && elapsed >= timingLocked(1200, 20)) {
        device->pairing = false;
        device->pairable = false; // the mouse leaves its pairing mode once paired
        device->spec.online = true;
        sendReport(*device, function, ReportPairResult, 0, QByteArray(1, char(PairSucceeded)));
        flushPendingLocked(*device);
        return;
    }
    // Without a match the attempt ends in failure once the longer limit has passed.
    if (elapsed >= timingLocked(3000, 150)) {
        device->pairing = false;
        sendReport(*device, function, ReportPairResult, 0, QByteArray(1, char(PairFailed)));
        return;
    }
    m_timerThread.post([this, deviceId, session, startedMs] { pairingTick(deviceId, session, startedMs); },
                       timingLocked(100, 5));
}

bool SimulatedBus::setPairable(const QString& id, bool pairable)
{
    QMutexLocker lock(&m_mutex);
    SimDevice* device = byIdLocked(id);
    if (!device || !device->isReceiver())
        return false;
    device->pairable = pairable;
    return true;
}

} // namespace hidusb
