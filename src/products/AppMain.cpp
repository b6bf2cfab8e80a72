#include "products/AppMain.h"

#include "app/ScaleFonts.h"
#include "app/StartUp.h"
#include "app/StartupProbe.h"
#include "platform/CrashHandler.h"
#include "platform/PngReader.h"
#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "widgets/ExeIsRun.h"
#include "windows/DialogMain.h"

#include <QApplication>
#include <QDebug>
#include <QPixmapCache>
#include <QWidget>

namespace {

// A second start while the first instance runs ends here, with the process's exit code: the
// already-running message, shown modally; 0 once it is closed.
int RunAlreadyRunningDialog()
{
    qDebug() << "already running";
    return ShowAlreadyRunning();
}

// The one place where the top-level window is made; it is never deleted. Its device-choice page
// registers the hot-plug callback, which brings up the device library with the chosen simulation.
QWidget* CreateTopLevelWindow(double fontFactor)
{
    return new DialogMain(nullptr, DialogMain::DevicePageBuild::WhenADeviceOpens, fontFactor);
}

} // namespace

void InstallProcessWideHandlers()
{
    platform::installPngReader();
    InstallDamagedFileNotice();
}

int RunApplication(int argc, char** argv, const ProductDescription& product)
{
    InstallProcessWideHandlers();
    SetCurrentProduct(product);
    const QString userFolder = platform::userFolder();
    CreateUserFolders(userFolder);
    EnsureMacroIni(userFolder);
    CrashDumpHandler::Install(userFolder + QStringLiteral("/Exception"));

    // The windows are laid out in device pixels; large desktops are scaled as a whole instead.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, false);
    ApplyDesktopScaleFactor(platform::desktopPixelWidth());

    RemoveExpiredFiles(userFolder + QStringLiteral("/Log"));
    RemoveExpiredFiles(userFolder + QStringLiteral("/Exception"));

    QApplication app(argc, argv);
    CrashDumpHandler::KeepLocalTimeCurrent();
    QApplication::setApplicationName(product.name);
    const double fontFactor = ScreenFontScaleFactor();

    platform::SingleInstance instance(userFolder);
    const platform::SingleInstance::Result lock = instance.acquire();
    if (lock == platform::SingleInstance::Result::HeldByLive)
        return RunAlreadyRunningDialog();
    // Without a lock the program still runs; a second instance just cannot be noticed.
    if (lock == platform::SingleInstance::Result::Unavailable)
        qWarning("Running without the single-instance lock: %s", qPrintable(instance.error()));

    // Room for every skin picture at once: each file is then decoded once and shared by all the
    // widgets that name it, instead of decoded again after the default 10 MiB cache has let it go.
    QPixmapCache::setCacheLimit(64 * 1024);
    // The benchmark's run: timed up to the first moment the program waits for input, then ended.
    if (qEnvironmentVariableIntValue("MOUSECONFIG_EXIT_AT_IDLE") == 1)
        startupprobe::Install();
    QWidget* window = CreateTopLevelWindow(fontFactor);
    if (window) {
        ScaleFonts(window, fontFactor);
        window->show();
    }
    return app.exec();
}
