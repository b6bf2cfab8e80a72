// Prints the reports that one change of each kind costs on the wire, against the demo's model-3 mouse
// behind its 8K receiver: the echo after the whole read, a setter, a DPI level, a button assignment
// and an import. Run by scripts/bench.sh; not a test.
#include "app/EventLoopWait.h"
#include "app/LanguageLoader.h"
#include "app/StartUp.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/sensor/Sensor.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/SimBus.h"
#include "widgets/UpDataParam.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

qint64 updateReports()
{
    return hidusb::sim::statsByFunction().value(QStringLiteral("ProtocolDataUpdate")).reports;
}

// Runs `change`, lets the report thread finish what it started, and returns the reports it cost.
qint64 cost(const std::function<void()>& change)
{
    hidusb::sim::resetStats();
    change();
    WaitProcessingEvents(300);
    return updateReports();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    CreateUserFolders(platform::userFolder());
    LanguageLoader().LoadLanguageFiles();

    SimBus bus;
    const QString mouse = bus.plugReceiver(hidusb::ids::MidModel3);
    QWidget host;
    host.resize(883, 630);
    new Buttoninterface(&host);
    new Sensor(&host);
    host.show();

    hidusb::sim::resetStats();
    if (!coretest::connectDevice(mouse)) {
        out << "the demo mouse did not connect\n";
        return 1;
    }
    WaitProcessingEvents(300);
    out << "reports for the echo after a whole read: " << updateReports() << "\n";
    out << "reports for one setter (debounce time):  " << cost([] { SetDebounceTime(6); }) << "\n";
    out << "reports for one DPI level:               " << cost([] {
        const FlashDataMap image = coretest::currentImage();
        SetDpiValue(1, image.dpiLevels[1].dpiCode + 1, image.dpiLevels[1].dpiCodeSecond, image.dpiLevels[1].dpiFlags);
    }) << "\n";
    out << "reports for one button assignment:       " << cost([] { SetButtonFunction(2, 2, 3, 0); }) << "\n";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.bin"));
    FlashDataMap edited = coretest::currentImage();
    edited.debounceTime = edited.debounceTime == 4 ? 8 : 4;
    ExportButtonFile(path, edited);
    out << "reports for an import (one value differs): " << cost([&] {
        WaitTextIndex = 1;
        UpDataParam wait(nullptr);
        wait.StartCloseTimer();
        wait.ImportMode = true;
        wait.ImportFilePath = path;
        wait.exec();
        WaitTextIndex = 0;
    }) << "\n";
    out.flush();

    StopUsbChanged();
    UsbServer_Exit();
    ConnectionActive = 0;
    coretest::waitForWorkerIdle();
    return 0;
}
