// Linked into every test program: when its application object is made, the process gets what the
// program's own start installs, so that a test reads pictures and files as a user's program does.
//
// It also fails the test program on a broken signal or slot connection: Qt only warns about those
// ("No such signal", "No such slot", "No matching signal" of the connection by name), and a warning in
// the log lets a dead connection pass unnoticed.
#include "products/AppMain.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

using InstallFunction = QtMessageHandler (*)(QtMessageHandler);

// The handler that messages go on to after ours: QtTest's while a test run logs, else none (Qt's output).
std::atomic<QtMessageHandler> nextHandler{nullptr};
// A broken connection seen outside a test function: reported when the process ends.
std::atomic<bool> brokenOutsideTest{false};

bool IsBrokenConnectionWarning(const QString& message)
{
    // Qt's tray icon connects by name to a signal that only the xcb platform has; offscreen it warns.
    if (message.contains(QLatin1String("QPlatformNativeInterface::systemTrayWindowChanged")))
        return false;
    return message.contains(QLatin1String("No such signal")) || message.contains(QLatin1String("No such slot")) ||
           message.contains(QLatin1String("No matching signal"));
}

bool OnTestThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Guard(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (const QtMessageHandler next = nextHandler.load())
        next(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (!IsBrokenConnectionWarning(message))
        return;
    if (OnTestThread() && QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(QStringLiteral("broken connection: ") + message), __FILE__, __LINE__);
        return;
    }
    brokenOutsideTest = true;
}

void FailAtExitIfBroken()
{
    if (!brokenOutsideTest)
        return;
    std::fprintf(stderr, "FAIL: a signal or slot connection was broken outside a test function (see above)\n");
    std::fflush(stderr);
    std::_Exit(1);
}

InstallFunction QtInstall()
{
    static const auto install = reinterpret_cast<InstallFunction>(
        dlsym(RTLD_NEXT, "_Z22qInstallMessageHandlerPFv9QtMsgTypeRK18QMessageLogContextRK7QStringE"));
    return install;
}

void SetUpAsTheProgram()
{
    InstallProcessWideHandlers();
    if (const InstallFunction install = QtInstall()) {
        install(Guard);
        std::atexit(FailAtExitIfBroken);
    } else {
        std::fprintf(stderr, "Qt's message handler was not found: broken connections go unnoticed\n");
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(SetUpAsTheProgram)

// QtTest puts its own handler in place when a test run starts and passes no message on, so a handler
// installed at start would never see a test function's warnings. This definition is found before Qt's
// (the dynamic linker prefers the program's symbols): every handler installed after ours goes behind it.
QtMessageHandler qInstallMessageHandler(QtMessageHandler handler)
{
    const InstallFunction install = QtInstall();
    if (!install || handler == Guard)
        return install ? install(handler) : nullptr;
    return nextHandler.exchange(handler);
}
