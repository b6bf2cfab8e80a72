#pragma once

#include <QDialog>
#include <QString>

class KeyboardHook;

namespace Ui {
class addKey;
}

// Picks one key for a macro step: the name of the key of the last key event (press or release, left
// and right modifiers told apart), captured by the single-key hook. OK ends exec() with Accepted, Cancel
// and the close button with Rejected; the opener then reads `accepted` and `keyText`.
class addKey : public QDialog
{
    Q_OBJECT

  public:
    explicit addKey(QWidget* parent = nullptr);
    ~addKey() override;

    bool accepted = false;
    QString keyText; // empty when the last key has no name

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void on_NewHong_2_clicked();
    void UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu);
    void SlotAllLanguage(int index);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void applySkin();

    KeyboardHook* hook;
    Ui::addKey* ui;
    QString pictureDir;
};
