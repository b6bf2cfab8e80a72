#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class QuestionDialog;
}

// Asks for the name of a new macro, or the new name of one. What can be typed is shaped as it goes: at
// most 30 bytes (the size of the device's name field), no spaces at the end, none of the punctuation that
// the line edit refuses, nothing while Shift is held. Enter and Esc do nothing; the opener reads `result`
// after exec(): the text after OK, empty after Cancel or close.
class QuestionDialog : public QDialog
{
    Q_OBJECT

  public:
    explicit QuestionDialog(QWidget* parent = nullptr);
    ~QuestionDialog() override;

    // The prompt: the rename text when `rename`, else the new-macro text.
    void SetRenameMode(bool rename);

    QString result;

    // The longest prefix of `text` that fits into the name field, cut on a character boundary.
    static QString FitNameField(const QString& text);

  public slots:
    void WindowClosedLan();
    void on_CloseButton_clicked();
    void on_NewHong_clicked();
    void SlotAllLanguage(int index);
    void on_lineEdit_textEdited(QString text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void applySkin();

    Ui::QuestionDialog* ui;
    QString pictureDir;
    QString newMacroPrompt;
    QString renamePrompt;
};
