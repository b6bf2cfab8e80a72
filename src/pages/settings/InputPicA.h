#pragma once

#include "pages/settings/MyThread.h"

#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Ui {
class InputPicA;
}
class QButtonGroup;
class QTimer;

// HID paths of the screen devices the last search found; rebuilt by InputPicA::FindScreenDevices. GUI
// thread only.
extern QStringList ScreenDevicePaths;

// The 40-byte clock packet for `when` (local time): command 0A 00 10, year (high byte first), month, day,
// hour, minute, second, day of the week (1 Monday to 7 Sunday), zeros; the last byte is left 0 for the
// checksum.
QByteArray TimeSyncPacket(const QDateTime& when, int length = 40);

// 0x55 minus the 8-bit sum of every byte but the last.
uint8_t PacketChecksum(const QByteArray& bytes);

// The dialog of a device with a screen: screen-off switch, brightness, four picture slots with import and
// export, and the clock sync that sends the local time to the screen every 10 seconds once started. The
// settings page holds one, hidden; nothing starts its clock sync.
class InputPicA : public QDialog
{
    Q_OBJECT

  public:
    explicit InputPicA(QWidget* parent = nullptr);
    ~InputPicA() override;

    // Starts the 200 ms clock timer and makes the screen search the hot-plug callback (replacing the
    // one registered before). False does nothing.
    void StartTimeSync(bool start);
    // Searches every product id of the device list's last enumeration for screen interfaces.
    static int FindScreenDevices();
    // Stores the checksum and exchanges the packet with the open screen, up to five times until a reply
    // is accepted. True when one was.
    static bool SendTimePacket(QByteArray packet);
    // The reply's last byte is its own checksum.
    static bool CheckReply(const QByteArray& reply);
    // The reply acknowledges `packet`: same command and date (bytes 0 to 6) and a sound checksum.
    static bool ReplyAccepted(const QByteArray& packet, const QByteArray& reply);

  public slots:
    void SlotAllLanguage(int index);
    void on_CloseButton_clicked();
    void onEraseChipTimeTimer();
    void on_Input_clicked();

  private:
    int tickCount = 0;
    int packetLength = 40;
    MyThread thread;
    Ui::InputPicA* ui;
    QTimer* clockTimer;
    QButtonGroup* slotGroup;
    QString pictureDir;
};
