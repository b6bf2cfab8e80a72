#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QPoint;
class QSpinBox;
class QWidget;

// What the lighting page and the light-mode dialog share: the preset colours, which controls each light
// mode shows, the preview and the pictures of their controls, and the pick from the colour board.

struct LightPreset
{
    int red;
    int green;
    int blue;
};

// toolButtonColorA to toolButtonColorN.
constexpr int LightPresetCount = 14;
extern const LightPreset LightPresets[LightPresetCount];

// Which groups of controls a light mode shows; false for a mode without a row (the layout stays).
struct LightModeRow
{
    bool colour;
    bool brightness;
    bool speed;
};
bool LightModeLayout(int mode, LightModeRow* row);

// Shows the controls of light mode `mode` in an editor whose colour controls bear the shared object names
// (label_6 ... toolButtonColorN); each line stands in the place of its hidden slider. A mode without a
// row changes nothing.
void ShowLightModeControls(QWidget* editor, int mode, const QList<QWidget*>& brightness, QWidget* brightnessLine,
                           const QList<QWidget*>& speed, QWidget* speedLine);

// "QLabel{background-color: rgb(R,G,B);border: 2px solid  rgb(220,220,220);}"
QString LightPreviewStyle(int red, int green, int blue);

// A picture centred on a borderless widget of class `widgetClass`.
QString LightPictureStyle(const QString& widgetClass, const QString& picture);

// The editable colour boxes: black, text in LinEditColorSecond, a grey border, transparent under the pointer.
QString LightColourBoxStyle();

// The sliders: white groove, `handle` picture with side margins `sideMargin`, the part before it in
// SliderColor.
QString LightSliderStyle(const QString& handle, int sideMargin);

// Steps a colour box by `delta` within its range; true when its value changed (its handler ran then).
bool StepColourBox(QSpinBox* box, int delta);

// The colour the board shows at `position` (its own coordinates): a 2 x 2 grab of the board as drawn,
// so the pick works on every display server. False when the grab holds no pixel.
bool PickBoardColour(QLabel* board, const QPoint& position, int* red, int* green, int* blue);
