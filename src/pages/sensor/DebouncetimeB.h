#pragma once

#include <QFrame>
#include <QString>

namespace Ui {
class DebouncetimeB;
}

// The debounce time as a slider with a number beside it, 1 to 20 ms; no page places it. A released or
// stepped slider writes the time; no notice opens.
class DebouncetimeB : public QFrame
{
    Q_OBJECT

  public:
    explicit DebouncetimeB(QWidget* parent = nullptr);
    ~DebouncetimeB() override;

    // Shows `value` without writing.
    void SetValue(int value);
    void SetSuffix(QString suffix);

  public slots:
    void on_Debunce_sliderMoved(int position);
    void on_Debunce_valueChanged(int value);

  private:
    void applySkin();

    Ui::DebouncetimeB* ui;
    QString pictureDir;
};
