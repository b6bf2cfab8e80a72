// The program folder may have any name: with quotes, brackets or a semicolon in it every style sheet still
// parses and names pictures that exist. One row of paths is read back through a painted style sheet; then a
// program folder with such a name is made beside the build's and this program started from there as a
// child, which builds the windows as a user's start does, opens each demo device and reports what Qt said.
#include "support/CoreSession.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "widgets/StyleUrl.h"
#include "windows/DeviceChoiceTiles.h"
#include "windows/DialogMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* const ChildFlag = "--child";

// Counts Qt's "Could not parse stylesheet ..." warnings and passes every message on.
std::atomic<int> unparsed{0};
QtMessageHandler passOn = nullptr;

void countUnparsed(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("Could not parse")))
        ++unparsed;
    if (passOn)
        passOn(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A program folder at `folder`: this program (linked, else copied) and the build's data beside it.
bool makeProgramFolder(const QString& folder)
{
    const QString build = QCoreApplication::applicationDirPath();
    const QString program = folder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (::link(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(),
               QFile::encodeName(program).constData()) != 0 &&
        !QFile::copy(QCoreApplication::applicationFilePath(), program))
        return false;
    for (const char* shared : {"Language", "Picture", "bin", "usersetting", "driver_sensor.h", "scenarios"}) {
        const QString from = build + QLatin1Char('/') + QLatin1String(shared);
        if (QFileInfo::exists(from) && !QFile::link(from, folder + QLatin1Char('/') + QLatin1String(shared)))
            return false;
    }
    return true;
}

void polishAll()
{
    for (QWidget* widget : QApplication::allWidgets())
        widget->ensurePolished();
}

// The child: the top-level window with its device page built, the demo devices' tiles, then each device
// opened in turn; every widget polished (which parses its style sheet) after each step.
int child(int argc, char** argv)
{
    QApplication app(argc, argv);
    passOn = qInstallMessageHandler(countUnparsed);
    QTextStream out(stdout);
    SimBus bus;
    bus.plugDemo();
    int code = 1;
    {
        DialogMain window;
        window.show();
        if (QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([] { return TileButtons.size() == 3; }, 20000)) {
            polishAll();
            int opened = 0;
            for (const QString& id : {SimBus::demoReceiver(), SimBus::demoCabled(), SimBus::demoReceiver4K()}) {
                if (coretest::connectDevice(id, nullptr, 30000))
                    ++opened;
                polishAll();
            }
            int named = 0;
            QStringList problems;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                int urls = 0;
                problems += skincheck::pictureProblems(top, &urls);
                named += urls;
            }
            out << "opened " << opened << "\nunparsed " << unparsed << "\nurls " << named << '\n';
            for (const QString& problem : problems)
                out << "problem " << problem << '\n';
            code = 0;
        }
        coretest::endConnection();
    }
    out.flush();
    return code;
}

} // namespace

class TestQuotedFolder : public QObject
{
    Q_OBJECT

  private slots:
    void pathReadsBack_data();
    void pathReadsBack();
    void windowsFromAQuotedFolder();
};

void TestQuotedFolder::pathReadsBack_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("single quote") << QStringLiteral("it's");
    QTest::newRow("double quotes") << QStringLiteral("say \"cheese\"");
    QTest::newRow("brackets") << QStringLiteral("copy (2)");
    QTest::newRow("semicolon and braces") << QStringLiteral("a;b{c}");
    QTest::newRow("backslash") << QStringLiteral("back\\slash");
    QTest::newRow("backslash before a hex digit") << QStringLiteral("x\\41");
    QTest::newRow("backslash before a quote") << QStringLiteral("x\\\"y");
    QTest::newRow("url inside") << QStringLiteral("url(\"x\")");
}

// A red picture in a folder of that name, painted as a style sheet's background: the sheet parses and
// finds the picture.
void TestQuotedFolder::pathReadsBack()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(folder));
    const QString path = dir.path() + QLatin1Char('/') + folder + QStringLiteral("/red.png");
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path, "png"));

    unparsed = 0;
    passOn = qInstallMessageHandler(countUnparsed);
    QLabel label;
    label.setStyleSheet(QStringLiteral("QLabel{border:0px;background-image: ") + StyleUrl(path) + QStringLiteral(";}"));
    label.resize(8, 8);
    const QImage painted = label.grab().toImage();
    qInstallMessageHandler(passOn);
    QCOMPARE(int(unparsed), 0);
    QCOMPARE(painted.pixelColor(4, 4), QColor(Qt::red));
}

void TestQuotedFolder::windowsFromAQuotedFolder()
{
    QTemporaryDir parent(QCoreApplication::applicationDirPath() + QStringLiteral("/../quoted-XXXXXX"));
    QVERIFY(parent.isValid());
    const QString folder = parent.path() + QStringLiteral("/it's \"quoted\" (1); {x}");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeProgramFolder(folder));

    QProcess run;
    run.start(folder + QLatin1Char('/') + QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
              {QString::fromLatin1(ChildFlag)});
    QVERIFY(run.waitForFinished(240000));
    const QString said = QString::fromUtf8(run.readAllStandardOutput());
    const QString logged = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(said + logged));
    QVERIFY2(said.contains(QStringLiteral("opened 3\n")), qPrintable(said + logged));
    QVERIFY2(said.contains(QStringLiteral("unparsed 0\n")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("problem ")), qPrintable(said));
    const QRegularExpression urls(QStringLiteral("urls (\\d+)\n"));
    QVERIFY2(urls.match(said).captured(1).toInt() > 200, qPrintable(said));
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], ChildFlag) == 0)
        return child(argc, argv);
    QApplication app(argc, argv);
    TestQuotedFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quotedfolder.moc"
