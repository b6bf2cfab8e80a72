#pragma once

#include <QString>

class MyConmboBox;
class QComboBox;
class QListView;
class QWidget;

// Style sheet pieces of the small setting frames (report rate, switches, lift-off, DPI light, debounce
// and idle time). Each frame reads its pictures from a folder of its own; the colours come from the
// Config.ini Option group.

// The program folder + "/Picture/" + folder + "/".
QString FramePictureDir(const QString& folder);

// Items 0 to 2 of the Option colour list `key` joined by ",", or `fallback` when the list does not hold
// three numbers from 0 to 255: a short or broken entry must not leave a control without its colour.
QString FrameColour(const QString& key, const QString& fallback = QStringLiteral("255,255,255"));

// "QLabel{color: rgb(LabelColor);}"
QString FrameLabelStyle();

// The drop-down lists: field and pop-up pictures, arrow pictures and the Option combo colours.
QString FrameComboStyle(const QString& pictureDir);

// The selection colour on a frame list's selected and hovered rows.
QString FrameComboListStyle();

// Gives `combo` a list view of its own with FrameComboListStyle, and the folder's list picture behind
// its rows when the list first opens.
void SetFrameComboList(MyConmboBox* combo, int maxVisibleItems, const QString& pictureDir);

// A list view for `combo`'s setView, made inside the box's popup where setView puts it: made elsewhere and
// moved there, it and its parts would take their fonts, palette and styles a second time.
QListView* NewComboList(QComboBox* combo);

// The sliders of the DPI light: a white 5-pixel groove, the handle picture, the filled part in SliderColor.
QString FrameSliderStyle(const QString& pictureDir);

// The thin sliders of the debounce and idle-time variants: a 2-pixel groove.
QString FrameThinSliderStyle(const QString& pictureDir);

// The read-only number displays beside the sliders, text in the Option colour `colourKey`.
QString FrameDisplayStyle(const QString& colourKey, bool border = true);

// Check boxes drawn with LOD.png / LODCheck.png and the label colour.
QString FrameCheckStyle(const QString& pictureDir);

// A picture switch addressed by object name: Close.png when off, Open.png when on.
QString FrameSwitchStyle(const QString& objectName, const QString& pictureDir);

// The frames keep their panel shape in the form, but the page's background shows through without a
// border: a rule on the frame's own class, so it survives the page renaming the frame.
void ClearFrameBorder(QWidget* frame);
