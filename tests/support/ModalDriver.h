#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTimer;

// Drives modal windows from a test: arm an action before the code under test opens a modal window
// (exec(), or setModal(true) + show()); once that window is QApplication::activeModalWidget(), a timer
// runs the action on it inside the window's own event loop. Actions run in the order they were armed,
// one window each, so nested windows are driven by arming the next action first.
//
//     ModalDriver driver;
//     driver.whenModal([](QWidget* dialog) {
//         QCOMPARE(ModalDriver::textOf(dialog, "label"), QString("..."));
//         ModalDriver::click(dialog, "NewHong");
//     });
//     dialog.exec();
//     QVERIFY2(driver.done(), qPrintable(driver.failures().join("; ")));
//
// So that a test never hangs in exec(): an action whose window has not come up within its time-out (counted
// from the arming, or from when the action before it ran) is dropped and the modal window up at that moment
// (if any) closed; a window still open some time after its action returned (setCloseTimeout), or at once
// after a failed check, is closed too, and asked again while it refuses. Each is listed in failures() and
// warned about as it happens. QtTest macros inside an action only return from the action; their failures
// still count for the running test.
class ModalDriver : public QObject
{
    Q_OBJECT

  public:
    using Action = std::function<void(QWidget*)>;

    explicit ModalDriver(QObject* parent = nullptr);
    ~ModalDriver() override;

    // Runs `action` on the next modal window shown after this call; `timeoutMs` counts from this call, or
    // from when the action armed before it ran.
    void whenModal(Action action, int timeoutMs = 5000);

    // A window that is still open this long after its action returned is closed and counted as a failure
    // (0: never). Default 5000 ms.
    void setCloseTimeout(int ms) { m_closeTimeoutMs = ms; }

    // Number of actions that ran; true when every armed action ran and none timed out.
    int handled() const { return m_handled; }
    bool done() const { return m_actions.isEmpty() && m_failures.isEmpty(); }
    QStringList failures() const { return m_failures; }

    // The child of `dialog` with that object name (any depth), or nullptr.
    static QWidget* find(QWidget* dialog, const QString& objectName);
    // The text the child shows: QLabel, QAbstractButton, QLineEdit, QTextEdit/QPlainTextEdit, QComboBox
    // (current text), the window title for the dialog's own name. A null string when there is no such child.
    static QString textOf(QWidget* dialog, const QString& objectName);
    // Clicks the child button with the left mouse button at its centre, as a user would. false when there is
    // no such button or it is hidden or disabled.
    static bool click(QWidget* dialog, const QString& objectName);
    // Every non-empty text of the visible labels and buttons of `dialog`, in child order.
    static QStringList visibleTexts(QWidget* dialog);
    // Answers a file dialog with `path`, as a user typing the name and pressing Enter. false when `dialog` is
    // no file dialog.
    static bool pickFile(QWidget* dialog, const QString& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Armed
    {
        Action action;
        int timeoutMs;
        qint64 armedAt;
    };

    struct Watched
    {
        QPointer<QWidget> window;
        qint64 deadline;
        QString why; // what is said once the deadline has passed
        bool told;
    };

    void poll();
    static QString nameOf(const QWidget* window);
    void fail(const QString& failure);

    QList<Armed> m_actions;
    QList<QPointer<QWidget>> m_shown; // modal windows shown since they were last looked at
    QList<Watched> m_watched;         // windows whose action ran, until they close
    QStringList m_failures;
    int m_closeTimeoutMs = 5000;
    int m_handled = 0;
    QTimer* m_timer;
};
