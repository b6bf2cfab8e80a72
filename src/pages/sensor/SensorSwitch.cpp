/*
 * Skins a label and a picture switch handed over by takeForm. SetChecked, SetText and SetToolTip
 * change only those widgets, and switchClicked writes 1 or 0 through the setter given at
 * construction.
 */
#include "pages/sensor/SensorSwitch.h"

#include "device/DeviceSyncState.h"
#include "widgets/FrameSkin.h"

#include <QAbstractButton>
#include <QLabel>

SensorSwitch::SensorSwitch(QWidget* parent, Setter setter) : QFrame(parent), m_setter(setter) {}

void SensorSwitch::takeForm(QLabel* label, QAbstractButton* button)
{
    // takeForm must run before the setters, which use these pointers unchecked.
    m_label = label;
    m_switch = button;
    ClearFrameBorder(this);
    m_label->setStyleSheet(FrameLabelStyle());
    m_switch->setStyleSheet(FrameSwitchStyle(m_switch->objectName(), FramePictureDir(QStringLiteral("Sensor"))));
}

void SensorSwitch::SetChecked(bool on)
{
    m_switch->setChecked(on);
}

void SensorSwitch::SetText(QString text)
{
    m_label->setText(text);
}

void SensorSwitch::SetToolTip(QString text)
{
    m_label->setToolTip(text);
}

void SensorSwitch::switchClicked(bool checked)
{
    // Set from the new state, never toggled from the image's old byte.
    if (DeviceSyncEnabled)
        m_setter(checked ? 1 : 0);
}
