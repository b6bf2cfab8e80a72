#include "app/EventLoopWait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void WaitProcessingEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    qint64 left = ms;
    while (left > 0) {
        // A nested loop woken by a timer: events keep flowing without spinning the processor, and a
        // loop left early (a nested quit) simply waits out the rest.
        QEventLoop loop;
        QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        left = ms - clock.elapsed();
    }
}
