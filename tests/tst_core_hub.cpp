/*
 * Tests PostMsg, the process-wide signal hub. Its meta-object must declare exactly the 59 signals
 * listed in Signatures, in that order, and no slots, and each PostSig method must emit its own
 * signal once. postCalls holds one lambda per table entry in the same order, so the rows of
 * signalTable_data drive both signalTable and postMethodsEmitTheirSignal. HitCounter records which
 * signal fired, and ImageReceiver copies a FlashDataMap and notes its thread, so the tests can
 * check argument integrity and direct and blocking-queued delivery. The hub is a shared singleton,
 * so each test connects receivers on its own stack, and their destruction drops those connections.
 */
#include "device/PostMsg.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>

namespace {
// The hub's signals in index order: receivers connect by these signatures.
const char* const Signatures[] = {"SigChangeMainDialog(int)",
                                  "SigChangeSize(int)",
                                  "SigUpDataConfigUI(int,int,bool)",
                                  "SigUpDataLightUIButton(FlashDataMap)",
                                  "SigUpDataLightLight(FlashDataMap)",
                                  "SigUpDataLightSensor(FlashDataMap)",
                                  "SigUpDataLightUIA(FlashDataMap)",
                                  "SigUpDataSensorUIB(FlashDataMap)",
                                  "SigUpDataButtonUIC(FlashDataMap)",
                                  "SigButtonToMacro(FlashDataMap,int)",
                                  "SigSelectMouseInfo(DeviceAllInfo)",
                                  "SigMouseOffLineo(int)",
                                  "SigMainPageChange()",
                                  "SigSecondPageChange()",
                                  "SigUpPageLight()",
                                  "SigAddMacroButton()",
                                  "SigDeleteMacroButton(QString)",
                                  "SigMacroDownLoadData(QString,int)",
                                  "SigUpDataMacro(QString,int)",
                                  "SigUpDataParam(int)",
                                  "SigUpDataReportRate(int)",
                                  "SigUpDataDPI(int)",
                                  "SigUpDataDPILed(FlashDataMap)",
                                  "SigTimerStop()",
                                  "SigButtonEnable(int)",
                                  "SigLabelText(int,QString)",
                                  "SigLabelTextB(QString,QString)",
                                  "SigCloseUpdate()",
                                  "SigProgress(int,int)",
                                  "SigBattery(bool,int,bool)",
                                  "SigAutoRepair(int)",
                                  "SigAutoRepairProgress(int)",
                                  "SigChangeLanguage(int)",
                                  "SigLanguageSameA(int)",
                                  "SigLanguageSameB(int)",
                                  "SigCloseOffOnline()",
                                  "SigSetMacroPage()",
                                  "SigStartRecord(int)",
                                  "SigUpDateButton(bool)",
                                  "SigMacroRename(QString,QString)",
                                  "SigSetver(int)",
                                  "SigCloseProgress()",
                                  "SigRGBValue(DongleRGB*)",
                                  "SigLongRangeMode(bool)",
                                  "SigForm()",
                                  "SigFormB()",
                                  "SigEnterKey()",
                                  "SigFormReset()",
                                  "SigHideModel(int)",
                                  "SigContinue(int)",
                                  "SigMouseIndex(int)",
                                  "SigUpdateStart()",
                                  "SigCheckUpdate()",
                                  "SigRepairCheckUpdate()",
                                  "SigSetNewVer()",
                                  "SigLightToFrom(int)",
                                  "SigButtonCheck()",
                                  "SigAllLanguage(int)",
                                  "SigUpdateFrame(bool)"};
constexpr int SignalCount = 59;
// The build fails if a signature is added or removed without changing SignalCount.
static_assert(sizeof(Signatures) / sizeof(Signatures[0]) == SignalCount, "59 signals");

FlashDataMap sampleImage()
{
    FlashDataMap image{};
    // Non-zero values near the start and deep inside the struct make a partial or truncated copy
    // fail the byte comparison.
    image.reportRateCode = 0x20;
    // A distinctive value far from the struct's start, so a copy that stops early does not match.
    image.macroBlocks[15].events[69].delayMs = 0xDEADBEEF;
    return image;
}

DeviceAllInfo sampleDevice()
{
    DeviceAllInfo info;
    info.devicePath = QStringLiteral("sim://x");
    // Set so the argument differs from a default-built DeviceAllInfo.
    info.mid = 2;
    return info;
}

// Each Post method, in signal order, called with sample arguments.
QVector<std::function<void(PostMsg*)>> postCalls()
{
    // The lambdas capture these by value ([=]), so they stay usable after postCalls returns.
    const FlashDataMap m = sampleImage();
    const DeviceAllInfo d = sampleDevice();
    // Static, so the pointer passed to PostSigRGBValue is still valid when a lambda runs later.
    static DongleRGB rgb{};
    const QString s = QStringLiteral("s");
    // Entry i must call the Post method of Signatures[i]; postMethodsEmitTheirSignal picks the
    // lambda by the row's index.
    return {[=](PostMsg* h) { h->PostSigChangeMainDialog(1); },
            [=](PostMsg* h) { h->PostSigChangeSize(2); },
            [=](PostMsg* h) { h->PostSigUpDataConfigUI(4, 2, true); },
            [=](PostMsg* h) { h->PostSigUpDataLightUIButton(m); },
            [=](PostMsg* h) { h->PostSigUpDataLightLight(m); },
            [=](PostMsg* h) { h->PostSigUpDataLightSensor(m); },
            [=](PostMsg* h) { h->PostSigUpDataLightUIA(m); },
            [=](PostMsg* h) { h->PostSigUpDataSensorUIB(m); },
            [=](PostMsg* h) { h->PostSigUpDataButtonUIC(m); },
            [=](PostMsg* h) { h->PostSigButtonToMacro(m, 3); },
            [=](PostMsg* h) { h->PostSigSelectMouseInfo(d); },
            [=](PostMsg* h) { h->PostSigMouseOffLineo(1); },
            [=](PostMsg* h) { h->PostSigMainPageChange(); },
            [=](PostMsg* h) { h->PostSigSecondPageChange(); },
            [=](PostMsg* h) { h->PostSigUpPageLight(); },
            [=](PostMsg* h) { h->PostSigAddMacroButton(); },
            [=](PostMsg* h) { h->PostSigDeleteMacroButton(s); },
            [=](PostMsg* h) { h->PostSigMacroDownLoadData(s, 4); },
            [=](PostMsg* h) { h->PostSigUpDataMacro(s, 5); },
            [=](PostMsg* h) { h->PostSigUpDataParam(1); },
            [=](PostMsg* h) { h->PostSigUpDataReportRate(8); },
            [=](PostMsg* h) { h->PostSigUpDataDPI(6); },
            [=](PostMsg* h) { h->PostSigUpDataDPILed(m); },
            [=](PostMsg* h) { h->PostSigTimerStop(); },
            [=](PostMsg* h) { h->PostSigButtonEnable(1); },
            [=](PostMsg* h) { h->PostSigLabelText(2, s); },
            [=](PostMsg* h) { h->PostSigLabelTextB(s, s); },
            [=](PostMsg* h) { h->PostSigCloseUpdate(); },
            [=](PostMsg* h) { h->PostSigProgress(50, 1); },
            [=](PostMsg* h) { h->PostSigBattery(true, 77, false); },
            [=](PostMsg* h) { h->PostSigAutoRepair(1); },
            [=](PostMsg* h) { h->PostSigAutoRepairProgress(30); },
            [=](PostMsg* h) { h->PostSigChangeLanguage(2); },
            [=](PostMsg* h) { h->PostSigLanguageSameA(1); },
            [=](PostMsg* h) { h->PostSigLanguageSameB(2); },
            [=](PostMsg* h) { h->PostSigCloseOffOnline(); },
            [=](PostMsg* h) { h->PostSigSetMacroPage(); },
            [=](PostMsg* h) { h->PostSigStartRecord(1); },
            [=](PostMsg* h) { h->PostSigUpDateButton(true); },
            [=](PostMsg* h) { h->PostSigMacroRename(s, s); },
            [=](PostMsg* h) { h->PostSigSetver(4); },
            [=](PostMsg* h) { h->PostSigCloseProgress(); },
            [=](PostMsg* h) { h->PostSigRGBValue(&rgb); },
            [=](PostMsg* h) { h->PostSigLongRangeMode(true); },
            [=](PostMsg* h) { h->PostSigForm(); },
            [=](PostMsg* h) { h->PostSigFormB(); },
            [=](PostMsg* h) { h->PostSigEnterKey(); },
            [=](PostMsg* h) { h->PostSigFormReset(); },
            [=](PostMsg* h) { h->PostSigHideModel(1); },
            [=](PostMsg* h) { h->PostSigContinue(1); },
            [=](PostMsg* h) { h->PostSigMouseIndex(1); },
            [=](PostMsg* h) { h->PostSigUpdateStart(); },
            [=](PostMsg* h) { h->PostSigCheckUpdate(); },
            [=](PostMsg* h) { h->PostSigRepairCheckUpdate(); },
            [=](PostMsg* h) { h->PostSigSetNewVer(); },
            [=](PostMsg* h) { h->PostSigLightToFrom(30); },
            [=](PostMsg* h) { h->PostSigButtonCheck(); },
            [=](PostMsg* h) { h->PostSigAllLanguage(2); },
            [=](PostMsg* h) { h->PostSigUpdateFrame(false); }};
}
} // namespace

// Counts which hub signal reached it; connected without arguments, so any signal type fits.
class HitCounter : public QObject
{
    Q_OBJECT

  public:
    // Sender signal indices, one per delivery, in the order they arrived.
    QVector<int> hits;

  public slots:
    // senderSignalIndex is the index in the hub's meta-object, the same numbering indexOfSignal
    // returns below. A slot with no parameters accepts any signal.
    void hit() { hits.append(senderSignalIndex()); }
};

// A GUI-thread page standing in for a blocking-queued receiver.
class ImageReceiver : public QObject
{
    Q_OBJECT

  public:
    // Atomic because in blockingDeliveryWaitsForTheSlot it is written on the GUI thread and read
    // on the emitting thread.
    std::atomic<bool> done{false};
    QByteArray received;
    QThread* thread = nullptr;

  public slots:
    void onImage(FlashDataMap image)
    {
        // Copies the raw bytes so the test can compare the whole struct with what was emitted.
        received = QByteArray(reinterpret_cast<const char*>(&image), sizeof(image));
        // Recorded so a queued delivery can be shown to have run on the receiver's thread, not the
        // emitter's.
        thread = QThread::currentThread();
        done = true;
    }
};

class TestCoreHub : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void signalTable_data();
    void signalTable();
    void postMethodsEmitTheirSignal_data();
    void postMethodsEmitTheirSignal();
    void argumentsArrive();
    void imageArrivesWholeOnDirectEmit();
    void noReceiverNoEffect();
    void blockingDeliveryWaitsForTheSlot();
    void blockingSignalWithoutReceiverDoesNotBlock();
};

void TestCoreHub::initTestCase()
{
    PostMsg* hub = PostMsg::GetInstance();
    QVERIFY(hub);
    // A second call returns the same object, so every test and page talks to one hub.
    QCOMPARE(PostMsg::GetInstance(), hub);
    QVERIFY(!hub->parent());
    // The hub lives on the main thread, which is where queued deliveries to its receivers' thread
    // are scheduled from.
    QCOMPARE(hub->thread(), QCoreApplication::instance()->thread());
}

void TestCoreHub::signalTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("signature");
    for (int i = 0; i < SignalCount; ++i)
        QTest::newRow(Signatures[i]) << i << QByteArray(Signatures[i]);
}

void TestCoreHub::signalTable()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    const QMetaObject& meta = PostMsg::staticMetaObject;
    QVector<QMetaMethod> signalList;
    // Starting at methodOffset skips the methods inherited from QObject, such as destroyed and
    // deleteLater, so only PostMsg's own methods are counted; signals keep their order of
    // declaration.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signalList.append(meta.method(i));
    }
    QCOMPARE(signalList.size(), SignalCount);
    QCOMPARE(signalList.at(index).methodSignature(), signature);
    // No slots: the hub holds no logic.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        QVERIFY(meta.method(i).methodType() != QMetaMethod::Slot);
}

void TestCoreHub::postMethodsEmitTheirSignal_data()
{
    // Reuses the same rows, so the Post method at index i must emit the signal at index i.
    signalTable_data();
}

void TestCoreHub::postMethodsEmitTheirSignal()
{
    QFETCH(int, index);
    QFETCH(QByteArray, signature);
    PostMsg* hub = PostMsg::GetInstance();
    HitCounter counter;
    // Prepending "2" builds the same string the SIGNAL() macro would, from a signature known only
    // at run time.
    QVERIFY(QObject::connect(hub, QByteArray("2" + signature).constData(), &counter, SLOT(hit())));
    postCalls().at(index)(hub);
    QCOMPARE(counter.hits.size(), 1);
    // Exactly one hit, and from the expected signal, so a Post method that emits a different
    // signal, or two, fails.
    QCOMPARE(counter.hits.first(), hub->metaObject()->indexOfSignal(signature));
}

void TestCoreHub::argumentsArrive()
{
    PostMsg* hub = PostMsg::GetInstance();
    // SIGNAL() normalises the spaces after the commas, so these match the declared signatures.
    QSignalSpy battery(hub, SIGNAL(SigBattery(bool, int, bool)));
    QSignalSpy labels(hub, SIGNAL(SigLabelTextB(QString, QString)));
    QSignalSpy config(hub, SIGNAL(SigUpDataConfigUI(int, int, bool)));
    hub->PostSigBattery(true, 77, false);
    hub->PostSigLabelTextB(QStringLiteral("v1.05"), QStringLiteral("true"));
    hub->PostSigUpDataConfigUI(4, 2, true);
    QCOMPARE(battery.size(), 1);
    // QSignalSpy keeps each emission's arguments as a QVariantList, in parameter order.
    QCOMPARE(battery.first(), (QVariantList{true, 77, false}));
    QCOMPARE(labels.first(), (QVariantList{QStringLiteral("v1.05"), QStringLiteral("true")}));
    QCOMPARE(config.first(), (QVariantList{4, 2, true}));
}

void TestCoreHub::imageArrivesWholeOnDirectEmit()
{
    PostMsg* hub = PostMsg::GetInstance();
    ImageReceiver receiver;
    // The default AutoConnection with the receiver on this thread gives direct delivery.
    QVERIFY(QObject::connect(hub, SIGNAL(SigUpDataSensorUIB(FlashDataMap)), &receiver, SLOT(onImage(FlashDataMap))));
    const FlashDataMap image = sampleImage();
    hub->PostSigUpDataSensorUIB(image);
    // Direct delivery: the slot has run inside the emit.
    QVERIFY(receiver.done);
    QCOMPARE(receiver.received, QByteArray(reinterpret_cast<const char*>(&image), sizeof(image)));

    QObject pointerReceiver;
    DongleRGB* seen = nullptr;
    DongleRGB rgb{};
    // A functor connection with pointerReceiver as context, so it is removed when pointerReceiver
    // is destroyed at the end of the test.
    QObject::connect(hub, &PostMsg::SigRGBValue, &pointerReceiver, [&](DongleRGB* p) { seen = p; });
    hub->PostSigRGBValue(&rgb);
    QCOMPARE(seen, &rgb); // the shared record itself, not a copy
}

void TestCoreHub::noReceiverNoEffect()
{
    PostMsg* hub = PostMsg::GetInstance();
    int calls = 0;
    {
        QObject receiver;
        // The lambda's connection is tied to receiver and goes away when receiver leaves this
        // scope.
        QObject::connect(hub, &PostMsg::SigContinue, &receiver, [&](int) { ++calls; });
        hub->PostSigContinue(1);
    }
    // The receiver is gone with its connection.
    hub->PostSigContinue(1);
    // Only the first emit counted, so the emit after the receiver was destroyed called nothing.
    QCOMPARE(calls, 1);
}

void TestCoreHub::blockingDeliveryWaitsForTheSlot()
{
    PostMsg* hub = PostMsg::GetInstance();
    ImageReceiver receiver;
    QVERIFY(QObject::connect(hub, SIGNAL(SigUpDataLightUIButton(FlashDataMap)), &receiver, SLOT(onImage(FlashDataMap)),
                             Qt::BlockingQueuedConnection));
    std::atomic<bool> slotRanBeforeReturn{false};
    std::atomic<bool> emitted{false};
    const FlashDataMap image = sampleImage();
    // QThread::create runs the lambda on a new thread, so the emit crosses threads.
    QScopedPointer<QThread> emitter(QThread::create([&] {
        hub->PostSigUpDataLightUIButton(image);
        // Read after the emit returns; it can only be true if the blocking connection waited for
        // the slot.
        slotRanBeforeReturn = bool(receiver.done);
        emitted = true;
    }));
    emitter->start();
    // QTRY_VERIFY runs this thread's event loop while it waits, which is what lets the queued slot
    // run; without it the emitter would block forever.
    QTRY_VERIFY(emitted);
    QVERIFY(emitter->wait(5000));
    QVERIFY(slotRanBeforeReturn);
    // The slot ran on the test's own thread, where receiver lives.
    QCOMPARE(receiver.thread, QThread::currentThread());
    QCOMPARE(receiver.received, QByteArray(reinterpret_cast<const char*>(&image), sizeof(image)));
}

void TestCoreHub::blockingSignalWithoutReceiverDoesNotBlock()
{
    PostMsg* hub = PostMsg::GetInstance();
    std::atomic<bool> returned{false};
    // No event processing here: an emit that waited for the GUI thread would never return.
    QScopedPointer<QThread> emitter(QThread::create([&] {
        hub->PostSigUpDataLightLight(sampleImage());
        hub->PostSigButtonCheck();
        returned = true;
    }));
    emitter->start();
    // Five seconds bounds the test if an emit does wait; wait then returns false.
    QVERIFY(emitter->wait(5000));
    QVERIFY(returned);
}

// A QCoreApplication is enough, since only the hub and plain QObjects are used.
QTEST_GUILESS_MAIN(TestCoreHub)
#include "tst_core_hub.moc"
