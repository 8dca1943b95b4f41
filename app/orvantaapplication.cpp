#include "orvantaapplication.h"

#include "errorhook.h"
#include "orvanta_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMetaEnum>
#include <QPointer>
#include <QTranslator>

#include <exception>

namespace orv {

namespace {

class OrvantaApplication : public QApplication
{
public:
    OrvantaApplication(int &argc, char **argv);
    ~OrvantaApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::terminate_handler m_previousTerminate = nullptr;
};

OrvantaApplication::OrvantaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("orvanta"));
    m_previousTerminate = installTerminateHook();
    // Qt's own dialogs and menus (file dialogs, an editor's context menu) speak Chinese like the rest of
    // the program, whatever the desktop's language. Without Qt's translations installed they stay English.
    auto *translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

OrvantaApplication::~OrvantaApplication()
{
    std::set_terminate(m_previousTerminate);
}

bool OrvantaApplication::notify(QObject *receiver, QEvent *event)
{
    // The failing handler may have deleted its receiver, or the event, before throwing.
    const QPointer<QObject> guard(receiver);
    const QEvent::Type type = event->type();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const QString script = QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(type));
        orvanta::systemerror(describeException(std::current_exception(), script, guard.data()));
    }
    return false;
}

} // namespace

std::unique_ptr<QCoreApplication> makeOrvantaApplication(int &argc, char **argv)
{
    return std::make_unique<OrvantaApplication>(argc, argv);
}

} // namespace orv
