#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class FormSetting;
}

// The settings page's WiredMode text in the current language; kept current by the page from its
// construction on. GUI thread only.
extern QString WiredModeText;

// The settings page. For now: the language box, the firmware version labels and their update button
// state, and the visibility of the advanced sections.
class FormSetting : public QWidget
{
    Q_OBJECT

  public:
    explicit FormSetting(QWidget* parent = nullptr);
    ~FormSetting() override;

  public slots:
    void on_comboBox_activated(int index);
    void SlotAllLanguage(int index);
    void SlotLanguageSameB(int index);
    void SlotLabelTextB(QString version, QString flag);
    void SetVer(int code);
    void SlotForm();
    void SlotFormB();
    void SlotFormResetForm();

  private:
    void applySkin();
    void showLongRange(bool show);
    void showReceiverLed(bool show);
    // Hides the receiver LED section and, for a wired mouse or a model without it, the long-range one;
    // otherwise shows the long-range section when allowed.
    void refreshAdvancedSections(bool mayShowLongRange);
    // Items 0 (long range) and 1 (receiver LED) of the model's Adveanced list; "-1" marks a missing feature.
    QString advancedItem(int item) const;

    Ui::FormSetting* ui;
    QString pictureDir;
    QString buttonColour;
    QString receiveText;
};
