// The install rule: `cmake --install` into a temporary prefix lays out each product's program folder,
// launcher, menu entry and icon, and the installed program started from its launcher finds its data.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestInstall : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void startsFromLauncher_data();
    void startsFromLauncher();
    void removedByTheManifest();

  private:
    void addProducts();
    QString m_prefix;
    QTemporaryDir m_dir;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_prefix = m_dir.path() + QStringLiteral("/prefix");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(MOUSE_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(MOUSE_BUILD_DIR), QStringLiteral("--prefix"), m_prefix});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

void TestInstall::addProducts()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("product");
    QTest::newRow("Velloc") << "Velloc"
                            << "Arvenna";
    QTest::newRow("Morvane") << "Morvane"
                             << "Morvane Gaming Mouse";
}

void TestInstall::layout_data()
{
    addProducts();
}

void TestInstall::layout()
{
    QFETCH(QString, exe);
    QFETCH(QString, product);
    const QString folder = m_prefix + QStringLiteral("/lib/") + exe;
    QVERIFY(QFileInfo(folder + QLatin1Char('/') + exe).isExecutable());

    // The whole program folder data, file for file, beside the executable.
    const QDir data(QStringLiteral(MOUSE_SOURCE_DIR "/data"));
    int files = 0;
    QDirIterator it(data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = data.relativeFilePath(it.next());
        const QFileInfo installed(folder + QLatin1Char('/') + relative);
        QVERIFY2(installed.isFile(), qPrintable(relative));
        QCOMPARE(installed.size(), it.fileInfo().size());
        ++files;
    }
    QVERIFY(files > 50);

    const QString launcher = m_prefix + QStringLiteral("/bin/") + exe;
    QVERIFY(QFileInfo(launcher).isExecutable());

    const QString id = exe.toLower();
    const QString entryPath = m_prefix + QStringLiteral("/share/applications/") + id + QStringLiteral(".desktop");
    QVERIFY(QFileInfo(entryPath).isFile());
    QSettings entry(entryPath, QSettings::IniFormat);
    entry.setIniCodec("UTF-8");
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(entry.value(QStringLiteral("Type")).toString(), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")).toString(), product);
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), launcher);
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    QCOMPARE(icon, m_prefix + QStringLiteral("/share/icons/hicolor/256x256/apps/") + id + QStringLiteral(".png"));
    const QImage picture(icon);
    QCOMPARE(picture.size(), QSize(256, 256));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entryPath});
        QVERIFY(validate.waitForFinished(30000));
        QVERIFY2(validate.exitCode() == 0, validate.readAll().constData());
    }
}

void TestInstall::startsFromLauncher_data()
{
    addProducts();
}

// Started from its launcher with the demo devices, the program comes up and searches for the devices
// Config.ini names: the simulator's statistics show it asked the demo receiver for its ids. Without its
// data it would know no vendor or product id and find nothing.
void TestInstall::startsFromLauncher()
{
    QFETCH(QString, exe);
    QFETCH(QString, product);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HIDUSB_SIMULATION"), QStringLiteral("demo"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // From another working folder, as a menu would start it.
    program.setWorkingDirectory(m_dir.path());
    program.start(m_prefix + QStringLiteral("/bin/") + exe, QStringList());
    QVERIFY(program.waitForStarted(10000));

    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/mousesim-ctl");
    QString stats;
    const bool searched = QTest::qWaitFor(
        [&] {
            if (program.state() == QProcess::NotRunning)
                return true;
            QProcess ask;
            ask.start(client, {QStringLiteral("--product"), product, QStringLiteral("stats")});
            if (!ask.waitForFinished(10000) || ask.exitCode() != 0)
                return false;
            stats = QString::fromUtf8(ask.readAllStandardOutput());
            return stats.contains(QStringLiteral("device dev1 "));
        },
        90000);
    const QProcess::ProcessState state = program.state();
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    QCOMPARE(state, QProcess::Running);
    QVERIFY2(searched && stats.contains(QStringLiteral("device dev1 ")), qPrintable(stats));
}

// Every file the install wrote is in install_manifest.txt, so the README's removal lines, run as they stand,
// leave nothing behind: no file (the menu entries included) and no folder they emptied, and nothing outside
// the prefix. Last: it empties the prefix.
void TestInstall::removedByTheManifest()
{
    const QString manifestPath = QStringLiteral(MOUSE_BUILD_DIR "/install_manifest.txt");
    QFile manifest(manifestPath);
    QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList listed = QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(listed.size() > 100);
    for (const QString& file : listed)
        QVERIFY2(file.startsWith(m_prefix + QLatin1Char('/')), qPrintable(file));

    QFile readme(QStringLiteral(MOUSE_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    QString removal;
    const QStringList blocks = QString::fromUtf8(readme.readAll()).split(QStringLiteral("```"));
    for (int i = 1; i < blocks.size(); i += 2) {
        if (blocks.at(i).contains(QStringLiteral("install_manifest.txt")) && blocks.at(i).contains(QStringLiteral("rm")))
            removal = blocks.at(i).mid(blocks.at(i).indexOf(QLatin1Char('\n')) + 1);
    }
    QVERIFY2(!removal.isEmpty(), "the README shows no removal lines");
    removal.replace(QStringLiteral("build/install_manifest.txt"), QLatin1Char('\'') + manifestPath + QLatin1Char('\''));
    // The folder above the prefix holds something else, as a real prefix's parent does: removal stops there.
    QFile other(m_dir.path() + QStringLiteral("/other"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-e"), QStringLiteral("-c"), removal});
    QVERIFY(shell.waitForFinished(60000));
    QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0, shell.readAll().constData());
    QStringList left;
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        left.append(it.next());
    QCOMPARE(left.join(QLatin1Char('\n')), other.fileName());
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
