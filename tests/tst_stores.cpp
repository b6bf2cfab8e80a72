/*
 * Tests for the settings stores. ConfigIni is read from small INI files written into a temporary
 * folder, where some keys come back Base64-decoded and some values split into lists. MacroIni and
 * the registry store are written and then read back from disk, including writes that fail on a
 * full disk or on a folder standing where the file should be. Other cases check the shared
 * instances from many threads and a child process that writes and exits at once. main starts that
 * child when given the flag, and otherwise runs the tests.
 */
#include "app/ConfigIni.h"
#include "app/MacroIni.h"
#include "platform/Registry.h"
#include "platform/SaveFileCommit.h"
#include "platform/UserFolder.h"
#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

class TestStores : public QObject
{
    Q_OBJECT

  private:
    // One temporary folder serves the whole test object; every file from writeIni lands there and
    // is removed with the folder when the object is destroyed.
    QTemporaryDir m_dir;
    // The counter is incremented before use, so the first file is Config1.ini and no two rows
    // share a file. `file` closes at the end of scope, after the path is taken, so the store reads
    // the whole content.
    QString writeIni(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("Config%1.ini").arg(++m_files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    // Counts files across all rows and slots, keeping each generated name unique.
    int m_files = 0;

  private slots:
    void codedKeys_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // "10" in Base64 is MTA=; " 1\n0" is IDEKMA==.
        QTest::newRow("CID decoded") << QByteArray("[Option]\nCID=MTA=\n") << "Option"
                                     << "CID"
                                     << "10";
        QTest::newRow("spaces and line feeds removed") << QByteArray("[Option]\nCID=IDEKMA==\n") << "Option"
                                                       << "CID"
                                                       << "10";
        QTest::newRow("Sensor decoded in a Drive group") << QByteArray("[Drive2]\nSensor=Mzk1MA==\n") << "Drive2"
                                                         << "Sensor"
                                                         << "3950";
        QTest::newRow("CID decoded in any group") << QByteArray("[Other]\nCID=MTA=\n") << "Other"
                                                  << "CID"
                                                  << "10";
        // The value is valid Base64 and sits in a Drive group where Sensor is decoded, yet MID
        // stays raw.
        QTest::newRow("MID never decoded") << QByteArray("[Drive1]\nMID=MTA=\n") << "Drive1"
                                           << "MID"
                                           << "MTA=";
        QTest::newRow("key names are case-sensitive") << QByteArray("[Option]\ncid=MTA=\n") << "Option"
                                                      << "cid"
                                                      << "MTA=";
        // An absent key reads as an empty string, not as the decoding of nothing.
        QTest::newRow("absent coded key") << QByteArray("[Option]\n") << "Option"
                                          << "VID"
                                          << "";
        QTest::newRow("absent MID") << QByteArray("[Drive1]\n") << "Drive1"
                                    << "MID"
                                    << "";
        QTest::newRow("UTF-8 text") << QByteArray("[Option]\nTitle=Maus für Profis\n") << "Option"
                                    << "Title" << QString::fromUtf8("Maus für Profis");
    }
    void codedKeys()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Each row builds a fresh store over its own file, so no value read for an earlier row can
        // carry over.
        ConfigIni store(writeIni(ini));
        QCOMPARE(store.GetValue(group, key), expected);
    }

    void lists_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        // 7001, 7002, 7003 in Base64.
        QTest::newRow("three coded items in file order") << QByteArray("[Option]\nUSB_PID=NzAwMQ==,NzAwMg==,NzAwMw==\n")
                                                         << "USB_PID" << QStringList{"7001", "7002", "7003"};
        // A value without commas still comes back as a list, decoded like each item of a longer
        // one.
        QTest::newRow("one value reads as one item")
            << QByteArray("[Option]\nUSB_PID=NzAwMQ==\n") << "USB_PID" << QStringList{"7001"};
        QTest::newRow("plain list") << QByteArray("[Option]\nLabelColor=10,20,30\n") << "LabelColor"
                                    << QStringList{"10", "20", "30"};
        QTest::newRow("absent list") << QByteArray("[Option]\n") << "LabelColor" << QStringList{};
    }
    void lists()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        ConfigIni store(writeIni(ini));
        QCOMPARE(store.GetList(QStringLiteral("Option"), key), expected);
    }

    // Eight threads ask for the instance at once; every pointer must match, so it is created once
    // even under a race. Its path is fixed under the application folder, not m_dir.
    void configInstanceIsSharedAcrossThreads()
    {
        ConfigIni* seen[8] = {};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&seen, i] { seen[i] = ConfigIni::Instance(); });
        for (auto& t : threads)
            t.join();
        for (ConfigIni* store : seen)
            QCOMPARE(store, seen[0]);
        QCOMPARE(seen[0]->FilePath(), QCoreApplication::applicationDirPath() + "/usersetting/Config.ini");
    }

    // Reading a missing file gives empty values and an empty list, and reading must not create the
    // file.
    void missingFileReadsEmpty()
    {
        ConfigIni store(m_dir.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(store.GetValue(QStringLiteral("Option"), QStringLiteral("DeviceTotal")), QString());
        QCOMPARE(store.GetValue(QStringLiteral("Option"), QStringLiteral("CID")), QString());
        QCOMPARE(store.GetList(QStringLiteral("Option"), QStringLiteral("USB_PID")), QStringList());
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("absent.ini"))));
    }

    // The report thread and the update callbacks read the store while the GUI thread does: every read
    // still gives the file's value.
    void configReadsFromManyThreads()
    {
        // Coded values, coded and plain lists and a raw MID across two groups, so the threads
        // cover each read path.
        ConfigIni store(writeIni("[Option]\nCID=MTA=\nUSB_PID=NzAwMQ==,NzAwMg==\nLabelColor=10,20,30\n"
                                 "[Drive2]\nSensor=Mzk1MA==\nMID=2\n"));
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&store, &wrong, t] {
                for (int i = 0; i < 300; ++i) {
                    bool ok = true;
                    // (i + t) % 4 staggers the threads: at i = 0 thread 0 reads CID while thread 1
                    // reads USB_PID, so different keys are read at the same moment.
                    switch ((i + t) % 4) {
                    case 0:
                        ok = store.GetValue("Option", "CID") == QLatin1String("10");
                        break;
                    case 1:
                        ok = store.GetList("Option", "USB_PID") == QStringList({"7001", "7002"});
                        break;
                    case 2:
                        ok = store.GetValue("Drive2", "Sensor") == QLatin1String("3950") &&
                             store.GetValue("Drive2", "MID") == QLatin1String("2");
                        break;
                    default:
                        ok = store.GetList("Option", "LabelColor") == QStringList({"10", "20", "30"});
                        break;
                    }
                    // Failures are only counted here and checked after join, on the test thread.
                    if (!ok)
                        ++wrong;
                }
            });
        }
        for (auto& t : threads)
            t.join();
        QCOMPARE(wrong.load(), 0);
    }

    void macroIniWritesReachTheFileAtOnce()
    {
        // Macro.ini lives in the user folder, which may not exist yet.
        QDir().mkpath(platform::userFolder());
        MacroIni* store = MacroIni::Instance();
        QCOMPARE(store->FilePath(), platform::userFolder() + "/Macro.ini");
        QCOMPARE(store->GetValue("Language", "Language"), QString());
        store->SetValue("Language", "Language", "2");
        QCOMPARE(store->GetValue("Language", "Language"), QString("2"));
        // Without running the event loop: another reader of the file sees it already.
        QSettings onDisk(store->FilePath(), QSettings::IniFormat);
        QCOMPARE(onDisk.value("Language/Language").toString(), QString("2"));
        // The raw text must also show the group header with the key on the next line, not only the
        // value QSettings finds.
        QFile file(store->FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("[Language]\nLanguage=2"));
    }

    // Past Qt's write buffer a write cut by a full disk comes back short with no error set: it is refused,
    // and neither the cut file nor its temporary is left.
    void cutWriteKeepsTheOldFile()
    {
        // A folder of its own, so the listing at the end sees only this test's files.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("whole.bin"));
        const QByteArray old("the old file\n");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), qint64(old.size()));
        }
        // QSaveFile writes into a temporary beside the target, and the old file is replaced only
        // on commit.
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        bool written = true;
        bool committed = true;
        {
            // 40 KiB of data against a 20 KiB limit cuts the write partway. The limit ends at the
            // closing brace, so the checks below read and list files freely.
            FileSizeLimit full(20 * 1024);
            QVERIFY(full.active());
            written = platform::writeSaveFile(file, QByteArray(40 * 1024, 'x'));
            committed = platform::commitSaveFile(file);
        }
        QVERIFY(!written);
        QVERIFY(!committed);
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        // Hidden is included so a leftover temporary would show in the listing even as a dot-file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"whole.bin"});
    }

    void registryValueCrossesThreads()
    {
        // A value set on another thread must be readable here after join. Removing it then makes
        // contains false and the value empty.
        const QString key = platform::registry::mouseDriveTestKey();
        QCOMPARE(key, QString("Software\\Arvenna\\Arvenna\\Mouse Drive Test"));
        std::thread writer([&key] { platform::registry::setValue(key, "MouseVer101", "v1.06"); });
        writer.join();
        QCOMPARE(platform::registry::value(key, "MouseVer101").toString(), QString("v1.06"));
        platform::registry::remove(key, "MouseVer101");
        QVERIFY(!platform::registry::contains(key, "MouseVer101"));
        QVERIFY(platform::registry::value(key, "MouseVer101").toString().isEmpty());
    }

    void deviceTotalIsBounded_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("total");
        // Counts above 64 clamp to 64, and negative or non-numeric ones give 0. The largest int
        // must clamp, not wrap.
        QTest::newRow("shipped") << QByteArray("3") << 3;
        QTest::newRow("the most") << QByteArray("64") << 64;
        QTest::newRow("one more") << QByteArray("65") << 64;
        QTest::newRow("largest int") << QByteArray("2147483647") << 64;
        QTest::newRow("negative") << QByteArray("-2147483648") << 0;
        QTest::newRow("not a number") << QByteArray("many") << 0;
    }
    // A damaged model count would make the identification loop and the tile counts endless.
    void deviceTotalIsBounded()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, total);
        ConfigIni store(writeIni("[Option]\nDeviceTotal=" + value + "\n"));
        QCOMPARE(store.DeviceTotal(), total);
    }

    // A write that cannot reach the disk is reported to the caller and on stderr, never taken as done.
    void failedWritesAreReported_data()
    {
        QTest::addColumn<bool>("registry");
        QTest::addColumn<bool>("folderInPlace"); // else a full disk
        QTest::newRow("registry, folder in the file's place") << true << true;
        QTest::newRow("registry, full disk") << true << false;
        QTest::newRow("Macro.ini, folder in the file's place") << false << true;
        QTest::newRow("Macro.ini, full disk") << false << false;
    }
    void failedWritesAreReported()
    {
        QFETCH(bool, registry);
        QFETCH(bool, folderInPlace);
        QDir().mkpath(platform::userFolder());
        // The file behind the store under test: the registry's own file or Macro.ini.
        const QString file = registry ? platform::registry::path() : MacroIni::Instance()->FilePath();
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Each row starts without the file. In folder rows a directory then takes its path, so
        // opening it for writing fails.
        QFile::remove(file);
        if (folderInPlace)
            QVERIFY(QDir().mkpath(file));
        // The row also fails if no warning with this text is printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written")));
        bool written = true;
        {
            // RLIM_INFINITY puts no limit on folder rows, so only the directory blocks the write.
            // A limit of 0 lets the file grow by no byte.
            FileSizeLimit full(folderInPlace ? RLIM_INFINITY : 0);
            if (!folderInPlace)
                QVERIFY(full.active());
            written = registry ? platform::registry::setValue(platform::registry::productKey(), "Probe", "1")
                               : MacroIni::Instance()->SetValue("Probe", "Probe", "1");
        }
        QVERIFY(!written);
        // The directory is removed so the write below can create the file in its place.
        if (folderInPlace)
            QVERIFY(QDir(file).removeRecursively());
        // With room again the same write succeeds.
        QVERIFY(registry ? platform::registry::setValue(platform::registry::productKey(), "Probe", "2")
                         : MacroIni::Instance()->SetValue("Probe", "Probe", "2"));
    }

    // This binary runs as a child that writes one value and exits. The parent then finds the
    // value, so the write reached the disk before the child ended.
    void registryValueSurvivesExitRightAfterTheWrite()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--write-registry-and-exit"});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(platform::registry::value(platform::registry::mouseDriveTestKey(), "UpdateFailInfo").toString(),
                 QString("211,8,10,3"));
    }
};

int main(int argc, char** argv)
{
    // Child mode runs before any application object exists and exits without running a test, so
    // nothing later in the process is there to save the value.
    if (argc > 1 && qstrcmp(argv[1], "--write-registry-and-exit") == 0) {
        platform::registry::setValue(platform::registry::mouseDriveTestKey(), "UpdateFailInfo", "211,8,10,3");
        exit(0);
    }
    // Without the flag, the tests run as usual.
    QCoreApplication app(argc, argv);
    TestStores test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stores.moc"
