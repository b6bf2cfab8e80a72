// The test support fails a test program on a broken signal or slot connection. Each row runs this
// program again as a child that makes one connection, and reads how the child's run ended.
#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include <cstring>

namespace {

const char* const ChildFlag = "--child";

} // namespace

// The child's object: one slot of the connection by name has a widget, one has none.
class ChildPage : public QObject
{
    Q_OBJECT

  public slots:
    void on_Missing_clicked() {}
};

// The child's one test function, run with the connection `how` names.
class ChildRun : public QObject
{
    Q_OBJECT

  public:
    explicit ChildRun(const QString& how) : m_how(how) {}

  private slots:
    void connect()
    {
        QObject sender;
        ChildPage receiver;
        if (m_how == QLatin1String("sound"))
            QVERIFY(QObject::connect(&sender, SIGNAL(destroyed()), &receiver, SLOT(deleteLater())));
        else if (m_how == QLatin1String("missing slot"))
            QObject::connect(&sender, SIGNAL(destroyed()), &receiver, SLOT(noSuchSlot()));
        else if (m_how == QLatin1String("missing signal"))
            QObject::connect(&sender, SIGNAL(noSuchSignal()), &receiver, SLOT(deleteLater()));
        else if (m_how == QLatin1String("slot without its widget"))
            QMetaObject::connectSlotsByName(&receiver);
    }

  private:
    QString m_how;
};

class TestConnectionCheck : public QObject
{
    Q_OBJECT

  private slots:
    void brokenConnectionFails_data();
    void brokenConnectionFails();
};

void TestConnectionCheck::brokenConnectionFails_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("fails");
    QTest::newRow("sound connection") << "sound" << false;
    QTest::newRow("missing slot") << "missing slot" << true;
    QTest::newRow("missing signal") << "missing signal" << true;
    QTest::newRow("slot without its widget") << "slot without its widget" << true;
    QTest::newRow("outside a test function") << "before the run" << true;
}

void TestConnectionCheck::brokenConnectionFails()
{
    QFETCH(QString, how);
    QFETCH(bool, fails);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ChildFlag), how});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray said = child.readAllStandardOutput() + child.readAllStandardError();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2((child.exitCode() != 0) == fails, said.constData());
    QCOMPARE(said.contains("FAIL"), fails);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], ChildFlag) == 0) {
        const QString how = QString::fromLocal8Bit(argv[2]);
        if (how == QLatin1String("before the run")) {
            QObject sender;
            QObject::connect(&sender, SIGNAL(destroyed()), &sender, SLOT(noSuchSlot()));
        }
        ChildRun run(how);
        return QTest::qExec(&run, 1, argv);
    }
    TestConnectionCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connectioncheck.moc"
