// The start-up heap reserve: what the first window allocates afterwards, a backing-store-sized block
// and small pieces alike, lands on pages that are already resident.

#include "platform/StartupHeap.h"

#include <QtTest>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace

class TestStartupHeap : public QObject
{
    Q_OBJECT

  private slots:
    void blocksFromTheReserveTouchNoNewPage();
};

void TestStartupHeap::blocksFromTheReserveTouchNoNewPage()
{
    constexpr std::size_t reserve = std::size_t(4) << 20;
    const std::size_t resident = platform::reserveStartupHeap(reserve);
    if (resident == 0)
        QSKIP("This allocator or kernel keeps no resident heap (a sanitizer build, or Linux before 5.14).");
    QVERIFY(resident >= reserve - 2 * 4096);

    // A 1020 x 700 window's backing store and four 64 KiB pieces: some 760 pages if each were faulted in.
    const long before = minorFaults();
    std::vector<void*> blocks;
    blocks.push_back(std::malloc(1020 * 700 * 4));
    std::memset(blocks.back(), 1, 1020 * 700 * 4);
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(std::malloc(64 * 1024));
        std::memset(blocks.back(), 2, 64 * 1024);
    }
    const long faults = minorFaults() - before;
    for (void* block : blocks)
        std::free(block);
    QVERIFY2(faults < 40, qPrintable(QStringLiteral("%1 page faults").arg(faults)));
}

QTEST_MAIN(TestStartupHeap)
#include "tst_startupheap.moc"
