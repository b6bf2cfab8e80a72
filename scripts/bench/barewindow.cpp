// The yardstick for scripts/bench.sh: a bare Qt window of the program's size, shown, its time printed
// and left once its first paint is done, exactly as the program does when MOUSECONFIG_EXIT_AFTER_SHOWN
// is set.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace {
class QuitOnPaint : public QObject
{
  public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QCoreApplication::exit(0); // the loop ends once this paint is done and on the screen
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(1020, 700);
    QuitOnPaint quit;
    window.installEventFilter(&quit);
    window.show();
    const int code = app.exec();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("shown %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stdout);
    return code;
}
