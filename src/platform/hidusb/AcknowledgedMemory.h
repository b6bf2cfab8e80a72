#pragma once

#include "platform/hidusb/Backend.h"

#include <QByteArray>
#include <QMutex>
#include <QVector>
#include <vector>

namespace hidusb {

// What the device of the open connection last acknowledged of its memory, byte by byte: from its last
// whole read, the writes it took and the single values it reported. A write then sends only the
// 60-byte chunks that differ; a byte the library has not seen (after a plug, a reset, a profile switch,
// an upgrade, a failed write, or a value the mouse changed by itself and not yet reported) is always
// sent. Thread-safe: writes come from the program's threads, reports from the library's.
class AcknowledgedMemory
{
  public:
    // The chunks of memory (DeviceMemorySize bytes) that the device may not hold yet.
    QVector<MemoryChunk> chunksToWrite(const QByteArray& memory);
    // After a write of those chunks: taken, they are what the device holds; refused, nothing is known.
    void written(const QVector<MemoryChunk>& chunks, bool taken);
    // Every report of the open connection passes here before the program sees it.
    void observe(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength);
    // Nothing is known: the next write is whole.
    void forget();
    // A read of memory values is asked for (true, before the request), or was refused (false, after).
    // A reply that may have left the device before a later write is not believed.
    void reading(bool asking);

  private:
    void setLocked(int offset, const uint8_t* bytes, int length);
    void unknownLocked(int offset, int length);

    void replyLocked(int offset, const uint8_t* bytes, int length);
    void clearLocked();

    QMutex m_mutex;
    QByteArray m_bytes;
    std::vector<bool> m_known; // empty: nothing known
    int m_readsOutstanding = 0;
    bool m_writtenWhileReading = false;
};

} // namespace hidusb
