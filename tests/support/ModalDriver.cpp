#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

qint64 now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

ModalDriver::ModalDriver(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    qApp->installEventFilter(this);
}

ModalDriver::~ModalDriver()
{
    qApp->removeEventFilter(this);
}

void ModalDriver::whenModal(Action action, int timeoutMs)
{
    m_actions.append({std::move(action), timeoutMs, now()});
    m_timer->start();
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event)
{
    // A Show event marks a window as new even when a closed one stood at the same address before.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal())
            m_shown.append(QPointer<QWidget>(widget));
    }
    return QObject::eventFilter(watched, event);
}

void ModalDriver::fail(const QString& failure)
{
    // Said at once as well: a test that then hangs in exec() would never print the list.
    qWarning("ModalDriver: %s", qPrintable(failure));
    m_failures.append(failure);
}

void ModalDriver::poll()
{
    // A window still up long after its action is closed, so that a test never hangs in exec(). A window
    // that refuses (one busy with its device) is asked again until it closes.
    for (int i = m_watched.size() - 1; i >= 0; --i) {
        Watched& watched = m_watched[i];
        if (!watched.window || !watched.window->isVisible()) {
            m_watched.removeAt(i);
        } else if (now() > watched.deadline) {
            if (!watched.told) {
                fail(QStringLiteral("%1 %2").arg(nameOf(watched.window), watched.why));
                watched.told = true;
            }
            QPointer<QWidget> window = watched.window;
            window->close();
            if (!window || !window->isVisible())
                m_watched.removeAt(i);
        }
    }
    if (m_actions.isEmpty()) {
        if (m_watched.isEmpty())
            m_timer->stop();
        return;
    }
    QWidget* active = QApplication::activeModalWidget();
    // Forget windows that are gone or hidden again; the target is a newly shown one that is now on top.
    for (int i = m_shown.size() - 1; i >= 0; --i) {
        if (!m_shown.at(i) || !m_shown.at(i)->isVisible())
            m_shown.removeAt(i);
    }
    const int index = active ? m_shown.indexOf(QPointer<QWidget>(active)) : -1;
    if (index >= 0) {
        m_shown.removeAt(index);
        const Armed armed = m_actions.takeFirst();
        // The next window comes after this one: its time counts from here.
        if (!m_actions.isEmpty())
            m_actions.first().armedAt = now();
        ++m_handled;
        // Run from a timer of its own: Qt never fires a timer again while its own timeout is still being
        // handled, so the polling timer must stay free to handle a window the action opens in turn (a
        // nested exec()).
        QPointer<QWidget> target(active);
        QTimer::singleShot(0, this, [this, armed, target]() {
            if (!target) {
                fail(QStringLiteral("the modal window went away before its action ran"));
                return;
            }
            armed.action(target);
            if (!target || !target->isVisible())
                return;
            // A failed check returned from the action before it could close its window: close it now.
            if (QTest::currentTestFailed())
                m_watched.append({target, now(), QStringLiteral("left open by its failed action"), false});
            else if (m_closeTimeoutMs > 0)
                m_watched.append({target, now() + m_closeTimeoutMs,
                                  QStringLiteral("still open %1 ms after its action").arg(m_closeTimeoutMs), false});
            m_timer->start();
        });
        return;
    }
    const Armed& first = m_actions.first();
    if (now() - first.armedAt > first.timeoutMs) {
        fail(QStringLiteral("no modal window within %1 ms").arg(first.timeoutMs));
        m_actions.removeFirst();
        // Unblocks the test when a window came up that nobody expected.
        if (active)
            m_watched.append({active, now(), QStringLiteral("closed: no action was waiting for it"), true});
    }
}

QString ModalDriver::nameOf(const QWidget* window)
{
    const QString name = window->objectName();
    return name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
}

QWidget* ModalDriver::find(QWidget* dialog, const QString& objectName)
{
    if (!dialog)
        return nullptr;
    if (dialog->objectName() == objectName)
        return dialog;
    return dialog->findChild<QWidget*>(objectName);
}

QString ModalDriver::textOf(QWidget* dialog, const QString& objectName)
{
    QWidget* widget = find(dialog, objectName);
    if (!widget)
        return QString();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return text->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (widget == dialog)
        return dialog->windowTitle();
    return QString();
}

bool ModalDriver::click(QWidget* dialog, const QString& objectName)
{
    auto* button = qobject_cast<QAbstractButton*>(find(dialog, objectName));
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    return true;
}

bool ModalDriver::pickFile(QWidget* dialog, const QString& path)
{
    auto* files = qobject_cast<QFileDialog*>(dialog);
    auto* name = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name)
        return false;
    name->setText(path);
    QMetaObject::invokeMethod(files, "accept");
    return true;
}

QStringList ModalDriver::visibleTexts(QWidget* dialog)
{
    QStringList texts;
    if (!dialog)
        return texts;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}
