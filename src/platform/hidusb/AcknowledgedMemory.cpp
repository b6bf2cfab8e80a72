/*
 * Keeps a per-byte copy of the device memory, with a flag for each byte saying whether that byte
 * is known, so that writes send only the chunks that changed. chunksToWrite compares a requested
 * image with the copy. written records what an accepted write put there, or drops everything after
 * a refused one. observe feeds replies and status reports in through replyLocked and
 * unknownLocked. reading counts outstanding read requests, so that a reply which may predate a
 * write is marked unknown instead of being believed. One mutex guards all state, and the *Locked
 * helpers expect it to be held.
 */
#include "platform/hidusb/AcknowledgedMemory.h"

#include "platform/hidusb/DeviceMemoryFormat.h"
#include "platform/hidusb/Protocol.h"

#include <algorithm>

namespace hidusb {

// Walks memory in ReportDataBytes steps, and the last chunk is shorter. With 60-byte reports and
// 130 bytes, the chunks start at 0, 60 and 120 with lengths 60, 60 and 10. A chunk is returned
// when any of its bytes is unknown or differs from the copy.
QVector<MemoryChunk> AcknowledgedMemory::chunksToWrite(const QByteArray& memory)
{
    QMutexLocker lock(&m_mutex);
    QVector<MemoryChunk> chunks;
    for (int offset = 0; offset < memory.size(); offset += ReportDataBytes) {
        const int length = std::min(ReportDataBytes, int(memory.size()) - offset);
        // An empty m_known means nothing is known: differs starts true, the byte loop is skipped,
        // and every chunk is returned.
        bool differs = m_known.empty();
        for (int i = offset; !differs && i < offset + length; ++i)
            differs = !m_known[size_t(i)] || m_bytes[i] != memory[i];
        if (differs)
            chunks.append(MemoryChunk{offset, memory.mid(offset, length)});
    }
    return chunks;
}

void AcknowledgedMemory::written(const QVector<MemoryChunk>& chunks, bool taken)
{
    QMutexLocker lock(&m_mutex);
    // A refused write leaves the device contents uncertain, so the whole copy is dropped and the
    // next write sends everything.
    if (!taken) {
        m_known.clear();
        return;
    }
    // A write made while reads are outstanding marks their coming replies as possibly older than
    // this write.
    if (!chunks.isEmpty() && m_readsOutstanding > 0)
        m_writtenWhileReading = true;
    for (const MemoryChunk& chunk : chunks)
        setLocked(chunk.offset, reinterpret_cast<const uint8_t*>(chunk.bytes.constData()), chunk.bytes.size());
}

void AcknowledgedMemory::forget()
{
    QMutexLocker lock(&m_mutex);
    clearLocked();
}

void AcknowledgedMemory::clearLocked()
{
    m_known.clear();
    m_readsOutstanding = 0;
    m_writtenWhileReading = false;
}

void AcknowledgedMemory::reading(bool asking)
{
    QMutexLocker lock(&m_mutex);
    if (asking)
        m_readsOutstanding++;
    else if (m_readsOutstanding > 0)
        m_readsOutstanding--;
}

// Replies come in the order of their requests, each showing the memory when it was asked. One that was
// asked before a write it did not see would undo that write in the copy: its bytes are unknown instead.
// (A request the device never answers keeps the count up: the library then believes no reply until the
// next connection, and only sends more.)
void AcknowledgedMemory::replyLocked(int offset, const uint8_t* bytes, int length)
{
    if (m_writtenWhileReading) {
        // For a whole-image reply, every byte is doubtful, so the copy is dropped entirely.
        if (length == DeviceMemorySize)
            m_known.clear();
        else
            unknownLocked(offset, length);
    } else {
        setLocked(offset, bytes, length);
    }
    // The flag lasts until the last outstanding reply. Trace: two reads give a count of 2, then a
    // write sets the flag. Reply one is disbelieved and the count drops to 1. Reply two is
    // disbelieved, the count drops to 0, and the flag clears.
    if (m_readsOutstanding > 0 && --m_readsOutstanding == 0)
        m_writtenWhileReading = false;
}

void AcknowledgedMemory::setLocked(int offset, const uint8_t* bytes, int length)
{
    // Spans outside DeviceMemorySize are silently ignored.
    if (offset < 0 || length < 0 || offset + length > DeviceMemorySize)
        return;
    // The first known bytes create a zeroed copy with every byte unknown, and only the given span
    // is then marked known.
    if (m_known.empty()) {
        m_bytes = QByteArray(DeviceMemorySize, '\0');
        m_known.assign(DeviceMemorySize, false);
    }
    std::copy(bytes, bytes + length, reinterpret_cast<uint8_t*>(m_bytes.data()) + offset);
    std::fill(m_known.begin() + offset, m_known.begin() + offset + length, true);
}

void AcknowledgedMemory::unknownLocked(int offset, int length)
{
    // Spans are not range-checked here; the callers pass the fixed offsets and block sizes used in
    // observe.
    if (!m_known.empty())
        std::fill(m_known.begin() + offset, m_known.begin() + offset + length, false);
}

void AcknowledgedMemory::observe(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    // The checks run before the lock is taken. A header too short for the sub-kind byte, or a
    // length given without a payload, is dropped.
    if (!header || headerLength <= ReportHeaderSubKindByte || (!payload && payloadLength > 0))
        return;
    const uint8_t kind = header[ReportHeaderKindByte];
    const uint8_t sub = header[ReportHeaderSubKindByte];
    QMutexLocker lock(&m_mutex);
    // Only config-data reports with a zero status byte carry memory. Each sub-kind is believed
    // only at its exact payload size; any other size is ignored and does not lower the
    // outstanding-read count.
    if (kind == ReportConfigData && header[ReportHeaderStatusByte] == 0) {
        if (sub == SubWholeImage && payloadLength == WholeImagePayloadSize) {
            replyLocked(0, payload, payloadLength);
        } else if (sub == SubReportRate && payloadLength == SingleValuePayloadSize) {
            replyLocked(mem::ReportRateOffset, payload, 1);
        } else if (sub == SubCurrentDpi && payloadLength == SingleValuePayloadSize) {
            replyLocked(mem::CurrentDpiOffset, payload, 1);
        } else if (sub == SubDpiLed && payloadLength == DpiLedPayloadSize) {
            // The DPI-LED and LED-bar payloads are decoded into the memory block's layout before
            // being stored at that block's offset.
            DpiLedBlock block{};
            decodeDpiLed(payload, &block);
            replyLocked(mem::DpiLedOffset, reinterpret_cast<const uint8_t*>(&block), int(sizeof block));
        } else if (sub == SubLedBar && payloadLength == LedBarPayloadSize) {
            LedBarBlock block{};
            decodeLedBar(payload, &block);
            replyLocked(mem::LedBarOffset, reinterpret_cast<const uint8_t*>(&block), int(sizeof block));
        }
    } else if (kind == ReportStatusChanged && payloadLength >= StatusChangedPayloadSize) {
        // The mouse changed these itself; they are sent again until their values are read back.
        uint8_t flags[StatusFlagCount] = {};
        decodeStatusChanged(payload, flags);
        // A configuration change drops the whole copy. The other flags mark only their own values
        // unknown, so the next write resends the chunks holding them.
        if (flags[StatusConfiguration])
            m_known.clear();
        if (flags[StatusDpiLevel])
            unknownLocked(mem::CurrentDpiOffset, 1);
        if (flags[StatusReportRate])
            unknownLocked(mem::ReportRateOffset, 1);
        if (flags[StatusDpiLight])
            unknownLocked(mem::DpiLedOffset, int(sizeof(DpiLedBlock)));
        if (flags[StatusLightStrip])
            unknownLocked(mem::LedBarOffset, int(sizeof(LedBarBlock)));
    } else if (kind == ReportDefaultsRestored) {
        m_known.clear();
    }
}

} // namespace hidusb
