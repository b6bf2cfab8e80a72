// The yardstick for scripts/bench.sh: a bare Qt window of the program's size and flags, shown and timed
// by the same probe as the program (src/app/StartupProbe), which ends it once it waits for input.
#include "app/StartupProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QApplication app(argc, argv);
    startupprobe::Install();
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(1020, 700);
    window.show();
    return app.exec();
}
