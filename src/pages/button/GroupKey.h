#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class KeyboardHook;

namespace Ui {
class GroupKey;
}

// Records a key combination for a mouse button: the ticked modifiers Shift, Ctrl, Alt, Win and up to
// three keys typed within two seconds, captured by the combination key hook. The opener runs it with
// exec() and then reads `accepted` and `keyText` (exec()'s result says nothing: every way out is close()).
class GroupKey : public QDialog
{
    Q_OBJECT

  public:
    explicit GroupKey(QWidget* parent = nullptr);
    ~GroupKey() override;

    bool accepted = false;
    QString keyText; // for example "Ctrl+Alt+Del"; modifiers first, then the typed keys

  public slots:
    void on_CloseButton_clicked();
    void on_NewHong_2_clicked();
    void on_NewHong_clicked();
    void UpdateCapslockTip(int keyCode, bool downOrUp, bool aotu);
    void on_lineEdit_textEdited(const QString& text);
    void SlotAllLanguage(int index);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void applySkin();

    KeyboardHook* hook;
    int plusCount = 0;
    int lastKeyCode = -1;
    bool firstKey = true;
    QElapsedTimer sequenceTimer;
    Ui::GroupKey* ui;
    QString pictureDir;
};
