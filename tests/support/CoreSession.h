#pragma once

#include "device/DeviceAllInfo.h"
#include "platform/hidusb/FlashDataMap.h"
#include "platform/hidusb/SimControl.h"

#include <QByteArray>
#include <QString>

#include <functional>

class HubRecorder;

// Drives the device connection core the way the windows do, against the simulated bus.
namespace coretest {

// Processes events until `condition` holds or `timeoutMs` has passed; wakes at once for events that the
// core's threads post (QTest::qWaitFor sleeps 10 ms between looks, and the worker's calls into the GUI
// thread each wait for one). Returns the condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs);
// Creates the one Worker on first use (as the button page does).
void ensureWorker();
// Ends the connection and hot-plug notification, empties the bus and puts every process flag, the
// device records and the image back to their start values.
void resetCore();
// Ends the report connection and waits until the library's report thread has finished whatever
// callback it was running (a test must not end while the handler still runs).
bool drainReports();
// Waits until no worker pass runs, processing events meanwhile.
bool waitForWorkerIdle(int timeoutMs = 10000);
// Holds the worker's periodic online check (which runs the re-reads that the mouse's reports ask for) while
// it lives, as a reset or an import does, and starts it again at its end.
class PeriodicCheckHeld
{
  public:
    PeriodicCheckHeld();
    ~PeriodicCheckHeld();
    PeriodicCheckHeld(const PeriodicCheckHeld&) = delete;
    PeriodicCheckHeld& operator=(const PeriodicCheckHeld&) = delete;
};
// With the periodic check held: waits until no worker pass runs and every report asked for so far has been
// handled (a whole image and the echo that follows it included), so that what a test counts from then on is
// its own. Asks the open mouse for its version, whose report comes after all of those; false when it does
// not come.
bool settleReports(int timeoutMs = 10000);
// What a test leaves at its end: hot-plug notification and the report connection ended, no worker pass
// asked for and none running. The windows and the bus stay.
void endConnection();

QString pidTextOf(hidusb::DeviceKind kind);
// The record the device-choice page hands over for a plugged device: ids identified, online flag.
DeviceAllInfo tileRecord(const QString& simId);
// A tile click: SigSelectMouseInfo, the per-device hot-plug callback, then a worker pass. No wait.
void chooseDevice(const QString& simId);
// chooseDevice, then waits until the whole image has arrived and its follow-up reports (DPI light,
// battery, version, profile) have been handled. recorder may be null.
bool connectDevice(const QString& simId, HubRecorder* recorder = nullptr, int timeoutMs = 15000);

FlashDataMap imageOf(const QByteArray& bytes);
QByteArray bytesOf(const FlashDataMap& image);
// The device memory as the library's converter turns it into an image.
FlashDataMap parsedMemory(const QString& simId);
FlashDataMap currentImage();

} // namespace coretest
