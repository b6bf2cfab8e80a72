#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QString>
#include <QVector>
#include <QWidget>

namespace Ui {
class Buttoninterface;
}

// The button-mapping page. Its constructor creates the program's one Worker. This page fills its model
// of the buttons from device images, rebuilds nothing yet for macros, and runs the import and the
// factory reset of the whole configuration.
class Buttoninterface : public QWidget
{
    Q_OBJECT

  public:
    explicit Buttoninterface(QWidget* parent = nullptr);
    ~Buttoninterface() override;

    // What each shown button does (category, value, extra), buttons 0 to KeyNumber - 1 of the model.
    QVector<int> buttonCategories;
    QVector<int> buttonValues;
    QVector<int> buttonExtras;

  public slots:
    void SlotUpDataButtonUIButton(FlashDataMap image);
    void SlotUpDataButtonUIB(FlashDataMap image);
    void SlotFormResetButton();
    void SlotAddMacroButton();
    void SlotMouseIndex(int index);
    void SlotAllLanguage(int index);
    void on_ImportData_clicked();
    void on_Reset_clicked();
    void on_OutputData_clicked();

  private:
    void applySkin();
    void fillFromImage(const FlashDataMap& image);
    // Places a dialog made for this page: centred on it, shifted up and left.
    void placeOverPage(QWidget* dialog) const;

    Ui::Buttoninterface* ui;
    QString pictureDir;
};

// Writes the exported configuration: the tag, the model's sensor name and the image, each a
// length-prefixed 12-, 12- and 10,428-byte block. false when the file cannot be written.
bool ExportButtonFile(const QString& path, const FlashDataMap& record);
