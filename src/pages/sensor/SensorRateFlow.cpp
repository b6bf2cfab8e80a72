/*
 * Holds the rate table and the device write that both rate frames share: rows 0 to 6 map to
 * single-bit codes, receiver classes pick which high rows show, and a checked click is written and
 * then announced.
 */
#include "pages/sensor/SensorRateFlow.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"

#include <QAbstractButton>

namespace sensorrate {

namespace {
// Single bits, not in rate order: 1000 Hz is 0x01.
constexpr int Codes[RateCount] = {0x08, 0x04, 0x02, 0x01, 0x10, 0x20, 0x40};
// Which of the 2000, 4000 and 8000 Hz rows each receiver class carries.
constexpr bool HighRates[4][3] = {{false, false, false}, {true, true, false}, {true, false, false}, {true, true, true}};
} // namespace

int codeOf(int index)
{
    // Row 3 gives 0x01, and row 7 or -1 gives 0.
    return index >= 0 && index < RateCount ? Codes[index] : 0;
}

int indexOfCode(int code)
{
    for (int i = 0; i < RateCount; ++i) {
        if (Codes[i] == code)
            return i;
    }
    return -1;
}

void applyReceiverClass(QAbstractButton* const rows[RateCount], int receiverClass)
{
    if (receiverClass < 0 || receiverClass > 3)
        return;
    // Only rows 4 to 6 change: class 2 shows 2000 Hz and hides 4000 and 8000 Hz.
    for (int i = 0; i < 3; ++i)
        rows[4 + i]->setVisible(HighRates[receiverClass][i]);
}

void writeClickedRate(int index, bool checked)
{
    if (!checked || !DeviceSyncEnabled || index < 0 || index >= RateCount)
        return;
    if (!SetReportRate(Codes[index]))
        return;
    // Posted only after the device took the rate: rows 4 to 6 post 1 and the others post 0.
    PostMsg::GetInstance()->PostSigHideModel(index >= 4 ? 1 : 0);
}

} // namespace sensorrate
