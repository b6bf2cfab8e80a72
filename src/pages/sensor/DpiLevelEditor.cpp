/*
 * Holds the state that both DPI editor forms share, and the logic for choosing a level count. A
 * form must hand over its count list and title through takeCountList before it calls anything that
 * uses them. chooseLevelCount asks the form to trade levels through tradeLevels, passing a
 * callback that stores the new count and current level and moves the two levels in the image.
 * After that it shows the levels and sends the count.
 */
#include "pages/sensor/DpiLevelEditor.h"

#include "app/state/SensorPageState.h"
#include "device/DeviceImage.h"
#include "device/DeviceSyncState.h"
#include "device/ImageSetters.h"
#include "widgets/FrameSkin.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/MyConmboBox.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>

DpiLevelEditor::DpiLevelEditor(QWidget* parent) : QFrame(parent) {}

void DpiLevelEditor::takeCountList(MyConmboBox* countList, QLabel* title)
{
    m_countList = countList;
    m_title = title;
}

void DpiLevelEditor::skinCountList(const QString& pictureDir)
{
    m_countList->setStyleSheet(OptionComboStyle(pictureDir));
    auto* view = NewComboList(m_countList);
    view->setStyleSheet(OptionComboPopupStyle());
    m_countList->setView(view);
    m_countList->SetListBackgroundOnOpen(pictureDir + QStringLiteral("ComboboxTextBack.png"));
    m_countList->setMaxVisibleItems(5);
}

void DpiLevelEditor::chooseLevelCount(int last)
{
    // -1 comes from a list emptied by program; it is no count.
    if (SensorPageRefreshing || last < 0)
        return;
    // The previous level is saved whether or not a trade follows.
    previousLevel = currentLevel;
    const int current = currentLevel;
    bool refused = false;
    // A trade is needed only when the current level would vanish. For example, with current level
    // 5 and last 2, levels 5 and 2 swap, level 2 is selected and the count becomes 3. A current
    // level above 7 is not traded.
    if (last < current && current <= 7) {
        tradeLevels(current, last, [this, current, last, &refused] {
            levelCount = last + 1;
            currentLevel = last;
            if (DeviceSyncEnabled) {
                // The copy is taken inside the callback, at the moment the form runs it, and
                // refused is set when MoveDpiLevels returns false.
                const FlashDataMap image = CopyCurrentImage();
                refused = !MoveDpiLevels(&image.dpiLevels[last], &image.dpiLevels[current], last, current, last);
            }
        });
    }
    ShowLevels(last);
    // The device keeps at most eight levels, whatever the model's list offers. A refused trade has told
    // the user already.
    if (DeviceSyncEnabled && !refused)
        SetDpiLevelCount(qMin(last + 1, 8));
}

void DpiLevelEditor::BlockCountSignals(bool block)
{
    m_countList->blockSignals(block);
}

void DpiLevelEditor::ClearCountItems()
{
    // Signals are blocked while clearing, so emptying the list emits no change of index.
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
