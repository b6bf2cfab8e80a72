#pragma once

#include <QDialog>
#include <QString>

class QXmlStreamReader;

namespace Ui {
class ExeIsRun;
}

// The message of a second start while the program runs. At that point no language table is loaded, so the
// dialog reads its texts (element EXEIsRun) from the language file of the language stored in Macro.ini.
// The macro page shows it too, with its label_2 or PleaseStop text, and a damaged file of the program
// folder (or of the per-user folder, started anew) is named in it.
class ExeIsRun : public QDialog
{
    Q_OBJECT

  public:
    explicit ExeIsRun(QWidget* parent = nullptr);
    ~ExeIsRun() override;

    // The message shows the label_2 text ("select a macro first").
    void ShowLabel2Text();
    // The message shows the PleaseStop text ("stop recording first").
    void ShowPleaseStopText();
    // The message names a damaged file: of the per-user folder, started anew (or, when it could not be,
    // left as it is); else of the program folder.
    void ShowDamagedFileText(const QString& path, bool startedAnew = true);

  public slots:
    void on_NewHong_clicked();
    void on_CloseButton_clicked();
    void SlotChangeLanguage(int index);

  private:
    void applySkin();
    void readRoot(QXmlStreamReader& reader);
    void readTexts(QXmlStreamReader& reader);
    static void skipElement(QXmlStreamReader& reader);

    Ui::ExeIsRun* ui;
    QString pictureDir;
    QString label2Text;
    QString pleaseStopText;
    QString damagedFileText;
    QString damagedUserFileText;
    QString unwritableUserFileText;
};

// The second start's path: shows ExeIsRun modally and returns the process's exit code (0) once it closes.
int ShowAlreadyRunning();

// Makes SayFileDamaged (app/DamagedFile.h) tell the user in this message as soon as the event loop runs.
void InstallDamagedFileNotice();
