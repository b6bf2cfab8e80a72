#include "pages/sensor/DpiLevelEditor.h"

#include "app/state/SensorPageState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/MessageDialogSkin.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>

DpiLevelEditor::DpiLevelEditor(QWidget* parent) : QFrame(parent) {}

void DpiLevelEditor::takeCountList(QComboBox* countList, QLabel* title)
{
    m_countList = countList;
    m_title = title;
}

void DpiLevelEditor::skinCountList(const QString& pictureDir)
{
    const QString text = OptionColour(QStringLiteral("ComboxTextColor"));
    const QString select = OptionColour(QStringLiteral("ComboxSelectColor"));
    const QString back = OptionColour(QStringLiteral("ComboxBackGroundColor"));
    m_countList->setStyleSheet(
        QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(") + text +
        QStringLiteral("); border-image: url(") + pictureDir +
        QStringLiteral("ComboboxBack.png);}QComboBox::drop-down:button{border-radius:5px; background:rgb(") + back +
        QStringLiteral(");} QComboBox::down-arrow{image: url(") + pictureDir +
        QStringLiteral("Menu.png); right: 8px; }QComboBox::down-arrow:on{ image: url(") + pictureDir +
        QStringLiteral("MenuClicked.png);}QComboBox QAbstractItemView::item{height:25px;}QComboBox "
                       "QAbstractItemView {outline: 0px solid gray; border: 1px  solid gray;color: rgb(") +
        text + QStringLiteral("); border-image: url(") + pictureDir +
        QStringLiteral("ComboboxTextBack.png);selection-background-color: rgb(") + select + QStringLiteral("); }"));
    auto* view = new QListView(m_countList);
    view->setStyleSheet(QStringLiteral("QListView::item:selected{background-color: rgb(") + select +
                        QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select +
                        QStringLiteral(");}"));
    m_countList->setView(view);
    m_countList->setMaxVisibleItems(5);
}

void DpiLevelEditor::chooseLevelCount(int last)
{
    // -1 comes from a list emptied by program; it is no count.
    if (SensorPageRefreshing || last < 0)
        return;
    previousLevel = currentLevel;
    const int current = currentLevel;
    if (last < current && current <= 7) {
        tradeLevels(current, last, [this, current, last] {
            levelCount = last + 1;
            currentLevel = last;
            if (DeviceSyncEnabled) {
                const FlashDataMap image = CopyCurrentImage();
                MoveDpiLevels(&image.dpiLevels[last], &image.dpiLevels[current], last, current, last);
            }
        });
    }
    ShowLevels(last);
    if (DeviceSyncEnabled && CheckDeviceOnline()) {
        // The device keeps at most eight levels, whatever the model's list offers.
        const int count = qMin(last + 1, 8);
        ChangeAndSendCurrentImage([count](FlashDataMap& m) { m.dpiLevelCount = uint8_t(count); });
    }
}

void DpiLevelEditor::BlockCountSignals(bool block)
{
    m_countList->blockSignals(block);
}

void DpiLevelEditor::ClearCountItems()
{
    m_countList->blockSignals(true);
    m_countList->clear();
    m_countList->blockSignals(false);
}

void DpiLevelEditor::InsertCountItem(int index, const QString& text)
{
    m_countList->insertItem(index, text);
}

void DpiLevelEditor::SetCountIndex(int index)
{
    m_countList->setCurrentIndex(index);
}

void DpiLevelEditor::SetCurrentLevel(int level)
{
    currentLevel = level;
}

void DpiLevelEditor::SetLevelCount(int count)
{
    levelCount = count;
}

void DpiLevelEditor::SetTitle(const QString& text)
{
    m_title->setText(text);
}
