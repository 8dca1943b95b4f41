/*
 * Opens what the first argument names, or an empty name without one. The event loop runs only for
 * a main window; otherwise the exit code is 1 for no window and 0 for other outcomes.
 */
#include "app/orvanta_app.h"
#include "app/orvantaapplication.h"
#include "runtime/heaptuning.h"

int main(int argc, char *argv[])
{
    orv::keepFreedHeap();
    const std::unique_ptr<QCoreApplication> app = orv::makeOrvantaApplication(argc, argv);
    orv::orvanta application;
    const orv::StartOutcome outcome = application.open(QCoreApplication::arguments().value(1));
    if (outcome == orv::StartOutcome::OpenedMainWindow)
        return QCoreApplication::exec();
    return outcome == orv::StartOutcome::NoWindow ? 1 : 0;
}
