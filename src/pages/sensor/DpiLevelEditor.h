#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class MyConmboBox;
class QLabel;

// What the two forms of the DPI level editor (SensorDPI, SensorDPIB) share: the current level, the level
// count and the levels' colours, the level-count list and the title, and what choosing a count does.
class DpiLevelEditor : public QFrame
{
  public:
    // What the sensor page fills the editor with. None of them writes to the mouse by itself.
    void BlockCountSignals(bool block);
    void ClearCountItems();
    void InsertCountItem(int index, const QString& text);
    void SetCountIndex(int index);
    void SetCurrentLevel(int level);
    void SetLevelCount(int count);
    void SetTitle(const QString& text);
    // Shows levels 0 to `last` and hides the others; a `last` outside 0 to 7 changes nothing.
    virtual void ShowLevels(int last) = 0;

  protected:
    explicit DpiLevelEditor(QWidget* parent);
    // Once the form is set up: its level-count list and its title.
    void takeCountList(MyConmboBox* countList, QLabel* title);
    // The count list's field, arrow and pop-up pictures and the Option combo colours.
    void skinCountList(const QString& pictureDir);
    // A count chosen in the list, whose index is the new last level. A current level that would
    // disappear trades places with the new last level, on the form and in the image, so that the DPI
    // value and colour in use stay in use; the count goes to the mouse when it is online.
    void chooseLevelCount(int last);
    // The form's part of the trade: levels `current` and `last` exchange their values and colours and
    // `last` is selected. `store` keeps the new count and level and moves the two levels in the image;
    // the form calls it once, when its own widgets may see the change.
    virtual void tradeLevels(int current, int last, const std::function<void()>& store) = 0;

    int currentLevel = 1;
    int levelCount = 1;
    QString levelColours[8];
    bool sliderArmed = false;
    int previousLevel = 0;

  private:
    MyConmboBox* m_countList = nullptr;
    QLabel* m_title = nullptr;
};
