/*
 * Builds the debounce-time combo box in code: sixteen items numbered from 0, a skin built from
 * option colours and pictures in the application folder, and a list view as its pop-up. The box's
 * object name lets connectSlotsByName tie its index-changed signal to the slot, which writes the
 * index as the debounce time while sync is enabled. SetIndex and SetItemText change the box from
 * outside. Signals stay connected, so a SetIndex to a different index also writes.
 */
#include "pages/sensor/DebounceTime.h"

#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "windows/MessageDialogSkin.h"
#include "windows/MyConmboBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QListView>

namespace {
// SetIndex checks against this count, while SetItemText checks against the box's live count.
constexpr int ItemCount = 16;
}

DebounceTime::DebounceTime(QWidget* parent) : QFrame(parent), m_box(new MyConmboBox(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DebounceTime"));
    // This name must match the slot name on_Debunce_currentIndexChanged, or connectSlotsByName at
    // the end of the constructor finds nothing to connect.
    m_box->setObjectName(QStringLiteral("Debunce"));
    m_box->setMinimumSize(131, 34);
    m_box->setMaximumSize(220, 34);
    // The box takes the frame's width from its top-left corner.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box, 0, 0, Qt::AlignTop);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    m_box->setFont(font);
    m_box->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < ItemCount; ++i)
        m_box->addItem(QString::number(i));
    // The stylesheet picture URLs are absolute paths built from the executable's folder.
    const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/Buttoninterface/");
    const QString text = OptionColour(QStringLiteral("ComboxTextColor"));
    const QString select = OptionColour(QStringLiteral("ComboxSelectColor"));
    m_box->setStyleSheet(
        QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(") + text +
        QStringLiteral("); border-image: url(") + pictures +
        QStringLiteral("ComboboxBack.png);}QComboBox::drop-down:button{border-radius:5px; background:rgb(") +
        OptionColour(QStringLiteral("ComboxBackGroundColor")) +
        QStringLiteral(");} QComboBox::down-arrow{image: url(") + pictures +
        QStringLiteral("Menu.png); right: 8px; }QComboBox::down-arrow:on{ image: url(") + pictures +
        QStringLiteral("MenuClicked.png);}QComboBox QAbstractItemView::item{height:25px;}QComboBox QAbstractItemView "
                       "{outline: 0px solid gray; border: 1px  solid gray;color: rgb(") +
        text + QStringLiteral("); border-image: url(") + pictures +
        QStringLiteral("ComboboxTextBack.png);selection-background-color: rgb(") + select + QStringLiteral("); }"));
    // The view is created without a parent; setView hands ownership of it to the combo box.
    auto* list = new QListView;
    list->setStyleSheet(QStringLiteral("QListView::item:selected{background-color: rgb(") + select +
                        QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select +
                        QStringLiteral(");}"));
    m_box->setView(list);
    m_box->setMaxVisibleItems(5);
    // This runs only after m_box is a named child of this frame, because the by-name matching
    // searches the frame's children.
    QMetaObject::connectSlotsByName(this);
}

void DebounceTime::SetIndex(int index)
{
    if (index < 0 || index >= ItemCount)
        return;
    m_box->setCurrentIndex(index);
}

void DebounceTime::SetItemText(int index, QString unit)
{
    if (index < 0 || index >= m_box->count())
        return;
    // The text is rebuilt from the index, so it never keeps the old item text: item 5 with unit
    // "ms" reads "5ms".
    m_box->setItemText(index, QString::number(index) + unit);
}

void DebounceTime::on_Debunce_currentIndexChanged(int index)
{
    // An emptied box reports -1; that is no time to write.
    if (index < 0 || !DeviceSyncEnabled)
        return;
    SetDebounceTime(index);
}
