/*
 * Keeps a connected screen's clock in step with the computer. Once StartTimeSync runs, the clock
 * timer ticks, and every 50th tick sends the current local date and time to the first path found
 * by FindScreenDevices. Each send puts a checksum in the last byte and retries until the reply
 * echoes the command and date and carries a valid checksum of its own. FindScreenDevices is also
 * handed to StartUsbChanged, so the path list is rebuilt when USB devices change.
 */
#include "pages/settings/InputPicA.h"
#include "ui_InputPicA.h"

#include "app/ScaleFonts.h"
#include "app/Timing.h"
#include "device/DeviceChoiceState.h"
#include "device/PostMsg.h"
#include "pages/settings/ScreenDialogParts.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/MessageDialogSkin.h"

#include <QTimer>

// Rebuilt by FindScreenDevices; only the first entry is ever sent to, and an entry is empty when
// the finder returned no path for it.
QStringList ScreenDevicePaths;

namespace {
// Ticks of 200 ms between two sends: one every 10 seconds.
constexpr int ticksPerSend = 50;
constexpr int sendAttempts = 5;
// Command and date: what the screen's acknowledgement must repeat.
constexpr int echoedBytes = 7;
} // namespace

// Zero-filled, at least 12 bytes: 11 header bytes (year high byte first), then zeros, with the
// last byte left for SendTimePacket to overwrite with the checksum.
QByteArray TimeSyncPacket(const QDateTime& when, int length)
{
    QByteArray packet(qMax(length, 12), '\0');
    const QDate date = when.date();
    const QTime time = when.time();
    const int year = date.year();
    const uint8_t head[] = {0x0A,
                            0x00,
                            0x10,
                            uint8_t((year >> 8) & 0xFF),
                            uint8_t(year & 0xFF),
                            uint8_t(date.month()),
                            uint8_t(date.day()),
                            uint8_t(time.hour()),
                            uint8_t(time.minute()),
                            uint8_t(time.second()),
                            uint8_t(date.dayOfWeek())};
    for (size_t i = 0; i < sizeof head; ++i)
        packet[int(i)] = char(head[i]);
    return packet;
}

// Adds every byte except the last, modulo 256, and subtracts the sum from 0x55. For example, 0x0A,
// 0x00, 0x10 plus a checksum slot sum to 0x1A, giving 0x3B. Arrays of 0 or 1 bytes give 0x55.
uint8_t PacketChecksum(const QByteArray& bytes)
{
    uint8_t sum = 0;
    for (int i = 0; i + 1 < bytes.size(); ++i)
        sum = uint8_t(sum + uint8_t(bytes.at(i)));
    return uint8_t(0x55 - sum);
}

InputPicA::InputPicA(QWidget* parent) : QDialog(parent), ui(new Ui::InputPicA)
{
    ui->setupUi(this);
    clockTimer = new QTimer(this);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
    connect(clockTimer, &QTimer::timeout, this, &InputPicA::onEraseChipTimeTimer);
    clockTimer->setInterval(timing::ScreenClockTick.ms());
    slotGroup = MakeScreenSlotGroup(this);
    pictureDir = ScreenDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    ApplyScreenDialogSkin(this, pictureDir);
}

InputPicA::~InputPicA()
{
    delete ui;
}

// Passing false returns without stopping the timer. tickCount is reset so that the first send
// comes a full 50 ticks after the start.
void InputPicA::StartTimeSync(bool start)
{
    if (!start)
        return;
    tickCount = 0;
    clockTimer->start();
    StartUsbChanged([] { FindScreenDevices(); }, 600);
}

int InputPicA::FindScreenDevices()
{
    ScreenDevicePaths.clear();
    const QByteArray vid = DeviceChoiceVid.toLatin1();
    for (const QString& pid : qAsConst(DeviceChoicePids)) {
        int count = 0;
        char** paths = UsbFinderC_FindHidDevicesByDeviceId(vid.constData(), pid.toLatin1().constData(), 1, 8, &count);
        for (int i = 0; i < count; ++i)
            ScreenDevicePaths.append(paths && paths[i] ? QString::fromLatin1(paths[i]) : QString());
    }
    return ScreenDevicePaths.size();
}

// If there is no path or the open fails, this tick is dropped and the next try comes 50 ticks
// later.
void InputPicA::onEraseChipTimeTimer()
{
    if (++tickCount < ticksPerSend)
        return;
    tickCount = 0;
    if (ScreenDevicePaths.isEmpty())
        return;
    if (!UsbFinderC_OpenDevice(ScreenDevicePaths.first().toLatin1().constData()))
        return;
    SendTimePacket(TimeSyncPacket(QDateTime::currentDateTime(), packetLength));
}

// The 255 limit exists because the length is passed as a uint8_t. The minimum is the 7 echoed
// bytes plus the checksum. The reply is cleared on each attempt so that bytes left from an earlier
// read cannot pass.
bool InputPicA::SendTimePacket(QByteArray packet)
{
    if (packet.size() < echoedBytes + 1 || packet.size() > 255)
        return false;
    packet[packet.size() - 1] = char(PacketChecksum(packet));
    QByteArray reply(packet.size(), '\0');
    for (int attempt = 0; attempt < sendAttempts; ++attempt) {
        reply.fill('\0');
        UsbFinderC_ReadWriteDeviceData(reinterpret_cast<const uint8_t*>(packet.constData()),
                                       reinterpret_cast<uint8_t*>(reply.data()), uint8_t(packet.size()));
        if (ReplyAccepted(packet, reply))
            return true;
    }
    return false;
}

bool InputPicA::CheckReply(const QByteArray& reply)
{
    return !reply.isEmpty() && uint8_t(reply.back()) == PacketChecksum(reply);
}

// The reply must match the packet's length, echo its first 7 bytes, and end with its own valid
// checksum.
bool InputPicA::ReplyAccepted(const QByteArray& packet, const QByteArray& reply)
{
    return reply.size() == packet.size() && reply.left(echoedBytes) == packet.left(echoedBytes) && CheckReply(reply);
}

void InputPicA::SlotAllLanguage(int index)
{
    SetScreenDialogTexts(this, index);
}

void InputPicA::on_CloseButton_clicked()
{
    PostMsg::GetInstance()->PostSigButtonCheck();
    close();
}

void InputPicA::on_Input_clicked() {}
