#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class DebouncetimeC;
}

// The debounce time as a number between minus and plus buttons; no page places it. Each step writes the
// new time; no notice opens.
class DebouncetimeC : public QFrame
{
    Q_OBJECT

  public:
    explicit DebouncetimeC(QWidget* parent = nullptr);
    ~DebouncetimeC() override;

    // Shows `value` without writing.
    void SetValue(int value);
    void SetSuffix(QString suffix);

  public slots:
    void on_AddLevelA_clicked();
    void on_ReduceLevelA_clicked();

  private:
    void applySkin();

    Ui::DebouncetimeC* ui;
    QString pictureDir;
};
