#include "device/DeviceReport.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "app/Timing.h"
#include "app/state/ButtonPageState.h"
#include "app/state/SensorPageState.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/Registry.h"
#include "platform/hidusb/HIDUsb.h"

#include <QtGlobal>
#include <cstddef>
#include <cstring>

uint8_t BatteryStatusBuffer[4] = {};
uint8_t StatusChangedFlags[7] = {};
uint8_t LongRangeProbe = 's';

std::atomic<bool> ClearKeyDataPending{false};
std::atomic<bool> ReceiverSettingsJustApplied{false};

namespace {
constexpr uint8_t Receiver4K = 1;
constexpr uint8_t NoLongRangeAnswer = 's';

// After a factory reset only the buttons whose factory function is a key (KeyParam list starting with
// "0x05") keep their key record; every other key record and macro block is cleared.
void clearUnkeptKeyData(FlashDataMap& image, const DeviceAllInfo& device)
{
    ConfigIni* config = ConfigIni::Instance();
    bool kept[16] = {};
    bool anyKept = false;
    for (int k = 1; k <= 6; ++k) {
        const QStringList list = config->GetList(ModelGroup(device.driveIndex), QStringLiteral("KeyParam%1").arg(k));
        if (!list.isEmpty() && list.first() == QLatin1String("0x05")) {
            kept[k - 1] = true;
            anyKept = true;
        }
    }
    if (!anyKept) {
        std::memset(&image.keyRecords, 0, sizeof(image.keyRecords) + sizeof(image.macroBlocks));
        return;
    }
    for (int i = 0; i < 16; ++i) {
        if (kept[i])
            continue;
        std::memset(&image.keyRecords[i], 0, sizeof(KeyRecord));
        std::memset(&image.macroBlocks[i], 0, sizeof(MacroBlock));
    }
}

void handleWholeImage(const uint8_t* payload)
{
    PostMsg* hub = PostMsg::GetInstance();
    const DeviceAllInfo device = GetCurrentDevice();

    // Parsed aside and copied in at once: a setter on the GUI thread may be sending the image meanwhile.
    FlashDataMap parsed = {};
    // A damaged image is not the mouse's configuration: adopting it would write zeros back to the mouse
    // and into the cache. Nothing is taken; the setters keep treating the mouse as not read.
    if (!ProtocolDataParser(payload, &parsed)) {
        qWarning("The mouse sent a configuration that cannot be read; it was left untouched.");
        return;
    }
    if (ClearKeyDataPending.exchange(false))
        clearUnkeptKeyData(parsed, device);
    StoreReportedImage(parsed);
    ImageHoldsCurrentDevice = true;

    SetDeviceCacheSaveName(DeviceCacheFileName(device.cid, device.mid));

    UsbServer_ReadDPILed();
    UsbServer_ReadBatteryLevel();
    UsbServer_ReadVersion();
    UsbServer_ReadConfig();

    if (!ReceiverSettingsJustApplied) {
        const QByteArray path = DevicePathBytes(device.devicePath);
        if (!device.wired && device.receiverType == Receiver4K) {
            UsbFinderC_Get4KDongleRGBValue(path.constData(), CurrentDongleRGB);
            if (CurrentDongleRGB->dongleLedMode != 0)
                hub->PostSigRGBValue(CurrentDongleRGB);
        }
        LongRangeProbe = NoLongRangeAnswer;
        UsbFinderC_GetLongRangeMode(path.constData(), &LongRangeProbe);
        // An answer of "off" is passed on too, so the page never keeps the previous device's state.
        if (LongRangeProbe != NoLongRangeAnswer)
            hub->PostSigLongRangeMode(LongRangeProbe != 0);
    }
    ReceiverSettingsJustApplied = false;

    // The freshly read image goes back to the mouse at once.
    EchoCurrentImage();

    SensorPageUpdated = false;
    ButtonPageUpdated = false;

    hub->PostSigUpDataLightUIButton(CopyCurrentImage());
    hub->PostSigUpDataLightLight(CopyCurrentImage());
    hub->PostSigUpDataLightSensor(CopyCurrentImage());
    hub->PostSigForm();

    DeviceImageReady = true;
    WorkerRunRequested = false;
}

void handleConfigData(uint8_t subKind, const uint8_t* payload, int payloadLength)
{
    PostMsg* hub = PostMsg::GetInstance();
    if (subKind == SubReportRate && payloadLength == SingleValuePayloadSize) {
        StoreReportedBytes(offsetof(FlashDataMap, reportRateCode), payload, 1);
        hub->PostSigUpDataReportRate(payload[0]);
        EchoCurrentImage();
    } else if (subKind == SubCurrentDpi && payloadLength == SingleValuePayloadSize) {
        StoreReportedBytes(offsetof(FlashDataMap, currentDpiLevel), payload, 1);
        hub->PostSigUpDataDPI(payload[0]);
        EchoCurrentImage();
    } else if (subKind == SubDpiLed && payloadLength == DpiLedPayloadSize) {
        DpiLedBlock block{};
        BufferToDPILed(payload, &block);
        StoreReportedBytes(offsetof(FlashDataMap, dpiLed), &block, sizeof block);
        hub->PostSigUpDataDPILed(CopyCurrentImage());
    } else if (subKind == SubLedBar && payloadLength == LedBarPayloadSize) {
        LedBarBlock block{};
        BufferToLedBar(payload, &block);
        StoreReportedBytes(offsetof(FlashDataMap, ledBar), &block, sizeof block);
        hub->PostSigUpDataLightLight(CopyCurrentImage());
    } else if (subKind == SubWholeImage && payloadLength == WholeImagePayloadSize) {
        handleWholeImage(payload);
    }
}

void handleDefaultsRestored()
{
    PostMsg* hub = PostMsg::GetInstance();
    const DeviceAllInfo device = GetCurrentDevice();
    UsbServer_SetBatteryOptimizeEnable(true);

    // A missing item counts as "-1": the model lacks the feature.
    const QStringList advanced =
        ConfigIni::Instance()->GetList(ModelGroup(device.driveIndex), QStringLiteral("Adveanced"));
    const int longRange = advanced.value(0, QStringLiteral("-1")).toInt();
    const int ledMode = advanced.value(1, QStringLiteral("-1")).toInt();
    const QByteArray path = DevicePathBytes(device.devicePath);

    if (ledMode > 0 && !device.wired && device.receiverType == Receiver4K) {
        CurrentDongleRGB->dongleLedMode = uint8_t(ledMode);
        UsbFinderC_Set4KDongleRGB(path.constData(), CurrentDongleRGB);
        if (CurrentDongleRGB->dongleLedMode != 0)
            hub->PostSigRGBValue(CurrentDongleRGB);
    }
    if (longRange == 0) {
        UsbFinderC_SetLongRangeMode(path.constData(), 0);
        hub->PostSigLongRangeMode(false);
    } else if (longRange == 1) {
        UsbFinderC_SetLongRangeMode(path.constData(), 1);
        hub->PostSigLongRangeMode(true);
    }

    UsbServer_ReadAllFlashData();
    ClearKeyDataPending = true;
    ReceiverSettingsJustApplied = true;
}

void handleVersion()
{
    const DeviceAllInfo device = GetCurrentDevice();
    const int version = UsbFinderC_GetVersion(DevicePathBytes(device.devicePath).constData());
    // 0 is no version but no answer: a mouse that fell asleep after the report was sent. Taken as v0.00 it
    // would be shown, stored for the next start and offered an update.
    if (version == 0)
        return;
    const QString text = VersionText(uint32_t(version));
    UpdateCurrentDeviceMouseVersion(text);
    PostMsg::GetInstance()->PostSigSetver(0);

    platform::registry::setValue(platform::registry::mouseDriveTestKey(), MouseVersionValueName(device.driveIndex),
                                 text);
}
} // namespace

void OnDeviceReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    if (!header)
        return;
    const uint8_t kind = headerLength > ReportHeaderKindByte ? header[ReportHeaderKindByte] : 0;
    const uint8_t status = headerLength > ReportHeaderStatusByte ? header[ReportHeaderStatusByte] : 0;
    const uint8_t subKind = headerLength > ReportHeaderSubKindByte ? header[ReportHeaderSubKindByte] : 0;
    if (!payload)
        payloadLength = 0;
    PostMsg* hub = PostMsg::GetInstance();

    switch (kind) {
    case ReportBattery:
        // The converter reads the level and the charging byte.
        if (payloadLength < BatteryPayloadSize)
            return;
        GetDeviceBatteryStatus(payload, BatteryStatusBuffer);
        hub->PostSigBattery(BatteryStatusBuffer[1] != 0, BatteryStatusBuffer[0], ShowBatteryValue == 1);
        break;
    case ReportConfigData:
        if (status == 0)
            handleConfigData(subKind, payload, payloadLength);
        break;
    case ReportDefaultsRestored:
        handleDefaultsRestored();
        break;
    case ReportStatusChanged:
        if (payloadLength <= 0)
            return;
        GetDeviceStatusChanged(payload, StatusChangedFlags);
        ReadChangedValues();
        break;
    case ReportCurrentConfig:
        if (payloadLength == SingleValuePayloadSize)
            hub->PostSigUpDataConfigUI(4, payload[0], true);
        else
            hub->PostSigUpDataConfigUI(0, 0, false);
        break;
    case ReportVersion:
        handleVersion();
        break;
    case ReportDongleRgb:
        hub->PostSigRGBValue(CurrentDongleRGB);
        break;
    case ReportLongRange:
        if (payloadLength == LongRangeOffPayloadSize)
            hub->PostSigLongRangeMode(false);
        break;
    default:
        break;
    }
}

void ReadChangedValues()
{
    if (StatusChangedFlags[StatusDpiLevel])
        UsbServer_ReadCurrentDPI();
    if (StatusChangedFlags[StatusReportRate])
        UsbServer_ReadReportRate();
    if (StatusChangedFlags[StatusBattery])
        UsbServer_ReadBatteryLevel();
    if (StatusChangedFlags[StatusLightStrip])
        UsbServer_ReadLedBar();
    if (StatusChangedFlags[StatusDpiLight])
        UsbServer_ReadDPILed();
    // A configuration change asks for a whole re-read, at most once per 3 s.
    if (StatusChangedFlags[StatusConfiguration] &&
        (!FullReadTimer.isValid() || FullReadTimer.elapsed() > timing::FullReadSpacing.ms())) {
        FullReadTimer.start();
        RestartWhenOnline = true;
        FullReadRequested = true;
    }
}
