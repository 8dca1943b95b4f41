#include "app/orvanta_app.h"
#include "app/orvantaapplication.h"
#include "runtime/heaptuning.h"

int main(int argc, char *argv[])
{
    orv::keepFreedHeap();
    orv::OrvantaApplication app(argc, argv);
    orv::orvanta application;
    const orv::StartOutcome outcome = application.open(app.arguments().value(1));
    if (outcome == orv::StartOutcome::OpenedMainWindow)
        return app.exec();
    return outcome == orv::StartOutcome::NoWindow ? 1 : 0;
}
