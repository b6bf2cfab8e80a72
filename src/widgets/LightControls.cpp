/*
 * Shared helpers of the lighting editors. They cover the fixed preset colours and a per-mode table
 * saying which control groups to show. They also build the style strings of the preview, the
 * pictures, the colour boxes and the sliders, and read a colour from the picture board.
 * ShowLightModeControls reads its table through LightModeLayout and finds the colour controls by
 * object name, so any editor using it must carry those exact names.
 */
#include "widgets/LightControls.h"

#include "widgets/FrameSkin.h"
#include "widgets/StyleUrl.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSpinBox>

// Exactly fourteen entries, matching LightPresetCount.
const LightPreset LightPresets[LightPresetCount] = {
    {255, 0, 0},   {0, 255, 255},  {0, 255, 0},   {255, 0, 255},   {255, 255, 0},  {255, 80, 0},   {0, 0, 255},
    {227, 0, 127}, {46, 166, 223}, {96, 25, 133}, {255, 255, 255}, {139, 178, 36}, {255, 155, 51}, {208, 113, 173},
};

bool LightModeLayout(int mode, LightModeRow* row)
{
    // off, colour flow, single-colour breathing, mixed-colour steady, neon, mixed-colour breathing, and a
    // seventh mode the mouse knows but the list does not offer.
    static const LightModeRow rows[] = {
        {false, false, false}, {false, true, true}, {true, true, true},   {true, true, false},
        {false, true, true},   {false, true, true}, {false, true, false},
    };
    // The size division gives 7, so only modes 0 to 6 are valid; -1 or 7 return false and leave
    // *row untouched.
    if (mode < 0 || mode >= int(sizeof(rows) / sizeof(rows[0])))
        return false;
    *row = rows[mode];
    return true;
}

void ShowLightModeControls(QWidget* editor, int mode, const QList<QWidget*>& brightness, QWidget* brightnessLine,
                           const QList<QWidget*>& speed, QWidget* speedLine)
{
    LightModeRow row;
    if (!LightModeLayout(mode, &row))
        return;
    static const char* const colourControls[] = {
        "label_6", "label_7",  "label_8",  "labelPreView", "label_10", "label_11", "label_12", "ReduceR", "ReduceG",
        "ReduceB", "RSpinBox", "GSpinBox", "BSpinBox",     "AddR",     "AddG",     "AddB",     "label_13"};
    // Every listed name must exist as a child of the editor, since each lookup is used directly.
    for (const char* name : colourControls)
        editor->findChild<QWidget*>(QLatin1String(name))->setVisible(row.colour);
    // The fourteen letters A to N build the names toolButtonColorA to toolButtonColorN, one per
    // preset.
    for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMN"))
        editor->findChild<QWidget*>(QStringLiteral("toolButtonColor") + letter)->setVisible(row.colour);
    for (QWidget* w : brightness)
        w->setVisible(row.brightness);
    // Each line is shown exactly when its slider group is hidden; mode 0 hides every group and
    // shows both lines.
    brightnessLine->setVisible(!row.brightness);
    for (QWidget* w : speed)
        w->setVisible(row.speed);
    speedLine->setVisible(!row.speed);
}

QString LightPreviewStyle(int red, int green, int blue)
{
    // The three arg calls fill %1, %2 and %3 in order, so (255, 80, 0) gives rgb(255,80,0).
    return QStringLiteral("QLabel{background-color: rgb(%1,%2,%3);border: 2px solid  rgb(220,220,220);}")
        .arg(red)
        .arg(green)
        .arg(blue);
}

QString LightPictureStyle(const QString& widgetClass, const QString& picture)
{
    return widgetClass + QStringLiteral("{border:0px;background-image: ") + StyleUrl(picture) +
           QStringLiteral(";background-position:center;background-repeat:no-repeat;}");
}

QString LightColourBoxStyle()
{
    const QString text = FrameColour(QStringLiteral("LinEditColorSecond"));
    return QStringLiteral("QSpinBox{background-color: rgb(0,0,0);color: rgb(") + text +
           QStringLiteral(");border: 1px solid gray;}QSpinBox:hover{background-color: transparent;}");
}

QString LightSliderStyle(const QString& handle, int sideMargin)
{
    const QString margin = QString::number(sideMargin);
    // The same margin goes on both sides; sideMargin 3 gives "margin-left: 3px;margin-right: 3px".
    return QStringLiteral("QSlider::groove:horizontal{border-radius: 2px;height: 5px;background: #ffffff;}"
                          "QSlider::handle:horizontal{border-radius: 2px;width: 6px;height: 18px;margin-top: -9px;"
                          "margin-bottom: -9px;margin-left: ") +
           margin + QStringLiteral("px;margin-right: ") + margin + QStringLiteral("px;border-image: ") +
           StyleUrl(handle) +
           QStringLiteral(";}QSlider::sub-page:horizontal{border-radius: 2px;background-color: rgb(") +
           FrameColour(QStringLiteral("SliderColor"), QStringLiteral("0,190,200")) +
           QStringLiteral(");}QSlider::add-page:horizontal{border-radius: 2px;background-color: rgb(255,255,255);}");
}

bool StepColourBox(QSpinBox* box, int delta)
{
    const int before = box->value();
    // At 250 a step of +10 ends at 255 and returns true; a further step stays at 255 and returns
    // false.
    box->setValue(before + delta); // the box's 0 to 255 bounds the step
    return box->value() != before;
}

bool PickBoardColour(QLabel* board, const QPoint& position, int* red, int* green, int* blue)
{
    // The grabbed region starts at `position`, so pixel (0, 0) of the image is the board pixel
    // there; a point outside the board yields an empty image and the check below returns false.
    const QImage pixel = board->grab(QRect(position, QSize(2, 2))).toImage();
    if (pixel.isNull() || !pixel.valid(0, 0))
        return false;
    const QColor colour = pixel.pixelColor(0, 0);
    *red = colour.red();
    *green = colour.green();
    *blue = colour.blue();
    return true;
}
