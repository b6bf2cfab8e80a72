/*
 * Drives the promoted widgets with synthetic mouse, key and enter/leave events and checks what
 * sets them apart from their Qt bases. Widgets that take real mouse input are shown and awaited
 * until exposed before events go in. Behaviour is observed through widget state, QSignalSpy
 * counts, a parent widget that records the slider's value per event, and grabbed pictures compared
 * pixel by pixel against a blank reference. Data-driven slots give each case its own row.
 */
#include "widgets/MyButton.h"
#include "widgets/MyConmboBox.h"
#include "widgets/MyLineEdit.h"
#include "widgets/MySlider.h"
#include "widgets/MyToolButton.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Stands in for the form around a slider: counts the slider's events and notes the value each one saw.
class SliderParent : public QWidget
{
  public:
    // Until this is set, each recorded event holds -1.
    MySlider* slider = nullptr;
    // One entry per QEvent::User + 1 event, holding the slider's value at that moment.
    QVector<int> valuesSeen;

  protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User + 1)
            valuesSeen.append(slider ? slider->value() : -1);
        return QWidget::event(event);
    }
};

// Bounding box of the pixels where two pictures of the same size differ.
QRect differingPixels(const QImage& a, const QImage& b)
{
    // An empty QRect means the pictures agree. Only a's size is walked, so b must be at least as
    // large.
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage grabCombo(QComboBox* box)
{
    // Converting to RGB32 makes pixel values comparable whatever format the grab returns.
    return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPromotedWidgets : public QObject
{
    Q_OBJECT

  private slots:
    void sliderJumpsToPress_data();
    void sliderJumpsToPress();
    void comboKeepsPressedIndex();
    void comboCentresText_data();
    void comboCentresText();
    void toolButtonActsOnPress_data();
    void toolButtonActsOnPress();
    void toolButtonDoubleClick();
    void lineEditIgnoresKeys_data();
    void lineEditIgnoresKeys();
    void buttonCursor();
};

void TestPromotedWidgets::sliderJumpsToPress_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");

    // Expected values follow minimum + (maximum - minimum) * x / width truncated toward zero. On
    // 0..100, x = 99 gives 49.5, so 49. On -100..0, x = 101 gives -49.5, so -49, not -50. On the
    // offset range, 100 + 25900 * 125 / 250 = 13050.
    QTest::newRow("far left is the minimum") << 0 << 100 << 200 << 0 << 0;
    QTest::newRow("right edge is the maximum") << 0 << 100 << 200 << 200 << 100;
    QTest::newRow("49.5 truncated") << 0 << 100 << 200 << 99 << 49;
    QTest::newRow("three quarters") << 0 << 100 << 200 << 150 << 75;
    QTest::newRow("offset range") << 100 << 26000 << 250 << 125 << 13050;
    QTest::newRow("negative range truncates toward zero") << -100 << 0 << 200 << 101 << -49;
}

// A press moves the value to the pressed position and then tells the parent, once.
void TestPromotedWidgets::sliderJumpsToPress()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, width);
    QFETCH(int, x);
    QFETCH(int, value);

    SliderParent parent;
    auto* slider = new MySlider(&parent);
    parent.slider = slider;
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    // The slider spans 0..width so x maps straight onto the formula; the wider parent keeps the
    // right edge inside the window.
    slider->setGeometry(0, 0, width, 20);
    parent.resize(width + 20, 40);
    parent.show();
    // Mouse events need an exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy changed(slider, &QSlider::valueChanged);

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(slider->value(), value);
    // The parent saw the event once, already showing the new value.
    QCOMPARE(parent.valuesSeen, QVector<int>{value});
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(slider->value(), value);
    // A press on the minimum can leave the value where setRange put it, so valueChanged is
    // demanded only for the other rows.
    if (value != minimum)
        QVERIFY(!changed.isEmpty());
}

// pressedIndex holds the index shown when the box was pressed, also after another item is chosen.
void TestPromotedWidgets::comboKeepsPressedIndex()
{
    MyConmboBox box;
    box.addItems({QStringLiteral("Profile 1"), QStringLiteral("Profile 2"), QStringLiteral("Profile 3")});
    box.resize(160, 30);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // pressedIndex starts at 0 with the first item current.
    QCOMPARE(box.pressedIndex, 0);

    box.setCurrentIndex(2);
    QCOMPARE(box.pressedIndex, 0); // not pressed yet
    // The click at the centre is the press that records the current index.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, box.rect().center());
    QCOMPARE(box.pressedIndex, 2);
    box.setCurrentIndex(1); // the user picks another profile in the pop-up
    box.hidePopup();
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(box.pressedIndex, 2);
}

void TestPromotedWidgets::comboCentresText_data()
{
    QTest::addColumn<bool>("promoted");
    QTest::newRow("MyConmboBox centres") << true;
    QTest::newRow("plain QComboBox starts at the left") << false;
}

// A non-editable box draws its text in the middle of the edit field; an empty box shows an empty field.
void TestPromotedWidgets::comboCentresText()
{
    QFETCH(bool, promoted);
    auto make = [promoted](const QString& item) {
        QComboBox* box = promoted ? new MyConmboBox : new QComboBox;
        // A null string adds no item while an empty one adds an empty item; both must draw the
        // same picture.
        if (!item.isNull())
            box->addItem(item);
        box->resize(200, 30);
        return box;
    };
    QScopedPointer<QComboBox> withText(make(QStringLiteral("800 DPI")));
    QScopedPointer<QComboBox> emptyItem(make(QStringLiteral("")));
    QScopedPointer<QComboBox> noItem(make(QString()));

    // The empty-item box is the blank reference, so any pixel the text box changes belongs to the
    // text.
    const QImage blank = grabCombo(emptyItem.data());
    QCOMPARE(differingPixels(grabCombo(noItem.data()), blank), QRect());

    const QRect text = differingPixels(grabCombo(withText.data()), blank);
    QVERIFY(!text.isEmpty());
    QStyleOptionComboBox option;
    option.initFrom(withText.data());
    // The field is measured as for a non-editable box, the case the centring applies to.
    option.editable = false;
    const QRect field =
        withText->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, withText.data());
    const int offset = qAbs(text.center().x() - field.center().x());
    // Promoted text must sit within 3 px of the field's centre. The plain box draws from the left,
    // so its text must be more than 10 px off.
    if (promoted)
        QVERIFY2(offset <= 3,
                 qPrintable(
                     QStringLiteral("text centre %1, field centre %2").arg(text.center().x()).arg(field.center().x())));
    else
        QVERIFY(offset > 10);
}

void TestPromotedWidgets::toolButtonActsOnPress_data()
{
    // Buttons travel as int and are cast back to Qt::MouseButton.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("acts");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("right") << int(Qt::RightButton) << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
}

// The left button checks it and emits clicked(false) at the press; the release adds nothing. Others do nothing.
void TestPromotedWidgets::toolButtonActsOnPress()
{
    QFETCH(int, button);
    QFETCH(bool, acts);
    MyToolButton tool;
    tool.setCheckable(true);
    tool.resize(40, 40);
    tool.show();
    QSignalSpy clicked(&tool, &QToolButton::clicked);

    QTest::mousePress(&tool, Qt::MouseButton(button), Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicked.count(), acts ? 1 : 0);
    QCOMPARE(tool.isChecked(), acts);
    if (acts)
        QCOMPARE(clicked.at(0).at(0).toBool(), false);
    // The release must change neither the signal count nor the check state.
    QTest::mouseRelease(&tool, Qt::MouseButton(button), Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicked.count(), acts ? 1 : 0);
    QCOMPARE(tool.isChecked(), acts);
}

// A double click gives clicked(false) for its first press, then clicked(true); the button stays checked.
void TestPromotedWidgets::toolButtonDoubleClick()
{
    MyToolButton tool;
    tool.setCheckable(true);
    tool.resize(40, 40);
    tool.show();
    QSignalSpy clicked(&tool, &QToolButton::clicked);

    QTest::mousePress(&tool, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(&tool, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseDClick(&tool, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0).at(0).toBool(), false);
    QCOMPARE(clicked.at(1).at(0).toBool(), true);
    QVERIFY(tool.isChecked());

    // A right-button double click emits nothing.
    QTest::mouseDClick(&tool, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicked.count(), 2);
}

void TestPromotedWidgets::lineEditIgnoresKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    // Key 0 means the row types its text instead of pressing one key.
    QTest::newRow("letters") << 0 << "abc";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "";
    QTest::newRow("Return") << int(Qt::Key_Return) << "";
}

// Typing changes nothing, and no key reaches the dialog around the field (Esc does not close it).
void TestPromotedWidgets::lineEditIgnoresKeys()
{
    QFETCH(int, key);
    QFETCH(QString, typed);
    QDialog dialog;
    auto* edit = new MyLineEdit(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    edit->setText(QStringLiteral("Ctrl + Shift + A"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    // end(false) puts the cursor after the text without a selection, so a letter or Backspace
    // would change the text if keys got through.
    edit->end(false);

    if (key)
        QTest::keyClick(edit, Qt::Key(key));
    else
        QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), QStringLiteral("Ctrl + Shift + A"));
    // Esc would reject and hide the dialog, and Return would accept it and set result 1. A visible
    // dialog with result 0 shows neither happened.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
}

// The pointing hand over the button, an explicit arrow after leaving it whatever cursor it had before.
void TestPromotedWidgets::buttonCursor()
{
    MyButton button;
    // A wait cursor set beforehand shows that leaving sets the arrow rather than restoring the
    // earlier cursor.
    button.setCursor(Qt::WaitCursor);
    button.show();

    QEvent enter(QEvent::Enter);
    // Enter and Leave are sent directly, so no pointer has to move.
    QCoreApplication::sendEvent(&button, &enter);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
    // WA_SetCursor shows the arrow was set explicitly, not left by unsetting the cursor.
    QVERIFY(button.testAttribute(Qt::WA_SetCursor));
}

// Widgets need a full QApplication, which QTEST_MAIN creates.
QTEST_MAIN(TestPromotedWidgets)
#include "tst_promotedwidgets.moc"
