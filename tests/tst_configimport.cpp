#include "app/ConfigIni.h"
#include "app/LanguageTables.h"
#include "app/StartUp.h"
#include "app/state/ButtonPageState.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/sensor/Sensor.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/ConfigFileBytes.h"
#include "support/CoreSession.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/HubRecorder.h"
#include "support/ModalDriver.h"
#include "support/PageHost.h"
#include "support/SimBus.h"
#include "support/Texts.h"
#include "widgets/UpDataParam.h"

#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Import of an exported configuration into a connected simulated mouse, through the wait dialog.
class TestConfigImport : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void refusedFileShowsWhy();
    void accepted();
    void importFromButtonPage();
    void offlineAtApplyChangesNothing();
    void oversizedFileIsRefused();
    void failedExportIsShown();

  private:
    // Runs an import wait dialog on `path` as the button page does; `failText` receives the text of the
    // failure message when one is shown (it is closed with its OK button).
    void runImport(const QString& path, QString* failText);
    // A changed copy of the mouse's configuration, still valid for its model.
    FlashDataMap editedImage() const;
    QStringList sensorShows() const;

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<PageHost> m_host;
    Buttoninterface* m_buttons = nullptr;
    Sensor* m_sensor = nullptr;
    QString m_mouse;
    QTemporaryDir m_dir;
};

void TestConfigImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    CreateUserFolders(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    m_bus.reset(new SimBus);
    // Model 1 (sensor "3395", at most 8 DPI levels) behind an 8K receiver.
    m_mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);
    m_host.reset(new PageHost);
    m_buttons = new Buttoninterface(m_host.get());
    m_sensor = new Sensor(m_host.get());
    m_host->show();
    PostMsg::GetInstance()->PostSigAllLanguage(0);
    QVERIFY(WorkerInstance);
    QVERIFY(coretest::connectDevice(m_mouse));
    QVERIFY(ImageHoldsCurrentDevice);
}

void TestConfigImport::cleanupTestCase()
{
    coretest::endConnection();
    m_host.reset();
    m_bus.reset();
}

void TestConfigImport::init()
{
    hidusb::sim::resetStats();
    ImportResult = 0;
}

// What the sensor page shows of a configuration: the level texts and their visibility, the count, the
// checked level and the checked report-rate button.
QStringList TestConfigImport::sensorShows() const
{
    QStringList shown;
    for (const char* name : {"BlueButton", "BrightRedButton", "RedButton", "YellowButton", "GreenButton",
                             "PurpleButton", "LightBlueButton", "LightYellowButton"}) {
        auto* level = m_sensor->findChild<QToolButton*>(QLatin1String(name));
        shown << level->text() + (level->isVisibleTo(m_sensor) ? QStringLiteral(" shown") : QStringLiteral(" hidden")) +
                     (level->isChecked() ? QStringLiteral(" current") : QString());
    }
    shown << m_sensor->findChild<QComboBox*>(QStringLiteral("ChooseEvent"))->currentText();
    for (QToolButton* rate : m_sensor->findChild<QWidget*>(QStringLiteral("frameRate"))->findChildren<QToolButton*>()) {
        if (rate->isChecked())
            shown << rate->objectName();
    }
    return shown;
}

FlashDataMap TestConfigImport::editedImage() const
{
    FlashDataMap image = coretest::currentImage();
    image.dpiLevelCount = 4;
    image.currentDpiLevel = 2;
    image.dpiLevels[1].red = 12;
    image.buttons[2] = {2, 3, 0};
    image.debounceTime = 6;
    return image;
}

void TestConfigImport::runImport(const QString& path, QString* failText)
{
    ModalDriver driver;
    // The dialog lives for its close delay and the import's settle time (5 s): allow twice that and more.
    driver.setCloseTimeout(30000);
    driver.whenModal([&](QWidget* dialog) {
        // The wait dialog first: it shows the import text and closes itself.
        QCOMPARE(ModalDriver::textOf(dialog, QStringLiteral("label")), UpDataParamTexts.at(0).at(1));
    });
    if (failText) {
        driver.whenModal(
            [&](QWidget* dialog) {
                *failText = ModalDriver::textOf(dialog, QStringLiteral("label"));
                ModalDriver::click(dialog, QStringLiteral("NewHong"));
            },
            10000);
    }
    WaitTextIndex = 1;
    {
        UpDataParam wait(nullptr);
        wait.StartCloseTimer();
        wait.ImportMode = true;
        wait.ImportFilePath = path;
        wait.exec();
        QVERIFY(!wait.ImportMode);
    }
    WaitTextIndex = 0;
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
}

// A refused file leaves everything as it was, and the message says why.
void TestConfigImport::refusedFileShowsWhy()
{
    FlashDataMap image = coretest::currentImage();
    image.dpiLevelCount = 4;
    const QByteArray file =
        configbytes::blocks(configbytes::padded("Brisq"), configbytes::padded("3950"), coretest::bytesOf(image));
    const QString path = m_dir.filePath(QStringLiteral("refused.bin"));
    QVERIFY(testfiles::write(path, file));
    const QByteArray before = coretest::bytesOf(coretest::currentImage());
    const QStringList shown = sensorShows();
    QSignalSpy pages(PostMsg::GetInstance(), SIGNAL(SigUpDataButtonUIC(FlashDataMap)));

    QString failText;
    runImport(path, &failText);

    QCOMPARE(ImportResult, 2);
    QCOMPARE(failText, InportFailTexts.at(0).at(1));
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), before);
    QCOMPARE(sensorShows(), shown);
    QCOMPARE(pages.count(), 0);
    QCOMPARE(SimBus::sentImageCount(), 0);
    QCOMPARE(SimBus::calls("ProtocolDataUpdate"), 0);
}

void TestConfigImport::accepted()
{
    const FlashDataMap image = editedImage();
    const QString path = m_dir.filePath(QStringLiteral("accepted.bin"));
    // The tag block may carry anything after its zero byte.
    QByteArray tag = configbytes::padded("Brisq");
    tag[8] = 'x';
    QVERIFY(testfiles::write(path, configbytes::blocks(tag, configbytes::padded("3395"), coretest::bytesOf(image))));

    runImport(path, nullptr);

    QCOMPARE(ImportResult, 0);
    QCOMPARE(SimBus::sentImageCount(), 1);
    QCOMPARE(coretest::bytesOf(SimBus::lastSentImage()), coretest::bytesOf(image));
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), coretest::bytesOf(image));
    // Four levels, the third current, at the mouse's own DPI values and rate.
    const QStringList shown = sensorShows();
    QCOMPARE(shown.mid(0, 5),
             (QStringList{"400 shown", "800 shown", "1600 shown current", "3200 shown", "6400 hidden"}));
    QCOMPARE(shown.at(8), QStringLiteral("4"));
    QCOMPARE(shown.at(9), QStringLiteral("Button1000HZ"));
    QCOMPARE(m_buttons->buttonCategories.value(2), 2);
    QCOMPARE(m_buttons->buttonValues.value(2), 3);
    QCOMPARE(m_buttons->SelectorOf(2)->text(), QStringLiteral("DPI-"));
    // The mouse holds it now.
    QCOMPARE(SimBus::image(m_mouse).dpiLevelCount, uint8_t(4));
    QCOMPARE(SimBus::image(m_mouse).buttons[2].value, uint8_t(3));
}

void TestConfigImport::importFromButtonPage()
{
    FlashDataMap image = editedImage();
    image.dpiLevelCount = 6;
    image.buttons[2] = {1, 4, 0};
    const QString path = m_dir.filePath(QStringLiteral("page.bin"));
    QVERIFY(ExportButtonFile(path, image));

    ModalDriver driver;
    // The wait dialog stays up for its close delay and then the import's settle time: about 5 s.
    driver.setCloseTimeout(30000);
    QString startFolder;
    driver.whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        startFolder = files->directory().absolutePath();
        QVERIFY(ImportOrResetRunning);
        // Typed into the name field, as a user would; the dialog takes it on accept.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QMetaObject::invokeMethod(files, "accept");
    });
    driver.whenModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("UpDataParam"));
        QCOMPARE(ModalDriver::textOf(dialog, QStringLiteral("label")), UpDataParamTexts.at(0).at(1));
    });
    QMetaObject::invokeMethod(m_buttons, "on_ImportData_clicked");
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));

    QCOMPARE(startFolder, QDir::homePath());
    QCOMPARE(SimBus::sentImageCount(), 1);
    QCOMPARE(coretest::bytesOf(SimBus::lastSentImage()), coretest::bytesOf(image));
    QCOMPARE(m_buttons->buttonValues.value(2), 4);
    QCOMPARE(m_buttons->SelectorOf(2)->text(), ButtoninterfaceTexts.at(0).at(6));
    QVERIFY(!ImportOrResetRunning);
    QCOMPARE(WaitTextIndex, 0);
}

void TestConfigImport::offlineAtApplyChangesNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("offline.bin"));
    QVERIFY(ExportButtonFile(path, editedImage()));
    const QByteArray before = coretest::bytesOf(coretest::currentImage());
    QSignalSpy offline(PostMsg::GetInstance(), SIGNAL(SigMouseOffLineo(int)));

    // The mouse goes to sleep while the file is being chosen.
    QVERIFY(hidusb::sim::setOnline(m_mouse, false));
    runImport(path, nullptr);
    hidusb::sim::setOnline(m_mouse, true);

    QCOMPARE(ImportResult, 0);
    QCOMPARE(offline.count(), 1);
    QCOMPARE(offline.at(0).at(0).toInt(), 0);
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), before);
    QCOMPARE(SimBus::sentImageCount(), 0);
}

// A file larger than any export is refused from its size, even when it starts as a valid export; nothing
// reaches the mouse.
void TestConfigImport::oversizedFileIsRefused()
{
    const QString path = m_dir.filePath(QStringLiteral("oversized.bin"));
    QVERIFY(testfiles::write(path, configbytes::blocks(configbytes::padded("Brisq"), configbytes::padded("3395"),
                                                       coretest::bytesOf(editedImage()))));
    {
        QFile file(path);
        QVERIFY(file.resize(qint64(64) * 1024 * 1024)); // sparse: no disk space taken
    }
    const QByteArray before = coretest::bytesOf(coretest::currentImage());
    QString failText;
    runImport(path, &failText);

    QCOMPARE(ImportResult, 1);
    QCOMPARE(failText, InportFailTexts.at(0).at(0));
    QCOMPARE(coretest::bytesOf(coretest::currentImage()), before);
    QCOMPARE(SimBus::sentImageCount(), 0);
    QFile::remove(path);
}

// An export onto a full disk keeps the file it would replace and tells the user so.
void TestConfigImport::failedExportIsShown()
{
    const QString path = m_dir.filePath(QStringLiteral("kept.bin"));
    const QByteArray before = configbytes::blocks(configbytes::padded("Brisq"), configbytes::padded("3395"),
                                                  coretest::bytesOf(editedImage()));
    QVERIFY(testfiles::write(path, before));

    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(path);
        QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
    // The file dialog asks before it replaces the file.
    driver.whenModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        QVERIFY(box->button(QMessageBox::Yes));
        box->button(QMessageBox::Yes)->click();
    });
    QString shown;
    driver.whenModal([&](QWidget* dialog) {
        shown = ModalDriver::textOf(dialog, QStringLiteral("label"));
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    {
        FileSizeLimit full(1000);
        QVERIFY(full.active());
        QMetaObject::invokeMethod(m_buttons, "on_OutputData_clicked");
    }
    QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));

    QCOMPARE(shown, InportFailTexts.at(0).at(2));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept.bin*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.bin")});
}

QTEST_MAIN(TestConfigImport)
#include "tst_configimport.moc"
