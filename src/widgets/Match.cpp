/*
 * Runs the wireless pairing dialog. PreparePairing picks the device to pair and starts a refresh
 * timer, which enables the button only for a device that is not wired. A click takes the
 * connection down if it was up and starts the library's pairing on that device path. Results
 * arrive on the report thread in OnPairingReport, which sets the shared atomics and posts hub
 * signals that reach SlotStopTimer and SlotButtonenable. A poll timer fails the pairing when the
 * receiver's path disappears, and a third timer animates dots on the button. FinishDialog runs
 * once, on close or destruction, to stop everything and restore the connection flag.
 */
#include "widgets/Match.h"
#include "ui_Match.h"

#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "app/Timing.h"
#include "device/DeviceAllInfo.h"
#include "device/DeviceChoiceState.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "platform/hidusb/Protocol.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QKeySequence>
#include <QTimer>

std::atomic<int> PairingState{0};
std::atomic<bool> PairingInProgress{false};
std::atomic<bool> ResumeAfterPairing{false};
bool PairSelectedDevice = false;
QTimer* UsbTimer = nullptr;
QTimer* PairTimer = nullptr;
QTimer* TextTimer = nullptr;
int PairDotCount = 0;
QString PairButtonColor;
QString PairPictureDir;

namespace {
// Tolerates null, which the globals hold once the dialog that made the timers has been destroyed.
void stopTimer(QTimer* timer)
{
    if (timer)
        timer->stop();
}
} // namespace

void OnPairingReport(const uint8_t* header, int headerLength, const uint8_t* payload, int payloadLength)
{
    qDebug() << "in2";
    // The kind byte is read only when the header reaches it; a shorter header gives kind 0.
    const int kind = headerLength > ReportHeaderKindByte ? header[ReportHeaderKindByte] : 0;
    qDebug() << kind;
    // Checked before payload[0] is read, so a short payload never reads past its length.
    if (kind != ReportPairResult || payloadLength < SingleValuePayloadSize)
        return;

    // No widget is touched here; the result reaches the dialog only through the hub's SigTimerStop
    // and SigButtonEnable signals.
    PostMsg* hub = PostMsg::GetInstance();
    if (payload[0] == PairFailed) {
        hub->PostSigTimerStop();
        PairingInProgress = false;
        qDebug() << "fail";
        PairingState = 3;
        hub->PostSigButtonEnable(0);
    } else if (payload[0] == PairSucceeded) {
        hub->PostSigTimerStop();
        PairingInProgress = false;
        qDebug() << "success";
        PairingState = 2;
        hub->PostSigButtonEnable(1);
    } else {
        // Any other status byte changes nothing and leaves the connection down while the pairing
        // continues.
        return;
    }
    // exchange(false) means only the first of this result and FinishDialog restores
    // ConnectionActive, and only if a click took it down.
    if (ResumeAfterPairing.exchange(false))
        ConnectionActive = 1;
}

Match::Match(QWidget* parent) : QDialog(parent), ui(new Ui::Match)
{
    ui->setupUi(this);
    pairingAllowed = false;
    pairWired = false;

    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());

    PairPictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Setting/");
    setWindowFlags(FramelessDialogFlags());
    // The size is fixed to the form's geometry, so the frameless window keeps the size of its
    // background picture.
    setFixedSize(width(), height());
    setAttribute(Qt::WA_TranslucentBackground);

    const QString labelColour = OptionColour(QStringLiteral("LabelColor"));
    PairButtonColor = OptionColour(QStringLiteral("ButtonColor"));
    const QString& p = PairPictureDir;
    ui->textEdit->setStyleSheet(
        QStringLiteral("#textEdit{border: transparent;background-color: transparent;color: rgb(") + labelColour +
        QStringLiteral(";);}"));
    ui->label->setStyleSheet(QStringLiteral("#label{color: rgb(") + labelColour + QStringLiteral(";);}"));
    ui->label->hide();
    ui->MatchButton->setStyleSheet(buttonStyle(QStringLiteral("Pair.png"), PairButtonColor + QLatin1Char(';')));
    ui->toolButton_2->setStyleSheet(
        QStringLiteral("QToolButton{border:0px;background-position:center;background-repeat:"
                       "no-repeat;color: rgb(255,255,255);background-image: ") +
        StyleUrl(p + QStringLiteral("Picture.png")) + QStringLiteral(";}"));
    ui->CloseButton->setStyleSheet(PictureButtonStyle(p, QStringLiteral("CloseSecondPage")));
    ui->MatchA->setStyleSheet(
        QStringLiteral("#MatchA{border:0px;background-position:center;background-repeat:no-repeat;"
                       "background-image: ") +
        StyleUrl(p + QStringLiteral("BackSecondPage.png")) + QStringLiteral("; }"));

    // The path of the device that is open when the dialog is built; PreparePairing pairs this path
    // when a connection is active.
    openDevicePath = GetCurrentDevice().devicePath;

    m_usbTimer = new QTimer(this);
    m_usbTimer->setInterval(timing::PairingOfferRefresh.ms());
    m_pairTimer = new QTimer(this);
    m_pairTimer->setInterval(timing::PairingPoll.ms());
    m_textTimer = new QTimer(this);
    m_textTimer->setInterval(timing::PairingDots.ms());
    // These globals name the timers of the dialog built last; SlotStopTimer stops them and the
    // destructor clears them.
    UsbTimer = m_usbTimer;
    PairTimer = m_pairTimer;
    TextTimer = m_textTimer;
    connect(m_usbTimer, &QTimer::timeout, this, &Match::onUSBTimeupDestroy);
    connect(m_pairTimer, &QTimer::timeout, this, &Match::onPairTimeupDestroy);
    connect(m_textTimer, &QTimer::timeout, this, &Match::onTextTimeupDestroy);

    PostMsg* hub = PostMsg::GetInstance();
    connect(hub, &PostMsg::SigTimerStop, this, &Match::SlotStopTimer);
    connect(hub, &PostMsg::SigButtonEnable, this, &Match::SlotButtonenable);
    connect(ui->CloseButton, &QAbstractButton::clicked, this, &Match::WindowClosedSet);
    connect(hub, &PostMsg::SigAllLanguage, this, &Match::SlotAllLanguage);
    // Back at the device list (the mouse in use went away) there is no connection to give back when the
    // pairing ends: restoring it would make the next pairing from the list pair the empty current device.
    connect(hub, &PostMsg::SigMainPageChange, this, [] { ResumeAfterPairing = false; });
    SlotAllLanguage(CurrentLanguage);
}

Match::~Match()
{
    // Runs without handing back hot-plug; after a close has already run FinishDialog, this call
    // does nothing.
    FinishDialog(false);
    // The process-wide pointers must not outlive the timers they name.
    if (UsbTimer == m_usbTimer)
        UsbTimer = nullptr;
    if (PairTimer == m_pairTimer)
        PairTimer = nullptr;
    if (TextTimer == m_textTimer)
        TextTimer = nullptr;
    delete ui;
}

// The colour text is placed between "rgb(" and ")" exactly as given, so callers pass either a bare
// triple or the option colour with ';' appended.
QString Match::buttonStyle(const QString& picture, const QString& colour) const
{
    return QStringLiteral("QPushButton{border:0px;background-position:center;background-repeat:no-repeat;color: rgb(") +
           colour + QStringLiteral(");background-image: ") + StyleUrl(PairPictureDir + picture) + QStringLiteral(";}");
}

void Match::setButtonText(const QString& text)
{
    // A button's text sets its shortcut to the text's mnemonic, which would drop Space.
    ui->MatchButton->setText(text);
    // m_spaceShortcut is set only by PreparePairing, so before that the text's own mnemonic
    // stands.
    if (m_spaceShortcut)
        ui->MatchButton->setShortcut(QKeySequence(Qt::Key_Space));
}

void Match::SlotAllLanguage(int index)
{
    // All six texts must exist for the index. If entry 5 is missing, the method returns before any
    // widget changes, so the previous language stays complete rather than half-replaced.
    QString texts[6];
    for (int i = 0; i < 6; ++i) {
        if (!LanguageText(MatchTexts, index, i, &texts[i]))
            return;
    }
    ui->label->setText(texts[0]);
    ui->textEdit->setText(texts[1]);
    textStart = texts[2];
    setButtonText(textStart);
    textPairing = texts[3];
    textFail = texts[4];
    textSuccess = texts[5];
}

void Match::PreparePairing()
{
    m_spaceShortcut = true;
    ui->MatchButton->setShortcut(QKeySequence(Qt::Key_Space));
    PairDotCount = 0;
    // Reset to idle, because a success left by an earlier dialog (state 2) would otherwise make
    // every click return.
    PairingState = 0;
    // A pairing belongs to one dialog; none runs when a new one opens.
    PairingInProgress = false;
    ui->MatchButton->setEnabled(true);
    ui->MatchButton->setStyleSheet(buttonStyle(QStringLiteral("Pair.png"), PairButtonColor + QLatin1Char(';')));
    setButtonText(textStart);

    // The device is chosen in this order: the connected device at the path taken at construction,
    // else the opener's selected device, else the first device in the choice list. With none of
    // these, the previous pair fields stay as they were.
    if (ConnectionActive == 1) {
        const DeviceAllInfo current = GetCurrentDevice();
        pairDevicePath = openDevicePath;
        pairVid = current.vid;
        pairPid = current.pid;
        pairWired = current.wired;
    } else if (PairSelectedDevice) {
        pairDevicePath = SelectedDevice.devicePath;
        pairVid = SelectedDevice.vid;
        pairPid = SelectedDevice.pid;
        pairWired = SelectedDevice.wired;
    } else if (!DeviceChoiceList.isEmpty()) {
        const DeviceAllInfo& first = DeviceChoiceList.first();
        pairDevicePath = first.devicePath;
        pairVid = first.vid;
        pairPid = first.pid;
        pairWired = first.wired;
    }
    // Only the low byte of the configured CID is sent; for example, 0x1234 becomes 0x34.
    pairCid = uint8_t(ConfigIni::Instance()->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt() & 0xFF);

    // Only the refresh timer starts here; the poll and dot timers start on the click.
    m_usbTimer->start();
}

void Match::onUSBTimeupDestroy()
{
    // While a pairing runs, the panels stay as they are and only the button's enabled state is
    // reapplied.
    if (!PairingInProgress) {
        // A wired device cannot be paired, so the notice label replaces the instructions and the
        // button is disabled with black text.
        if (pairWired) {
            pairingAllowed = false;
            ui->label->show();
            ui->textEdit->hide();
        } else {
            pairingAllowed = true;
            ui->label->hide();
            ui->textEdit->show();
        }
    }
    ui->MatchButton->setEnabled(pairingAllowed);
    if (!pairingAllowed)
        ui->MatchButton->setStyleSheet(buttonStyle(QStringLiteral("Pair.png"), QStringLiteral("0,0,0")));
}

void Match::on_MatchButton_clicked()
{
    // A success or a wired device makes the click do nothing, while a failure (state 3) can be
    // retried.
    if (PairingState == 2 || !pairingAllowed)
        return;
    PairingState = 1;
    m_textTimer->start();
    setButtonText(textPairing);
    ui->MatchButton->setStyleSheet(buttonStyle(QStringLiteral("Pair.png"), PairButtonColor + QLatin1Char(';')));
    // The connection is switched off for the pairing, and ResumeAfterPairing records that it must
    // be switched back on.
    if (ConnectionActive == 1) {
        ConnectionActive = 0;
        ResumeAfterPairing = true;
    }
    PairingInProgress = false;
    StartPairing();
}

void Match::StartPairing()
{
    qDebug() << "Enter";
    PairingInProgress = true;
    m_pairTimer->start();
    const QByteArray path = DevicePathBytes(pairDevicePath);
    UsbServerC_Start(path.constData(), path.constData(), OnPairingReport);
    UsbServer_EnterDonglePairOnlyCid(pairCid);
}

void Match::onTextTimeupDestroy()
{
    // The counter starts at 0, so the ticks run: base, ".", "..", "...". Case 4 then resets the
    // counter to 0 and shows the base text, and the increment below makes the next tick case 1.
    // Each later cycle is therefore four ticks: base, ".", "..", "...".
    switch (PairDotCount) {
    case 0:
        setButtonText(textPairing);
        break;
    case 1:
        setButtonText(textPairing + QStringLiteral("."));
        break;
    case 2:
        setButtonText(textPairing + QStringLiteral(".."));
        break;
    case 3:
        setButtonText(textPairing + QStringLiteral("..."));
        break;
    case 4:
        PairDotCount = 0;
        setButtonText(textPairing);
        break;
    default:
        break;
    }
    ++PairDotCount;
}

void Match::onPairTimeupDestroy()
{
    UsbServer_ReadDonglePairStatus();
    int count = 5;
    char** paths = UsbFinderC_FindHidDevicesByDefaultDeviceId(pairVid.toLatin1().constData(),
                                                              pairPid.toLatin1().constData(), &count);
    // The receiver counts as present only if one of the returned paths for the pair VID and PID
    // equals the path being paired.
    bool found = false;
    for (int i = 0; paths && i < count; ++i) {
        if (paths[i] && DevicePathText(paths[i]) == pairDevicePath) {
            found = true;
            break;
        }
    }
    // The receiver has gone: the pairing cannot end any other way.
    if (!found && PairingInProgress) {
        m_pairTimer->stop();
        m_textTimer->stop();
        PairingInProgress = false;
        PairingState = 3;
        setButtonText(textFail);
        ui->MatchButton->setStyleSheet(buttonStyle(QStringLiteral("PairFail.png"), PairButtonColor + QLatin1Char(';')));
    }
}

void Match::SlotStopTimer()
{
    // These go through the globals, not the members, so they stop the timers of the dialog built
    // last.
    stopTimer(PairTimer);
    stopTimer(TextTimer);
}

void Match::SlotButtonenable(int result)
{
    // 1 means success, and the button is disabled so it cannot pair again. 0 leaves the button
    // enabled for a retry. Any other value changes nothing.
    if (result == 1) {
        setButtonText(textSuccess);
        ui->MatchButton->setStyleSheet(
            buttonStyle(QStringLiteral("PairSuccess.png"), PairButtonColor + QLatin1Char(';')));
        ui->MatchButton->setEnabled(false);
    } else if (result == 0) {
        setButtonText(textFail);
        ui->MatchButton->setStyleSheet(buttonStyle(QStringLiteral("PairFail.png"), PairButtonColor + QLatin1Char(';')));
    }
}

void Match::WindowClosedSet()
{
    // Otherwise QDialog's close event calls reject(), which runs FinishDialog(true).
    if (PairingInProgress)
        return;
    close();
}

void Match::reject()
{
    // Escape ends the dialog like the close button, and like it not while a pairing runs.
    if (PairingInProgress)
        return;
    FinishDialog(true);
    QDialog::reject();
}

void Match::FinishDialog(bool handBackHotPlug)
{
    // m_finished turns a second call, such as the destructor after a close, into a no-op.
    if (m_finished)
        return;
    m_finished = true;
    // Hand hot-plug back to the page shown now, not the one the dialog was opened over: the mouse in use
    // may have gone meanwhile and taken the window back to the device list.
    if (handBackHotPlug && ShownPageHotPlug)
        StartUsbChanged(ShownPageHotPlug(), 600);
    m_pairTimer->stop();
    m_usbTimer->stop();
    m_textTimer->stop();
    PairingInProgress = false;
    // Restores the connection only if this pairing took it down and no result has restored it
    // already.
    if (ResumeAfterPairing.exchange(false))
        ConnectionActive = 1;
}

void Match::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi sets the button's text again, which resets its shortcut, so Space must be
        // set again afterwards.
        ui->retranslateUi(this);
        if (m_spaceShortcut)
            ui->MatchButton->setShortcut(QKeySequence(Qt::Key_Space));
        return;
    }
    QDialog::changeEvent(event);
}
