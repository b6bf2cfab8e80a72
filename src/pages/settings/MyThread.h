#pragma once

#include <QThread>

// The screen dialog's background worker. Nothing starts it; should anything do so, it runs until it is
// asked to stop, and its owner's destruction asks and waits.
class MyThread : public QThread
{
    Q_OBJECT

  public:
    explicit MyThread(QObject* parent = nullptr) : QThread(parent) {}
    ~MyThread() override;

  protected:
    void run() override;
};
