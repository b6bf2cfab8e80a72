#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct DeviceAllInfo;

// The first listed receiver with a paired mouse and a known class; null when there is none.
const DeviceAllInfo* PairedReceiverOf(const QList<DeviceAllInfo>& list);

// What the firmware update tells the user; the settings page words each in the current language.
enum class UpdateMessage { NoDevice, SameDevice, VerNew, NoReceiver, NoUsb, Error, MultiMouse, MultiDongle, WiredMode };

// The page and window an update run reports to: the settings page and its firmware window in the program.
class UpdateRunView
{
  public:
    virtual ~UpdateRunView() = default;
    // The receiver's and the mouse's firmware version as the page shows them.
    virtual QString receiverVersionText() const = 0;
    virtual QString mouseVersionText() const = 0;
    // The firmware window: a message in its idle panel, or the busy panel.
    virtual void showTip(UpdateMessage message) = 0;
    virtual void showBusy() = 0;
    // The page's warning box, shown without waiting.
    virtual void showWarning(UpdateMessage message) = 0;
    // The marker beside the receiver's (kind 211) or the mouse's (kind 210) version.
    virtual void setMarkerVisible(int kind, bool visible) = 0;
    // The update button back in its normal style; its text saying the firmware is up to date.
    virtual void showReceiveNormal() = 0;
    virtual void showUpToDate() = 0;
    // The one-second timer that steps a receiver (211) or mouse (210) run; stopStepTimers stops both.
    virtual void startStepTimer(int kind) = 0;
    virtual void stopStepTimers() = 0;
};

// The settings page's firmware update. check() decides what the window offers; start() runs the receiver
// and then the cabled mouse, or resumes the stage that failed last time (the failure record
// UpdateFailInfo). Each run goes one step per tick of its timer: find the image, count the devices and
// start flashing, wait for the library's end report, finish and hand over to the next run. Whatever
// happens, the window ends showing a result or a message, with Close enabled.
// GUI thread; the upgrade callbacks (device/UpgradeState.h) run on the library's thread.
class UpdateRun
{
  public:
    // The steps of one run, one per tick: updateStepState holds one of these.
    enum Step { FindImage = 0, StartFlashing = 1, MarkFlashing = 2, AwaitEnd = 3, EndRun = 4 };

    explicit UpdateRun(UpdateRunView* view);

    // Whether an update can be offered; otherwise the window shows why. Sets up the stages to run.
    bool check();
    // The window's Upgrade: the busy panel, then the first run.
    void start();
    // A receiver run, a mouse run (the latter only with a mouse on its cable to flash).
    void startReceiver();
    void startMouse();
    // After a run: the other device's run when it has an update and the first one did not fail.
    void continueRun();
    // One tick of the running timer; versionText is the page's version of that kind.
    void step(int kind, const QString& versionText);
    void finishReceiver();
    void finishMouse();
    // A plug change: the up-to-date marks and the started runs are forgotten.
    void forgetRuns();

    // The window opens afresh: the receiver is looked at again.
    void clearReceiverUpToDate() { receiverUpToDate = false; }
    bool isReceiverUpToDate() const { return receiverUpToDate; }
    int stepState() const { return updateStepState; }

  private:
    QString modelValue(const QString& key) const;
    uint8_t modelMid() const;
    bool lookup(int kind, const QString& version, const QString& imageName) const;
    bool tip(UpdateMessage message);
    void startRun(int kind);
    void findImage(int kind, const QString& versionText);
    void startFlashing(int kind, const QString& versionText);
    bool findReceiverImageToFlash(const QString& versionText);
    void noImage(int kind);
    void noteEnd(int kind);
    void endRun(int kind);
    // A stage the library refused ends at once in the failure view with every flag restored.
    void refusedStart(int kind);
    // Once no run follows: a window that shows no result yet gets one.
    void settle();
    void postResult(int code);

    UpdateRunView* m_view;

    int updateStepState = FindImage;
    bool receiverUpToDate = false;
    bool mouseUpToDate = false;
    bool receiverUpdateStarted = false;
    bool mouseUpdateStarted = false;
    QStringList receiverPaths;
    int bootCount1K = 0;
    int bootCount2K = 0;
    int bootCount4K = 0;
    int bootCount8K = 0;
    int mouseStageFollows = 0;
    bool popupOnFailure = false;
    QString driveGroup;
    QString receiverImageName;
    QString resumeReceiverImageName;

    // Kind of the run whose timer is going; 0 between runs.
    int m_runningKind = 0;
    // Since the last start(): the window shows a result; a stage flashed successfully; the mouse stage found
    // no single mouse to flash; why nothing ran.
    bool m_resultShown = false;
    bool m_stageSucceeded = false;
    bool m_mouseSkipped = false;
    UpdateMessage m_reason = UpdateMessage::NoDevice;
};
