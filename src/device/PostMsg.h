/*
 * Declares a process-wide QObject that pairs each public Post method with the signal of the same
 * name after the "Post" prefix, with the same parameters. Senders obtain the one instance through
 * GetInstance and call a Post method. Receivers connect to the matching Sig signal. The repair
 * flow calls three Post methods inside one lambda queued on the hub's thread, so a receiver there
 * gets them in that order and none is handled in between.
 */
#pragma once

#include "device/DeviceAllInfo.h"
#include "platform/hidusb/FlashDataMap.h"

#include <QObject>
#include <QString>

// The process-wide signal hub between the device thread, the library's callbacks, the windows and the
// pages. It holds no data. FlashDataMap and DeviceAllInfo travel by value and DongleRGB as a pointer to
// the one shared record; none of them is a registered meta-type, so they travel only over direct
// (GUI-thread) or blocking-queued connections. The declaration order is the signal index order.
class PostMsg : public QObject
{
    Q_OBJECT

  public:
    // Created without a parent on the first call (on the GUI thread, before any other thread exists).
    static PostMsg* GetInstance();

    void PostSigChangeMainDialog(int index);
    void PostSigChangeSize(int code);
    void PostSigUpDataConfigUI(int kind, int profile, bool valid);
    void PostSigUpDataLightUIButton(FlashDataMap image);
    void PostSigUpDataLightLight(FlashDataMap image);
    void PostSigUpDataLightSensor(FlashDataMap image);
    void PostSigUpDataLightUIA(FlashDataMap image);
    void PostSigUpDataSensorUIB(FlashDataMap image);
    void PostSigUpDataButtonUIC(FlashDataMap image);
    void PostSigButtonToMacro(FlashDataMap image, int button);
    void PostSigSelectMouseInfo(DeviceAllInfo info);
    void PostSigMouseOffLineo(int reason);
    void PostSigMainPageChange();
    void PostSigSecondPageChange();
    void PostSigUpPageLight();
    void PostSigAddMacroButton();
    void PostSigDeleteMacroButton(QString name);
    void PostSigMacroDownLoadData(QString name, int button);
    void PostSigUpDataMacro(QString name, int button);
    void PostSigUpDataParam(int mode);
    void PostSigUpDataReportRate(int code);
    void PostSigUpDataDPI(int level);
    void PostSigUpDataDPILed(FlashDataMap image);
    void PostSigTimerStop();
    void PostSigButtonEnable(int enable);
    void PostSigLabelText(int index, QString text);
    void PostSigLabelTextB(QString version, QString flag);
    void PostSigCloseUpdate();
    // The second argument picks the window's view. The callers here pass 1 for a failed update, 2
    // for a success, 5 when no cabled mouse takes the mouse stage, 6 for a failed repair and 7 for
    // an update whose receiver was flashed but whose mouse was not. Each of them passes 0 as the
    // first argument.
    void PostSigProgress(int value, int state);
    void PostSigBattery(bool charging, int level, bool showValue);
    // The repair flow passes 0 when the repair succeeded and 1 when it failed.
    void PostSigAutoRepair(int state);
    // A percentage taken from the library's progress report. When a repair has two stages, the
    // receiver fills 0 to 50 and the mouse 50 to 100: a report of 40 during the mouse stage posts
    // 40 / 2 + 50 = 70.
    void PostSigAutoRepairProgress(int value);
    void PostSigChangeLanguage(int index);
    void PostSigLanguageSameA(int index);
    void PostSigLanguageSameB(int index);
    void PostSigCloseOffOnline();
    void PostSigSetMacroPage();
    void PostSigStartRecord(int state);
    // The repair flow passes whether the failure record is gone. That is true after a success.
    // After a refused mouse stage it is whatever the registry holds.
    void PostSigUpDateButton(bool show);
    void PostSigMacroRename(QString oldName, QString newName);
    void PostSigSetver(int code);
    void PostSigCloseProgress();
    void PostSigRGBValue(DongleRGB* rgb);
    void PostSigLongRangeMode(bool enabled);
    void PostSigForm();
    void PostSigFormB();
    void PostSigEnterKey();
    void PostSigFormReset();
    void PostSigHideModel(int mode);
    void PostSigContinue(int value);
    void PostSigMouseIndex(int index);
    void PostSigUpdateStart();
    void PostSigCheckUpdate();
    void PostSigRepairCheckUpdate();
    void PostSigSetNewVer();
    void PostSigLightToFrom(int seconds);
    void PostSigButtonCheck();
    void PostSigAllLanguage(int index);
    void PostSigUpdateFrame(bool show);

  signals:
    void SigChangeMainDialog(int index);
    void SigChangeSize(int code);
    void SigUpDataConfigUI(int kind, int profile, bool valid);
    void SigUpDataLightUIButton(FlashDataMap image);
    void SigUpDataLightLight(FlashDataMap image);
    void SigUpDataLightSensor(FlashDataMap image);
    void SigUpDataLightUIA(FlashDataMap image);
    void SigUpDataSensorUIB(FlashDataMap image);
    void SigUpDataButtonUIC(FlashDataMap image);
    void SigButtonToMacro(FlashDataMap image, int button);
    void SigSelectMouseInfo(DeviceAllInfo info);
    void SigMouseOffLineo(int reason);
    void SigMainPageChange();
    void SigSecondPageChange();
    void SigUpPageLight();
    void SigAddMacroButton();
    void SigDeleteMacroButton(QString name);
    void SigMacroDownLoadData(QString name, int button);
    void SigUpDataMacro(QString name, int button);
    void SigUpDataParam(int mode);
    void SigUpDataReportRate(int code);
    void SigUpDataDPI(int level);
    void SigUpDataDPILed(FlashDataMap image);
    void SigTimerStop();
    void SigButtonEnable(int enable);
    void SigLabelText(int index, QString text);
    void SigLabelTextB(QString version, QString flag);
    void SigCloseUpdate();
    void SigProgress(int value, int state);
    void SigBattery(bool charging, int level, bool showValue);
    void SigAutoRepair(int state);
    void SigAutoRepairProgress(int value);
    void SigChangeLanguage(int index);
    void SigLanguageSameA(int index);
    void SigLanguageSameB(int index);
    void SigCloseOffOnline();
    void SigSetMacroPage();
    void SigStartRecord(int state);
    void SigUpDateButton(bool show);
    void SigMacroRename(QString oldName, QString newName);
    void SigSetver(int code);
    void SigCloseProgress();
    void SigRGBValue(DongleRGB* rgb);
    void SigLongRangeMode(bool enabled);
    void SigForm();
    void SigFormB();
    void SigEnterKey();
    void SigFormReset();
    void SigHideModel(int mode);
    void SigContinue(int value);
    void SigMouseIndex(int index);
    void SigUpdateStart();
    void SigCheckUpdate();
    void SigRepairCheckUpdate();
    void SigSetNewVer();
    void SigLightToFrom(int seconds);
    void SigButtonCheck();
    void SigAllLanguage(int index);
    void SigUpdateFrame(bool show);

  private:
    // Private, so no code outside the class can create a second hub; GetInstance is the only
    // source of one.
    PostMsg() = default;
};
