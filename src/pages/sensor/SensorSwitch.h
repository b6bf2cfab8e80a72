#pragma once

#include <QFrame>
#include <QString>

class QAbstractButton;
class QLabel;

// What the sensor's on/off frames (RippeControl, StraightLine, MotionSync and their mirrored B forms)
// share: a picture switch beside its label. A click writes the new state, 1 or 0, through the frame's
// setter; the page sets the switch from the image, which writes nothing.
class SensorSwitch : public QFrame
{
  public:
    void SetChecked(bool on);
    void SetText(QString text);
    void SetToolTip(QString text);

  protected:
    using Setter = bool (*)(int on);
    SensorSwitch(QWidget* parent, Setter setter);
    // Once the form is set up: its label and switch, which get the frame's skin.
    void takeForm(QLabel* label, QAbstractButton* button);
    // The switch clicked by the user.
    void switchClicked(bool checked);

  private:
    Setter m_setter;
    QLabel* m_label = nullptr;
    QAbstractButton* m_switch = nullptr;
};
