/*
 * Relays requests from anywhere in the program as Qt signals. Each Post method emits the signal of
 * the same name with exactly the arguments it was given, and does nothing else. A single PostMsg
 * is made on the first GetInstance call and kept for the rest of the run, so every sender and
 * receiver meets at that one object.
 */
#include "device/PostMsg.h"

namespace {
// Null until GetInstance first runs; it is never reset or deleted afterwards.
PostMsg* instance = nullptr;
} // namespace

// Returns the same object on every call, creating it on the first.
PostMsg* PostMsg::GetInstance()
{
    if (!instance)
        instance = new PostMsg();
    return instance;
}

void PostMsg::PostSigChangeMainDialog(int index)
{
    emit SigChangeMainDialog(index);
}

void PostMsg::PostSigChangeSize(int code)
{
    emit SigChangeSize(code);
}

// kind, profile and valid are passed through unchecked; what they mean is up to the receivers.
void PostMsg::PostSigUpDataConfigUI(int kind, int profile, bool valid)
{
    emit SigUpDataConfigUI(kind, profile, valid);
}

// The image is taken by value, so the signal carries this call's own copy of the image, not the
// caller's object.
void PostMsg::PostSigUpDataLightUIButton(FlashDataMap image)
{
    emit SigUpDataLightUIButton(image);
}

void PostMsg::PostSigUpDataLightLight(FlashDataMap image)
{
    emit SigUpDataLightLight(image);
}

void PostMsg::PostSigUpDataLightSensor(FlashDataMap image)
{
    emit SigUpDataLightSensor(image);
}

void PostMsg::PostSigUpDataLightUIA(FlashDataMap image)
{
    emit SigUpDataLightUIA(image);
}

void PostMsg::PostSigUpDataSensorUIB(FlashDataMap image)
{
    emit SigUpDataSensorUIB(image);
}

void PostMsg::PostSigUpDataButtonUIC(FlashDataMap image)
{
    emit SigUpDataButtonUIC(image);
}

// The image and the button index travel in one signal, so a receiver sees both from the same
// request.
void PostMsg::PostSigButtonToMacro(FlashDataMap image, int button)
{
    emit SigButtonToMacro(image, button);
}

void PostMsg::PostSigSelectMouseInfo(DeviceAllInfo info)
{
    emit SigSelectMouseInfo(info);
}

// The image setters raise this with 0 when the mouse is offline or does not take a write.
void PostMsg::PostSigMouseOffLineo(int reason)
{
    emit SigMouseOffLineo(reason);
}

void PostMsg::PostSigMainPageChange()
{
    emit SigMainPageChange();
}

void PostMsg::PostSigSecondPageChange()
{
    emit SigSecondPageChange();
}

void PostMsg::PostSigUpPageLight()
{
    emit SigUpPageLight();
}

void PostMsg::PostSigAddMacroButton()
{
    emit SigAddMacroButton();
}

void PostMsg::PostSigDeleteMacroButton(QString name)
{
    emit SigDeleteMacroButton(name);
}

void PostMsg::PostSigMacroDownLoadData(QString name, int button)
{
    emit SigMacroDownLoadData(name, button);
}

void PostMsg::PostSigUpDataMacro(QString name, int button)
{
    emit SigUpDataMacro(name, button);
}

void PostMsg::PostSigUpDataParam(int mode)
{
    emit SigUpDataParam(mode);
}

void PostMsg::PostSigUpDataReportRate(int code)
{
    emit SigUpDataReportRate(code);
}

void PostMsg::PostSigUpDataDPI(int level)
{
    emit SigUpDataDPI(level);
}

void PostMsg::PostSigUpDataDPILed(FlashDataMap image)
{
    emit SigUpDataDPILed(image);
}

void PostMsg::PostSigTimerStop()
{
    emit SigTimerStop();
}

void PostMsg::PostSigButtonEnable(int enable)
{
    emit SigButtonEnable(enable);
}

// index and text are forwarded as a pair and are not checked here.
void PostMsg::PostSigLabelText(int index, QString text)
{
    emit SigLabelText(index, text);
}

void PostMsg::PostSigLabelTextB(QString version, QString flag)
{
    emit SigLabelTextB(version, flag);
}

void PostMsg::PostSigCloseUpdate()
{
    emit SigCloseUpdate();
}

void PostMsg::PostSigProgress(int value, int state)
{
    emit SigProgress(value, state);
}

// Charging state, level and whether to show the value arrive together in one signal.
void PostMsg::PostSigBattery(bool charging, int level, bool showValue)
{
    emit SigBattery(charging, level, showValue);
}

void PostMsg::PostSigAutoRepair(int state)
{
    emit SigAutoRepair(state);
}

void PostMsg::PostSigAutoRepairProgress(int value)
{
    emit SigAutoRepairProgress(value);
}

void PostMsg::PostSigChangeLanguage(int index)
{
    emit SigChangeLanguage(index);
}

void PostMsg::PostSigLanguageSameA(int index)
{
    emit SigLanguageSameA(index);
}

void PostMsg::PostSigLanguageSameB(int index)
{
    emit SigLanguageSameB(index);
}

void PostMsg::PostSigCloseOffOnline()
{
    emit SigCloseOffOnline();
}

void PostMsg::PostSigSetMacroPage()
{
    emit SigSetMacroPage();
}

void PostMsg::PostSigStartRecord(int state)
{
    emit SigStartRecord(state);
}

void PostMsg::PostSigUpDateButton(bool show)
{
    emit SigUpDateButton(show);
}

// The old name comes first and the new name second, the same order that PendingMacros::renamed
// takes.
void PostMsg::PostSigMacroRename(QString oldName, QString newName)
{
    emit SigMacroRename(oldName, newName);
}

void PostMsg::PostSigSetver(int code)
{
    emit SigSetver(code);
}

void PostMsg::PostSigCloseProgress()
{
    emit SigCloseProgress();
}

// Only the pointer is passed on. Receivers read the caller's DongleRGB, which must stay alive
// until every slot that uses it has run, including queued ones.
void PostMsg::PostSigRGBValue(DongleRGB* rgb)
{
    emit SigRGBValue(rgb);
}

void PostMsg::PostSigLongRangeMode(bool enabled)
{
    emit SigLongRangeMode(enabled);
}

void PostMsg::PostSigForm()
{
    emit SigForm();
}

void PostMsg::PostSigFormB()
{
    emit SigFormB();
}

void PostMsg::PostSigEnterKey()
{
    emit SigEnterKey();
}

void PostMsg::PostSigFormReset()
{
    emit SigFormReset();
}

void PostMsg::PostSigHideModel(int mode)
{
    emit SigHideModel(mode);
}

void PostMsg::PostSigContinue(int value)
{
    emit SigContinue(value);
}

void PostMsg::PostSigMouseIndex(int index)
{
    emit SigMouseIndex(index);
}

void PostMsg::PostSigUpdateStart()
{
    emit SigUpdateStart();
}

void PostMsg::PostSigCheckUpdate()
{
    emit SigCheckUpdate();
}

void PostMsg::PostSigRepairCheckUpdate()
{
    emit SigRepairCheckUpdate();
}

void PostMsg::PostSigSetNewVer()
{
    emit SigSetNewVer();
}

void PostMsg::PostSigLightToFrom(int seconds)
{
    emit SigLightToFrom(seconds);
}

void PostMsg::PostSigButtonCheck()
{
    emit SigButtonCheck();
}

void PostMsg::PostSigAllLanguage(int index)
{
    emit SigAllLanguage(index);
}

// Like every other Post method here, it only forwards its argument. Whether slots run at once or
// later depends on how each receiver connected.
void PostMsg::PostSigUpdateFrame(bool show)
{
    emit SigUpdateFrame(show);
}
