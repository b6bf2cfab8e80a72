// The start-up heap reserve: what the first window allocates afterwards, a backing-store-sized block
// and small pieces alike, lands on pages that are already resident, asked for as huge pages.

#include "platform/StartupHeap.h"

#include <QFile>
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

namespace {

// Whether a part of the heap is marked for transparent huge pages ("hg" among its VmFlags).
bool heapAdvisedHuge()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return false;
    bool inHeap = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.at(0).contains('-') && fields.at(1).size() == 4)
            inHeap = fields.last() == "[heap]"; // a mapping's first line
        else if (inHeap && fields.at(0) == "VmFlags:" && fields.contains("hg"))
            return true;
    }
    return false;
}

bool hugePagesOffered()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

} // namespace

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
    // Asked for huge pages where the system has them; whether it can give them at this moment is its own.
    if (hugePagesOffered())
        QVERIFY(heapAdvisedHuge());
}

QTEST_MAIN(TestStartupHeap)
#include "tst_startupheap.moc"
