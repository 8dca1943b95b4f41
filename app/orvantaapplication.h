#pragma once

#include <QApplication>

#include <exception>

namespace orv {

// The program's QApplication: an exception that escapes an event handler reaches the error hook
// instead of ending the process, and std::terminate reports through it before the process aborts.
class OrvantaApplication : public QApplication
{
    Q_OBJECT

public:
    OrvantaApplication(int &argc, char **argv);
    ~OrvantaApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::terminate_handler m_previousTerminate = nullptr;
};

} // namespace orv
