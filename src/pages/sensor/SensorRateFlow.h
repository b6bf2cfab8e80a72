#pragma once

class QAbstractButton;

// What both report-rate frames share: the rate table and the write of a clicked rate.
namespace sensorrate {

constexpr int RateCount = 7;

// reportRateCode of row index (0 for a row outside 0 to 6).
int codeOf(int index);
// The row of a reportRateCode, or -1.
int indexOfCode(int code);
// Shows the 2000, 4000 and 8000 Hz controls by receiver class 0 to 3; other classes change nothing.
void applyReceiverClass(QAbstractButton* const rows[RateCount], int receiverClass);
// A click on row index: nothing while unchecked or while DeviceSyncEnabled is clear; otherwise the rate is
// written and, when the mouse took it, SigHideModel says whether it is a high rate.
void writeClickedRate(int index, bool checked);

} // namespace sensorrate
