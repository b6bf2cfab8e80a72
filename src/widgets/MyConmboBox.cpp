#include "widgets/MyConmboBox.h"

#include "widgets/StyleUrl.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

MyConmboBox::MyConmboBox(QWidget* parent) : QComboBox(parent) {}

MyConmboBox::~MyConmboBox()
{
    delete m_keptList; // never given
}

void MyConmboBox::SetListOnFirstOpen(QAbstractItemView* list, const QString& backgroundPicture)
{
    if (m_backgroundPopup) {
        m_backgroundPopup->removeEventFilter(this);
        m_backgroundPopup = nullptr;
    }
    if (list != m_keptList)
        delete m_keptList;
    if (list) {
        // Kept as a hidden child it stays in the box's widget tree, without entries to lay out.
        list->setParent(this);
        list->hide();
    }
    m_keptList = list;
    m_listBackground = backgroundPicture;
}

void MyConmboBox::SetListBackgroundOnOpen(const QString& picture)
{
    m_listBackground = picture;
    // Given as the popup shows, once it has been sized: the list keeps the rows and the font it has.
    m_backgroundPopup = view()->parentWidget();
    m_backgroundPopup->installEventFilter(this);
}

bool MyConmboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_backgroundPopup && event->type() == QEvent::Show) {
        m_backgroundPopup->removeEventFilter(this);
        m_backgroundPopup = nullptr;
        QAbstractItemView* list = view();
        // A new sheet resolves a styled list's font again from its popup's.
        const QFont font = list->font();
        giveBackground();
        list->setFont(font);
    }
    return QComboBox::eventFilter(watched, event);
}

void MyConmboBox::giveBackground()
{
    if (m_listBackground.isEmpty())
        return;
    QAbstractItemView* list = view();
    list->setStyleSheet(list->styleSheet() + QStringLiteral("QAbstractItemView{border-image: ") +
                        StyleUrl(m_listBackground) + QStringLiteral(";}"));
    m_listBackground.clear();
}

void MyConmboBox::giveList()
{
    if (!m_keptList)
        return;
    QAbstractItemView* list = m_keptList;
    m_keptList = nullptr;
    setView(list);
    list->setVisible(true); // shown with its popup from now on
}

QAbstractItemView* MyConmboBox::List()
{
    return m_keptList ? m_keptList : view();
}

void MyConmboBox::showPopup()
{
    if (m_keptList) {
        giveList();
        giveBackground();
    }
    QComboBox::showPopup();
}

void MyConmboBox::mousePressEvent(QMouseEvent* event)
{
    pressedIndex = currentIndex();
    QComboBox::mousePressEvent(event);
}

void MyConmboBox::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOptionComboBox option;
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        initStyleOption(&option);
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
        if (option.editable) {
            style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
            return;
        }
    }
    // The current text drawn as a push-button label: centred both ways in the edit field.
    QStyleOptionButton label;
    label.initFrom(this);
    label.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    label.text = option.currentText;
    label.icon = option.currentIcon;
    label.iconSize = option.iconSize;
    label.features = QStyleOptionButton::None;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_PushButtonLabel, &label, &painter, this);
}
