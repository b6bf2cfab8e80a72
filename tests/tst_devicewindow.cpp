#include "../tools/picturegen/PictureArt.h"
#include "app/LanguageTables.h"
#include "app/MacroFile.h"
#include "app/Product.h"
#include "app/QtTranslations.h"
#include "app/StartUp.h"
#include "app/state/MacroRecordingState.h"
#include "app/state/SettingsPageState.h"
#include "device/DeviceImage.h"
#include "device/ImageSetters.h"
#include "device/PostMsg.h"
#include "device/Worker.h"
#include "pages/button/Buttoninterface.h"
#include "pages/macro/Macro.h"
#include "pages/sensor/Sensor.h"
#include "pages/sensor/SensorDPI.h"
#include "pages/settings/FormSetting.h"
#include "platform/UserFolder.h"
#include "platform/hidusb/HIDUsb.h"
#include "support/CoreSession.h"
#include "support/FileBytes.h"
#include "support/ModalDriver.h"
#include "support/SimBus.h"
#include "support/SkinCheck.h"
#include "support/Texts.h"
#include "widgets/UpDataParam.h"
#include "windows/Dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The text as painted: a mnemonic's '&' is not drawn ("&&" draws one).
QString drawnText(const QString& text, bool mnemonic)
{
    if (!mnemonic)
        return text;
    QString drawn = text;
    drawn.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return drawn.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The texts of the shown labels and buttons of `root`'s window that do not fit their room, one line each;
// *checked counts the texts looked at.
QStringList clippedTexts(QWidget* root, int* checked)
{
    QStringList clipped;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->isHidden())
            continue;
        // Qt's own dialogs that a page keeps as children (the DPI colour picker) lay out their texts
        // when they are shown; they are not this window's labels.
        if (label->window() != root->window())
            continue;
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        const QString text = drawnText(label->text(), label->buddy());
        bool fits = false;
        if (label->wordWrap()) {
            const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10000),
                                                      int(label->alignment()) | Qt::TextWordWrap, text);
            fits = needed.height() <= room.height() && needed.width() <= room.width();
        } else {
            // A centred one-line label is clipped only when its ink leaves the room (the button page's
            // row numbers sit in discs smaller than their font's line).
            const int height =
                (label->alignment() & Qt::AlignVCenter) ? metrics.tightBoundingRect(text).height() : metrics.height();
            fits = metrics.horizontalAdvance(text) <= room.width() && height <= room.height() + 2;
        }
        if (!fits)
            clipped.append(label->objectName() + QLatin1String(": ") + label->text());
        ++*checked;
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || button->isHidden() || button->inherits("QCheckBox") ||
            button->window() != root->window())
            continue;
        const QFontMetrics metrics(button->font());
        if (metrics.horizontalAdvance(drawnText(button->text(), true)) + 8 > button->width())
            clipped.append(button->objectName() + QLatin1String(": ") + button->text());
        ++*checked;
    }
    return clipped;
}

// The pixels of a painted widget lighter than any part of the skin: Qt's own light scroll bar.
int lightPixels(QWidget* widget)
{
    const QImage painted = widget->grab().toImage();
    int light = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x)
            light += painted.pixelColor(x, y).lightness() > 160 ? 1 : 0;
    }
    return light;
}

// Counts, per widget, the times Qt polishes it: its first polish, and each polish again that a sheet set
// around it once it is polished brings (each of those ends in a style-change event).
class PolishCounter : public QObject
{
  public:
    int count(const QObject* widget) const { return m_counts.value(widget); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish ||
            (event->type() == QEvent::StyleChange && watched->isWidgetType() &&
             static_cast<QWidget*>(watched)->testAttribute(Qt::WA_WState_Polished))) {
            // A widget made and gone while the window is built leaves its address to the next one.
            if (!m_counts.contains(watched))
                connect(watched, &QObject::destroyed, this, [this](QObject* gone) { m_counts.remove(gone); });
            ++m_counts[watched];
        }
        return false;
    }

  private:
    QHash<const QObject*, int> m_counts;
};

const QStringList LanguageNames = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};

// The texts of the shown buttons and labels of one of Qt's own dialogs that are still Qt's English: a text
// with a Latin letter once its mnemonic is taken away.
QStringList untranslatedTexts(QWidget* dialog)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList english;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        if (!widget->isVisible())
            continue;
        // The colour dialog's "HTML" names a notation, not a word.
        if (QString(text).remove(mnemonic).remove(QLatin1String("HTML")).contains(latin))
            english.append(widget->objectName() + QLatin1String(": ") + text);
    }
    return english;
}

} // namespace

// The per-device window with its four pages, connected to a simulated 8K receiver and its mouse.
class TestDeviceWindow : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowFlags();
    void battery_data();
    void battery();
    void pageButtons_data();
    void pageButtons();
    void returnToDeviceListShowsButtonPage();
    void recordingLocksPageButtons();
    void minimiseWritesNothing();
    void closeWritesCache();
    void backArrowEndsConnection();
    void pictures_data();
    void pictures();
    void labelsFit_data();
    void labelsFit();
    void screenshots();
    void backgroundLooksAsDrawn();
    void secondLevelListsLookLikeTheirSiblings_data();
    void secondLevelListsLookLikeTheirSiblings();
    void buttonPageDialogs_data();
    void buttonPageDialogs();
    void macroListMenus_data();
    void macroListMenus();
    void macroListMenusLeaveNothing();
    void dpiColourDialog_data();
    void dpiColourDialog();
    void fileDialogs_data();
    void fileDialogs();
    void macroPageListsScrollSkinned_data();
    void macroPageListsScrollSkinned();
    void optionListsPolishedWhenOpened();

  private:
    template <typename T> T* child(const char* name) const { return m_window->findChild<T*>(QLatin1String(name)); }
    QString cachePath() const { return DeviceCachePath(DeviceCacheFileName(hidusb::ids::Cid, hidusb::ids::MidModel1)); }
    void setLanguage(int language);
    // Selects the right button on the button page and opens the list of the category entry; its page.
    QWidget* openButtonList(const char* entry);
    // Right-clicks the macro list on its first macro, or below its last row, as a user does; the menu.
    QMenu* openMacroMenu(bool onMacro);
    // A macro in the macro list, made through the name dialog, and taking it away again.
    bool addMacro(const QString& name);
    bool deleteMacro(const QString& name);

    std::unique_ptr<SimBus> m_bus;
    std::unique_ptr<Dialog> m_window;
    QString m_mouse;
};

void TestDeviceWindow::initTestCase()
{
    CreateUserFolders(platform::userFolder());
    EnsureMacroIni(platform::userFolder());
    QVERIFY(texts::loadLanguages());
    m_bus.reset(new SimBus);
    m_mouse = m_bus->plugReceiver(hidusb::ids::MidModel1);

    m_window.reset(new Dialog(nullptr));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(WorkerInstance);

    // Before any battery report: a full grey bar, "100%" and no charging mark.
    auto* bar = child<QProgressBar>("progressBar");
    QCOMPARE(bar->value(), 100);
    QVERIFY(bar->styleSheet().contains(QLatin1String("191, 191, 191")));
    QCOMPARE(child<QLabel>("label_2")->text(), QStringLiteral("100%"));
    QVERIFY(!child<QLabel>("label")->isVisible());
    QVERIFY(child<QToolButton>("ButtonMain")->isChecked());
    QCOMPARE(child<QStackedWidget>("stackedWidgetDialog")->currentWidget(), m_window->ButtonPage());

    // The tile click: the worker announces the connection and the window covers it with its wait dialog.
    QSignalSpy waited(m_window->WaitDialog(), SIGNAL(finished(int)));
    coretest::chooseDevice(m_mouse);
    QTRY_VERIFY_WITH_TIMEOUT(waited.count() == 1, 20000);
    QVERIFY(ImageHoldsCurrentDevice);
}

void TestDeviceWindow::cleanupTestCase()
{
    coretest::endConnection();
    m_window.reset();
    m_bus.reset();
}

// It lives inside the top-level window's stack: frameless, with the system menu and minimise hints, and
// never a window of its own type.
void TestDeviceWindow::windowFlags()
{
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::BypassWindowManagerHint));
    QVERIFY(m_window->windowType() != Qt::Dialog);
    QCOMPARE(m_window->size(), QSize(1020, 700));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
}

void TestDeviceWindow::battery_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<QString>("chunk");

    QTest::newRow("15 is low") << 15 << false << QStringLiteral("rgb(152, 43, 34)");
    QTest::newRow("16 is not") << 16 << false << QStringLiteral("rgb(0, 255, 153)");
    QTest::newRow("charging at 3") << 3 << true << QStringLiteral("rgb(152, 43, 34)");
    QTest::newRow("full") << 100 << false << QStringLiteral("rgb(0, 255, 153)");
}

void TestDeviceWindow::battery()
{
    QFETCH(int, level);
    QFETCH(bool, charging);
    QFETCH(QString, chunk);

    // The mouse reports its new level itself; Config.ini asks for the value with a percent sign.
    QVERIFY(hidusb::sim::setBattery(m_mouse, level, charging));
    auto* text = child<QLabel>("label_2");
    QTRY_COMPARE_WITH_TIMEOUT(text->text(), QString::number(level) + QLatin1Char('%'), 10000);
    auto* bar = child<QProgressBar>("progressBar");
    QCOMPARE(bar->value(), level);
    QVERIFY2(bar->styleSheet().contains(chunk), qPrintable(bar->styleSheet()));
    QCOMPARE(child<QLabel>("label")->isVisible(), charging);
}

void TestDeviceWindow::pageButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("page");

    QTest::newRow("sensor") << QStringLiteral("SensorButton") << 1 << QStringLiteral("Sensor");
    QTest::newRow("macro") << QStringLiteral("MacroButton") << 2 << QStringLiteral("Macro");
    QTest::newRow("settings") << QStringLiteral("FormSetting") << 3 << QStringLiteral("FormSetting");
    QTest::newRow("buttons") << QStringLiteral("ButtonMain") << 0 << QStringLiteral("Buttoninterface");
}

void TestDeviceWindow::pageButtons()
{
    QFETCH(QString, button);
    QFETCH(int, index);
    QFETCH(QString, page);

    QSignalSpy macroButtons(PostMsg::GetInstance(), SIGNAL(SigAddMacroButton()));
    auto* pageButton = m_window->findChild<QToolButton*>(button);
    QVERIFY(pageButton);
    QTest::mouseClick(pageButton, Qt::LeftButton);

    auto* stack = child<QStackedWidget>("stackedWidgetDialog");
    QCOMPARE(stack->currentIndex(), index);
    QCOMPARE(QString::fromLatin1(stack->currentWidget()->metaObject()->className()), page);
    QVERIFY(pageButton->isChecked());
    int checked = 0;
    for (const char* name : {"ButtonMain", "SensorButton", "MacroButton", "FormSetting", "LightsButton"})
        checked += child<QToolButton>(name)->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    // Only the button page's own button asks it to rebuild its macro buttons.
    QCOMPARE(macroButtons.count(), button == QLatin1String("ButtonMain") ? 1 : 0);
}

void TestDeviceWindow::returnToDeviceListShowsButtonPage()
{
    QTest::mouseClick(child<QToolButton>("MacroButton"), Qt::LeftButton);
    PostMsg::GetInstance()->PostSigSecondPageChange();
    QCOMPARE(child<QStackedWidget>("stackedWidgetDialog")->currentWidget(), m_window->ButtonPage());
    QVERIFY(child<QToolButton>("ButtonMain")->isChecked());
}

void TestDeviceWindow::recordingLocksPageButtons()
{
    const QStringList pageButtons = {QStringLiteral("ButtonMain"), QStringLiteral("SensorButton"),
                                     QStringLiteral("MacroButton"), QStringLiteral("FormSetting"),
                                     QStringLiteral("LightsButton")};
    QTest::mouseClick(child<QToolButton>("MacroButton"), Qt::LeftButton);
    auto* start = m_window->MacroPage()->findChild<QAbstractButton*>(QStringLiteral("StartRecord"));
    auto* stop = m_window->MacroPage()->findChild<QAbstractButton*>(QStringLiteral("StopRecord"));
    // A recording needs a macro to record into.
    auto* macros = m_window->MacroPage()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    if (macros->count() == 0)
        macros->addItem(QStringLiteral("Recorded"));
    macros->setCurrentRow(0);
    QSignalSpy record(PostMsg::GetInstance(), SIGNAL(SigStartRecord(int)));

    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(record.count(), 1);
    QCOMPARE(record.at(0).at(0).toInt(), 0);
    QVERIFY(MacroRecording);
    for (const QString& name : pageButtons)
        QVERIFY2(!m_window->findChild<QToolButton*>(name)->isEnabled(), qPrintable(name));
    for (const char* name : {"UpArrow", "MinButton", "CloseButton"})
        QVERIFY2(child<QToolButton>(name)->isEnabled(), name);

    // Any other value leaves the lock as it is.
    m_window->SlotStartRecord(2);
    QVERIFY(!child<QToolButton>("SensorButton")->isEnabled());

    QTest::mouseClick(stop, Qt::LeftButton);
    QCOMPARE(record.count(), 2);
    QCOMPARE(record.at(1).at(0).toInt(), 1);
    QVERIFY(!MacroRecording);
    for (const QString& name : pageButtons)
        QVERIFY2(m_window->findChild<QToolButton*>(name)->isEnabled(), qPrintable(name));
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
}

void TestDeviceWindow::minimiseWritesNothing()
{
    QFile::remove(cachePath());
    QSignalSpy size(PostMsg::GetInstance(), SIGNAL(SigChangeSize(int)));
    hidusb::sim::resetStats();
    QTest::mouseClick(child<QToolButton>("MinButton"), Qt::LeftButton);
    QCOMPARE(size.count(), 1);
    QCOMPARE(size.at(0).at(0).toInt(), 0);
    QVERIFY(!QFile::exists(cachePath()));
    QCOMPARE(SimBus::calls("UsbServer_Exit"), 0);
}

void TestDeviceWindow::closeWritesCache()
{
    QFile::remove(cachePath());
    QSignalSpy size(PostMsg::GetInstance(), SIGNAL(SigChangeSize(int)));
    QTest::mouseClick(child<QToolButton>("CloseButton"), Qt::LeftButton);
    QCOMPARE(size.count(), 1);
    QCOMPARE(size.at(0).at(0).toInt(), 1);

    QFile file(cachePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), 10432);
    QCOMPARE(bytes.left(4), QByteArray::fromHex("000028BC"));
    QCOMPARE(bytes.mid(4), coretest::bytesOf(coretest::currentImage()));
    // The image in the cache is the one the mouse holds.
    QCOMPARE(bytes.mid(4), coretest::bytesOf(SimBus::image(m_mouse)));
}

void TestDeviceWindow::backArrowEndsConnection()
{
    QTest::mouseClick(child<QToolButton>("SensorButton"), Qt::LeftButton);
    QFile::remove(cachePath());
    QVERIFY(hidusb::sim::pcDriverPresent(m_mouse));
    hidusb::sim::resetStats();
    QSignalSpy main(PostMsg::GetInstance(), SIGNAL(SigChangeMainDialog(int)));
    QSignalSpy macroPage(PostMsg::GetInstance(), SIGNAL(SigSetMacroPage()));
    QStringList order;
    QMetaObject::Connection a = connect(PostMsg::GetInstance(), &PostMsg::SigChangeMainDialog, this,
                                        [&](int) { order << QStringLiteral("main"); });
    QMetaObject::Connection b =
        connect(PostMsg::GetInstance(), &PostMsg::SigSetMacroPage, this, [&] { order << QStringLiteral("macro"); });

    QTest::mouseClick(child<QToolButton>("UpArrow"), Qt::LeftButton);
    disconnect(a);
    disconnect(b);

    QVERIFY(!hidusb::sim::pcDriverPresent(m_mouse));
    const QStringList log = SimBus::callLog();
    const int status = log.indexOf(QStringLiteral("UsbServer_SetPCDriverStatus"));
    const int exit = log.indexOf(QStringLiteral("UsbServer_Exit"));
    QVERIFY2(status >= 0 && exit > status, qPrintable(log.join(QLatin1Char(' '))));
    QFile cache(cachePath());
    QVERIFY(cache.open(QIODevice::ReadOnly));
    const QByteArray bytes = cache.readAll();
    QCOMPARE(bytes.size(), 10432);
    QCOMPARE(bytes.mid(4), coretest::bytesOf(SimBus::image(m_mouse)));
    QCOMPARE(main.count(), 1);
    QCOMPARE(main.at(0).at(0).toInt(), 0);
    QCOMPARE(macroPage.count(), 1);
    QCOMPARE(order, QStringList({QStringLiteral("main"), QStringLiteral("macro")}));
    // The page stays until the top-level window sends the window back to the button page.
    QVERIFY(child<QToolButton>("ButtonMain")->isChecked());
}

void TestDeviceWindow::pictures_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("per-device window") << QStringLiteral("Dialog");
    QTest::newRow("wait dialog") << QStringLiteral("UpDataParam");
}

void TestDeviceWindow::pictures()
{
    QFETCH(QString, window);
    QWidget* root = window == QLatin1String("Dialog") ? static_cast<QWidget*>(m_window.get())
                                                      : static_cast<QWidget*>(m_window->WaitDialog());
    int named = 0;
    const QStringList problems = skincheck::pictureProblems(root, &named);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(named > 0);
}

void TestDeviceWindow::setLanguage(int language)
{
    CurrentLanguage = language;
    // What the main window does on the language signal: Qt's own dialogs follow the choice.
    UseQtTranslations(language);
    PostMsg::GetInstance()->PostSigLanguageSameB(language);
    PostMsg::GetInstance()->PostSigAllLanguage(language);
}

void TestDeviceWindow::labelsFit_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Simplified Chinese") << 1;
    QTest::newRow("Traditional Chinese") << 2;
}

void TestDeviceWindow::labelsFit()
{
    QFETCH(int, language);
    setLanguage(language);
    // The button page's import makes its own wait dialog with the import text.
    WaitTextIndex = 1;
    UpDataParam importWait(nullptr);
    WaitTextIndex = 0;
    importWait.show();
    QCOMPARE(importWait.findChild<QLabel*>(QStringLiteral("label"))->text(), UpDataParamTexts.at(language).at(1));
    int checked = 0;
    for (QWidget* root : {static_cast<QWidget*>(m_window.get()), static_cast<QWidget*>(m_window->WaitDialog()),
                          static_cast<QWidget*>(&importWait)}) {
        const QStringList clipped = clippedTexts(root, &checked);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }
    QVERIFY(checked >= 8);
    // The wait dialog and the settings page's kept text follow the language.
    QCOMPARE(m_window->WaitDialog()->findChild<QLabel*>(QStringLiteral("label"))->text(),
             UpDataParamTexts.at(language).at(0));
    QCOMPARE(WiredModeText, FormSettingTexts.at(language).at(14));
    setLanguage(0);
}

void TestDeviceWindow::screenshots()
{
    const QString folder = skincheck::screenshotFolder();
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (int language = 0; language < 3; ++language) {
        setLanguage(language);
        for (const char* page : {"ButtonMain", "FormSetting"}) {
            QTest::mouseClick(child<QToolButton>(page), Qt::LeftButton);
            const QString file =
                QStringLiteral("%1/devicewindow_%2_%3.png").arg(folder, names.at(language), QLatin1String(page));
            QVERIFY2(m_window->grab().save(file), qPrintable(file));
        }
        const QString wait = QStringLiteral("%1/waitdialog_%2.png").arg(folder, names.at(language));
        QVERIFY(m_window->WaitDialog()->grab().save(wait));
    }
    setLanguage(0);
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
}

// The window's background is stored small and stretched by the skin: painted, it is the generator's
// full-size drawing, to within a few levels of the header's accent line.
void TestDeviceWindow::backgroundLooksAsDrawn()
{
    const picturegen::PictureSpec* spec = nullptr;
    for (const picturegen::PictureSpec& candidate : picturegen::Pictures) {
        if (QLatin1String(candidate.folder) == QLatin1String("Dialog") &&
            QLatin1String(candidate.name) == QLatin1String("BackGround.png"))
            spec = &candidate;
    }
    QVERIFY(spec);
    QVERIFY(picturegen::stretchedPicture(*spec));
    QVERIFY(picturegen::storedWidth(*spec) * picturegen::storedHeight(*spec) * 8 < spec->width * spec->height);

    auto* frame = child<QFrame>("frame_2");
    QVERIFY(frame);
    QImage painted(frame->size(), QImage::Format_RGB32);
    painted.fill(Qt::black);
    frame->render(&painted, QPoint(), QRegion(), QWidget::RenderFlags()); // the frame alone
    const int largest = skincheck::largestDifference(picturegen::drawPicture(*spec), painted);
    QVERIFY2(largest >= 0 && largest <= 4, qPrintable(QStringLiteral("largest difference %1").arg(largest)));
}

QWidget* TestDeviceWindow::openButtonList(const char* entry)
{
    Buttoninterface* page = m_window->ButtonPage();
    QTest::mouseClick(page->SelectorOf(1), Qt::LeftButton);
    auto* button = page->findChild<QToolButton*>(QLatin1String(entry));
    if (!button || !button->isVisible())
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    return page->findChild<QStackedWidget*>(QStringLiteral("stackedWidget_2"))->currentWidget();
}

void TestDeviceWindow::secondLevelListsLookLikeTheirSiblings_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("scrolls"); // holds, or is filled with, more options than it shows
    QTest::newRow("media keys") << "DPI_12"
                                << "page_3" << true;
    QTest::newRow("macros") << "DPI_10"
                            << "page_5" << true;
    QTest::newRow("scroll left/right") << "DPI_11"
                                       << "page_4" << false;
    QTest::newRow("DPI switch") << "DPI_7"
                                << "page_7" << false;
    QTest::newRow("DPI lock") << "DPI_4"
                              << "page_8" << true;
    QTest::newRow("scroll up/down") << "DPI_13"
                                    << "page_10" << false;
}

// Each option list of the button page's second level, opened as a user opens it, shows framed buttons with
// the skin's text colour and the skin's dark scroll bar, as the media-key list does, and no clipped text,
// in each language.
void TestDeviceWindow::secondLevelListsLookLikeTheirSiblings()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    QFETCH(bool, scrolls);
    // Macros enough for their list to scroll.
    QStringList macros;
    for (int i = 1; i <= 12; ++i) {
        macros << MacroFolder() + QStringLiteral("/Rapid fire %1.ini").arg(i);
        QVERIFY(testfiles::write(macros.last(), "1\n"));
    }
    PostMsg::GetInstance()->PostSigAddMacroButton();
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (int language = 0; language < 3; ++language) {
        setLanguage(language);
        // The media-key list as the reference: its first option and its scroll bar, as painted.
        QWidget* reference = openButtonList("DPI_12");
        QVERIFY(reference);
        auto* player = reference->findChild<QToolButton*>(QStringLiteral("Player"));
        QScrollBar* referenceBar = reference->findChild<QScrollArea*>()->verticalScrollBar();
        const QImage referenceButton = player->grab().toImage();
        const QImage referenceGroove = referenceBar->grab().toImage();
        QVERIFY(referenceBar->isVisible());

        QWidget* list = openButtonList(qPrintable(entry));
        QVERIFY(list);
        QCOMPARE(list->objectName(), page);
        const QString shot =
            QStringLiteral("%1/buttonlist_%2_%3.png").arg(skincheck::screenshotFolder(), names.at(language), entry);
        QVERIFY(m_window->grab().save(shot));

        auto* area = list->findChild<QScrollArea*>();
        QVERIFY(area && area->widget());
        QScrollBar* bar = area->verticalScrollBar();
        QVERIFY(bar->isVisible());
        if (scrolls)
            QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->width(), referenceBar->width());
        // The bottom of the groove, beside where an arrow would be drawn.
        const QImage groove = bar->grab().toImage();
        QCOMPARE(groove.pixelColor(1, groove.height() - 3),
                 referenceGroove.pixelColor(1, referenceGroove.height() - 3));
        int options = 0;
        for (QToolButton* option : area->widget()->findChildren<QToolButton*>()) {
            if (!option->isVisibleTo(area->widget()))
                continue;
            ++options;
            const QString name = option->objectName() + QLatin1Char(' ') + option->text();
            QVERIFY2(option->palette().color(QPalette::ButtonText) == player->palette().color(QPalette::ButtonText),
                     qPrintable(name));
            // The left edge of the frame the skin draws around the option.
            const QImage painted = option->grab().toImage();
            QVERIFY2(painted.pixelColor(1, painted.height() / 2) ==
                         referenceButton.pixelColor(1, referenceButton.height() / 2),
                     qPrintable(name));
            QVERIFY2(option->fontMetrics().horizontalAdvance(option->text()) + 8 <= option->width(), qPrintable(name));
        }
        QVERIFY(options > 0);
    }
    setLanguage(0);
    for (const QString& macro : macros)
        QVERIFY(QFile::remove(macro));
    PostMsg::GetInstance()->PostSigAddMacroButton();
}

void TestDeviceWindow::buttonPageDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("selector"); // the button selected first, if any
    QTest::addColumn<QString>("opener");
    QTest::newRow("the only left click") << "LeftButtonOnly"
                                         << ""
                                         << "FireKey";
    QTest::newRow("no macro yet") << "MakeMacro"
                                  << "RightKey"
                                  << "DPI_10";
    QTest::newRow("fire key") << "FireKey"
                              << "RightKey"
                              << "DPI_6";
    QTest::newRow("key combination") << "GroupKey"
                                     << "RightKey"
                                     << "DPI_8";
    QTest::newRow("factory reset") << "ContainReset"
                                   << ""
                                   << "Reset";
}

// Each dialog the button page opens, opened as a user opens it in each language: skinned with pictures
// that exist and no clipped text; the pictures are saved.
void TestDeviceWindow::buttonPageDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(QString, selector);
    QFETCH(QString, opener);
    Buttoninterface* page = m_window->ButtonPage();
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
    QVERIFY(page->macroButtons.isEmpty());
    const QStringList names = {QStringLiteral("en"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    for (int language = 0; language < 3; ++language) {
        setLanguage(language);
        ModalDriver driver;
        QString shown;
        QStringList problems;
        int checked = 0;
        driver.whenModal([&](QWidget* window) {
            shown = window->objectName();
            QVERIFY(window->grab().save(QStringLiteral("%1/buttondialog_%2_%3.png")
                                            .arg(skincheck::screenshotFolder(), names.at(language), dialog)));
            problems = clippedTexts(window, &checked) + skincheck::pictureProblems(window);
            QVERIFY(ModalDriver::click(window, QStringLiteral("CloseButton")));
        });
        if (!selector.isEmpty())
            QTest::mouseClick(page->findChild<QToolButton*>(selector), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QToolButton*>(opener), Qt::LeftButton);
        QVERIFY2(driver.done(), qPrintable(driver.failures().join(QStringLiteral("; "))));
        QCOMPARE(shown, dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(checked > 0);
    }
    setLanguage(0);
}

QMenu* TestDeviceWindow::openMacroMenu(bool onMacro)
{
    auto* list = m_window->MacroPage()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    if (!list || list->count() == 0)
        return nullptr;
    QWidget* viewport = list->viewport();
    const QPoint at = onMacro ? list->visualItemRect(list->item(0)).center() : QPoint(5, viewport->height() - 5);
    if (!onMacro && list->itemAt(at))
        return nullptr;
    QCursor::setPos(viewport->mapToGlobal(at));
    // Through the window, so that the platform turns the right button into the context-menu event.
    QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, Qt::NoModifier, viewport->mapTo(m_window.get(), at));
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 5000))
        return nullptr;
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

bool TestDeviceWindow::addMacro(const QString& name)
{
    auto* list = m_window->MacroPage()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    if (!list->findItems(name, Qt::MatchExactly).isEmpty())
        return true;
    ModalDriver driver;
    driver.whenModal([&](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit")), name);
        ModalDriver::click(dialog, QStringLiteral("NewHong"));
    });
    QTest::mouseClick(m_window->MacroPage()->findChild<QToolButton*>(QStringLiteral("NewHong")), Qt::LeftButton);
    return driver.done() && !list->findItems(name, Qt::MatchExactly).isEmpty();
}

bool TestDeviceWindow::deleteMacro(const QString& name)
{
    auto* list = m_window->MacroPage()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty())
        return true;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.first()).center());
    ModalDriver driver;
    driver.whenModal([](QWidget* dialog) { ModalDriver::click(dialog, QStringLiteral("NewHong")); });
    QTest::mouseClick(m_window->MacroPage()->findChild<QToolButton*>(QStringLiteral("DeleteHong")), Qt::LeftButton);
    return driver.done() && list->findItems(name, Qt::MatchExactly).isEmpty();
}

void TestDeviceWindow::macroListMenus_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Simplified Chinese") << 1;
    QTest::newRow("Traditional Chinese") << 2;
}

// The macro list's menus, on a macro (export, rename, delete) and below the macros (new, import), opened by
// a right-click in each language: the language's entries, whole, on the page's dark skin; the pictures
// are saved.
void TestDeviceWindow::macroListMenus()
{
    QFETCH(int, language);
    setLanguage(language);
    QTest::mouseClick(child<QToolButton>("MacroButton"), Qt::LeftButton);
    QVERIFY(addMacro(QStringLiteral("Menu")));
    for (const bool onMacro : {true, false}) {
        QMenu* menu = openMacroMenu(onMacro);
        QVERIFY(menu);
        QStringList expected;
        for (int position : onMacro ? QVector<int>{20, 21, 22} : QVector<int>{23, 24})
            expected << texts::tableText(MacroTexts, language, position);
        QStringList shown;
        for (QAction* action : menu->actions()) {
            shown << action->text();
            const QFontMetrics metrics(action->font());
            QVERIFY2(metrics.horizontalAdvance(action->text()) < menu->actionGeometry(action).width(),
                     qPrintable(action->text()));
        }
        QCOMPARE(shown, expected);
        QVERIFY(!menu->styleSheet().isEmpty());
        const QImage painted = menu->grab().toImage();
        QCOMPARE(painted.pixelColor(1, 1), QColor(36, 40, 46)); // the skin's background, inside its border
        const QString shot = QStringLiteral("%1/macromenu_%2_%3.png")
                                 .arg(skincheck::screenshotFolder(), LanguageNames.at(language),
                                      QLatin1String(onMacro ? "macro" : "list"));
        QVERIFY(painted.save(shot));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 5000);
    }
    QVERIFY(deleteMacro(QStringLiteral("Menu")));
    setLanguage(0);
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
}

// Each right-click on the macro list makes a menu and its entries; once the menu is closed, none of them
// stays behind on the page.
void TestDeviceWindow::macroListMenusLeaveNothing()
{
    QTest::mouseClick(child<QToolButton>("MacroButton"), Qt::LeftButton);
    QVERIFY(addMacro(QStringLiteral("Menus")));
    Macro* page = m_window->MacroPage();
    const int actions = page->findChildren<QAction*>().size();
    const int menus = page->findChildren<QMenu*>().size();
    for (int round = 0; round < 3; ++round) {
        for (const bool onMacro : {true, false}) {
            QMenu* menu = openMacroMenu(onMacro);
            QVERIFY(menu);
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 5000);
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(page->findChildren<QMenu*>().size(), menus, 5000);
    QCOMPARE(page->findChildren<QAction*>().size(), actions);
    QVERIFY(deleteMacro(QStringLiteral("Menus")));
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
}

void TestDeviceWindow::dpiColourDialog_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << 0 << QStringLiteral("Cancel");
    QTest::newRow("Simplified Chinese") << 1 << QString::fromUtf8("取消");
    QTest::newRow("Traditional Chinese") << 2 << QString::fromUtf8("取消");
}

// The colour dialog of the DPI levels, opened from the current level's bar in each language: Qt's texts in
// the language and none clipped; the pictures are saved.
void TestDeviceWindow::dpiColourDialog()
{
    QFETCH(int, language);
    QFETCH(QString, cancel);
    setLanguage(language);
    QTest::mouseClick(child<QToolButton>("SensorButton"), Qt::LeftButton);
    auto* levels = m_window->SensorPage()->findChild<SensorDPI*>(QStringLiteral("frameDpi"));
    QVERIFY(levels);
    QTRY_VERIFY_WITH_TIMEOUT(levels->isVisible(), 5000);
    const char* const bars[8] = {"BlueButtonA",  "BrightRedButtonA", "RedButtonA",       "YellowButtonA",
                                 "GreenButtonA", "PurpleButtonA",    "LightBlueButtonA", "LightYellowButtonA"};
    const int level = levels->CurrentLevel();
    QVERIFY(level >= 0 && level < 8);
    QTest::mouseClick(levels->findChild<QToolButton*>(QLatin1String(bars[level])), Qt::LeftButton);
    QPointer<QColorDialog> dialog = levels->findChild<QColorDialog*>();
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data(), 5000));
    const QString shot =
        QStringLiteral("%1/colourdialog_%2.png").arg(skincheck::screenshotFolder(), LanguageNames.at(language));
    const bool saved = dialog->grab().save(shot);
    int checked = 0;
    const QStringList clipped = clippedTexts(dialog, &checked);
    const QStringList english = language == 0 ? QStringList() : untranslatedTexts(dialog);
    const QString cancelShown = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
    dialog->reject();
    setLanguage(0);
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
    QVERIFY(saved);
    QCOMPARE(cancelShown, cancel);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    QVERIFY(checked >= 8);
}

void TestDeviceWindow::fileDialogs_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("opener"); // a button of the button page, or a macro menu's entry
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("accept");
    const QStringList names = {QStringLiteral("English"), QStringLiteral("Simplified Chinese"),
                               QStringLiteral("Traditional Chinese")};
    const QStringList save = {QStringLiteral("&Save"), QString::fromUtf8("保存(&S)"), QString::fromUtf8("儲存(&S)")};
    const QStringList open = {QStringLiteral("&Open"), QString::fromUtf8("打开(&O)"), QString::fromUtf8("開啟(&O)")};
    for (int language = 0; language < 3; ++language) {
        QTest::addRow("configuration export, %s", qPrintable(names.at(language)))
            << language << "OutputData" << true << save.at(language);
        QTest::addRow("configuration import, %s", qPrintable(names.at(language)))
            << language << "ImportData" << false << open.at(language);
        QTest::addRow("macro export, %s", qPrintable(names.at(language)))
            << language << "ExportMacro" << true << save.at(language);
        QTest::addRow("macro import, %s", qPrintable(names.at(language)))
            << language << "ImportMacro" << false << open.at(language);
    }
}

// Qt's file dialogs of the button page's configuration and the macro page's macros, opened as a user opens
// them in each language and cancelled: Qt's texts in the language and none clipped; the pictures are saved.
void TestDeviceWindow::fileDialogs()
{
    QFETCH(int, language);
    QFETCH(QString, opener);
    QFETCH(bool, saving);
    QFETCH(QString, accept);
    setLanguage(language);
    const bool fromMenu = opener.endsWith(QLatin1String("Macro"));
    QTest::mouseClick(child<QToolButton>(fromMenu ? "MacroButton" : "ButtonMain"), Qt::LeftButton);
    if (fromMenu)
        QVERIFY(addMacro(QStringLiteral("Files")));

    ModalDriver driver;
    bool isFileDialog = false;
    bool savingShown = false;
    QString acceptShown;
    QStringList english;
    QStringList clipped;
    int checked = 0;
    driver.whenModal([&](QWidget* window) {
        auto* files = qobject_cast<QFileDialog*>(window);
        isFileDialog = files;
        if (!files) {
            window->close();
            return;
        }
        savingShown = files->acceptMode() == QFileDialog::AcceptSave;
        auto* box = files->findChild<QDialogButtonBox*>();
        QAbstractButton* button = box ? box->button(saving ? QDialogButtonBox::Save : QDialogButtonBox::Open) : nullptr;
        acceptShown = button ? button->text() : QString();
        if (language != 0)
            english = untranslatedTexts(files);
        clipped = clippedTexts(files, &checked);
        const QString kind = QStringLiteral("%1_%2").arg(QLatin1String(fromMenu ? "macro" : "configuration"),
                                                         QLatin1String(saving ? "export" : "import"));
        files->grab().save(QStringLiteral("%1/filedialog_%2_%3.png")
                               .arg(skincheck::screenshotFolder(), LanguageNames.at(language), kind));
        files->reject();
    });
    if (fromMenu) {
        QMenu* menu = openMacroMenu(opener == QLatin1String("ExportMacro"));
        QVERIFY(menu);
        QAction* entry = menu->actions().value(opener == QLatin1String("ExportMacro") ? 0 : 1);
        QVERIFY(entry);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        // The entry's dialog opens once the menu's click is over.
        QTRY_VERIFY_WITH_TIMEOUT(driver.handled() > 0 || !driver.failures().isEmpty(), 10000);
    } else {
        QTest::mouseClick(child<QToolButton>(qPrintable(opener)), Qt::LeftButton);
    }
    const bool done = driver.done();
    const QStringList failures = driver.failures();
    if (fromMenu)
        QVERIFY(deleteMacro(QStringLiteral("Files")));
    setLanguage(0);
    QTest::mouseClick(child<QToolButton>("ButtonMain"), Qt::LeftButton);
    QVERIFY2(done, qPrintable(failures.join(QStringLiteral("; "))));
    QVERIFY(isFileDialog);
    QCOMPARE(savingShown, saving);
    QCOMPARE(acceptShown, accept);
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    QVERIFY(checked >= 4);
}

void TestDeviceWindow::macroPageListsScrollSkinned_data()
{
    QTest::addColumn<bool>("morvane");
    QTest::newRow("Velloc") << false;
    QTest::newRow("Morvane") << true;
}

// The macro page's two lists, filled until they scroll, in a device window of each product and in each
// language: both show the page's dark scroll bar, without a light pixel of Qt's own; the pictures are saved.
void TestDeviceWindow::macroPageListsScrollSkinned()
{
    QFETCH(bool, morvane);
    // Each product keeps its macros in a folder of its own; the window is that product's while it lives.
    SetCurrentProduct(morvane ? MorvaneProduct() : VellocProduct());
    const QString folder = MacroFolder();
    // Eighteen macros, the first of forty events, there when the window is made, as after a restart.
    QByteArray events = "1\r\n";
    for (int i = 0; i < 20; ++i)
        events += i % 2 == 0 ? "0x04 1 0\r\n10ms\r\n" : "0x04 1 1\r\n10ms\r\n";
    QStringList files;
    std::unique_ptr<Dialog> window;
    const auto restore = qScopeGuard([&] {
        setLanguage(0);
        window.reset();
        SetCurrentProduct(VellocProduct());
        for (const QString& file : files)
            QFile::remove(file);
    });
    for (int i = 1; i <= 18; ++i) {
        files << folder + QStringLiteral("/Scroll%1.ini").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(QDir().mkpath(folder) && testfiles::write(files.last(), i == 1 ? events : QByteArray("1\r\n")));
    }
    window.reset(new Dialog(nullptr));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("MacroButton")), Qt::LeftButton);
    auto* macros = window->MacroPage()->findChild<QListWidget*>(QStringLiteral("listWidgetHong"));
    auto* rows = window->MacroPage()->findChild<QListWidget*>(QStringLiteral("listWidgetKey"));
    QStringList light;
    for (int language = 0; language < 3; ++language) {
        setLanguage(language);
        const QListWidgetItem* first = macros->findItems(QStringLiteral("Scroll01"), Qt::MatchExactly).value(0);
        QVERIFY(first);
        macros->scrollToItem(first);
        QTest::mouseClick(macros->viewport(), Qt::LeftButton, Qt::NoModifier, macros->visualItemRect(first).center());
        QCOMPARE(rows->count(), 40);
        QVERIFY(
            window->grab().save(QStringLiteral("%1/macropage_lists_%2_%3.png")
                                    .arg(skincheck::screenshotFolder(), QLatin1String(morvane ? "morvane" : "velloc"),
                                         LanguageNames.at(language))));
        for (QListWidget* list : {macros, rows}) {
            QScrollBar* bar = list->verticalScrollBar();
            QVERIFY2(bar->isVisible() && bar->maximum() > 0, qPrintable(list->objectName()));
            if (const int pixels = lightPixels(bar))
                light << QStringLiteral("%1 in %2: %3 light pixels")
                             .arg(list->objectName(), LanguageNames.at(language))
                             .arg(pixels);
        }
    }
    QVERIFY2(light.isEmpty(), qPrintable(light.join(QLatin1Char('\n'))));
}

// Building the device window skins the option lists of the button page without polishing those not shown:
// each list and its page is polished once, with its sheet in place, when it is first shown.
void TestDeviceWindow::optionListsPolishedWhenOpened()
{
    PolishCounter counter;
    qApp->installEventFilter(&counter);
    std::unique_ptr<Dialog> window(new Dialog(nullptr));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // A window of a mouse not read yet offers no list: each is shown as its entry shows it.
    auto* lists = window->ButtonPage()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget_2"));
    QStringList polished;
    for (const char* name : {"page_4", "page_7", "page_8", "page_10"}) {
        auto* list = lists->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(list, name);
        lists->setCurrentWidget(list);
        QVERIFY(list->isVisible());
        for (QWidget* widget : {list, static_cast<QWidget*>(list->findChild<QScrollArea*>())}) {
            if (counter.count(widget) != 1)
                polished << QStringLiteral("%1 polished %2 times").arg(widget->objectName()).arg(counter.count(widget));
        }
    }
    qApp->removeEventFilter(&counter);
    QVERIFY2(polished.isEmpty(), qPrintable(polished.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestDeviceWindow)
#include "tst_devicewindow.moc"
