#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QDialog>
#include <QString>

namespace Ui {
class UpDataParam;
}
class QTimer;

// Which text the next wait dialog shows: 0 the wait text, 1 the import text. The button page's import
// sets it to 1 while it builds and runs its dialog. GUI thread only.
extern int WaitTextIndex;
// The result of the last ReadImportFile: 0 accepted, 1 unreadable or not an export file, 2 another
// sensor or too many DPI levels. The import-failure message picks its text by it. GUI thread only.
extern int ImportResult;

// The small wait dialog that covers the filling of the pages from the device, and the place where an
// exported configuration is read back and applied. Always run with exec(): its single-shot close timer
// does the work and closes it.
class UpDataParam : public QDialog
{
    Q_OBJECT

  public:
    explicit UpDataParam(QWidget* parent = nullptr);
    ~UpDataParam() override;

    // (Re)starts the 2500 ms single-shot close timer; exec() must follow.
    void StartCloseTimer();
    // Whether the close timer is still counting (its work has not started yet).
    bool CloseTimerActive() const;

    // Reads an exported configuration (device/ConfigFile) for the connected model into *out: 0 accepted,
    // 1 the file cannot be read, its tag is wrong or its image block is not one whole image, 2 another
    // sensor or more DPI levels than the model allows. *out is written only for 0.
    int ReadImportFile(QString path, FlashDataMap* out);

    QString ImportFilePath;
    bool ImportMode = false;
    bool RefreshWaitMode = false;

  public slots:
    void onTimeupDestroy();
    void SlotAllLanguage(int index);
    // Escape and the window manager's close are refused: only the dialog's own work ends it.
    void reject() override;

  private:
    void closeNow();
    void refreshWait();
    void importFile();
    void connectionWait();
    void cacheFallback();
    // Polls both page flags up to 12 times, 500 ms apart; true when both were set.
    bool waitForPages();

    Ui::UpDataParam* ui;
    QTimer* m_closeTimer = nullptr;
    QString m_pictureDir;
    bool m_closing = false;
};
