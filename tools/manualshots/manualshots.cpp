// Takes the pictures of the user manual from the program itself: the main window with a small sample
// quotation, then each window that a menu item opens, grabbed from inside the process (no window
// manager is needed, and none is there under Xvfb). A command whose window does not exist in this build
// shows a notice instead; its picture is skipped and named on the output, so the manual leaves it out.
//
//   orvanta_manual_shots PROGRAM_FOLDER OUTPUT_FOLDER
//   orvanta_manual_shots PROGRAM_FOLDER --save-sample FILE.orv
//
// PROGRAM_FOLDER is the built program folder (its data/ is copied into a scratch folder, since the
// program writes there). scripts/take-screenshots runs this under Xvfb. The second form saves the
// sample quotation as a document file instead, for tests that need a real one.

#include "app/orvanta.h"
#include "app/orvantaapplication.h"
#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/decimal.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

using namespace orv;

namespace {

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

bool copyFolder(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return QDir().mkpath(QDir(to).filePath(QStringLiteral("log")));
}

void wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        PostQueue::drain();
        QThread::msleep(10);
    }
}

Decimal money(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value_or(Decimal());
}

// A four-day trip with the kinds of item an operator meets most, one package and tag templates, so
// that the sheet shows generated texts, the reception standards and the totals.
void fillSample(uo_bjd &doc)
{
    Table &header = *doc.dw_orv_bjd_data();
    Table &days = *doc.dw_orv_bjd_rc_data();
    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    days.reset();
    items.reset();
    const int h = doc.titleRow();
    header.setValue(h, col::bjdmc, QStringLiteral("杭州苏州四日游"));
    header.setValue(h, col::renshu, 20);
    header.setValue(h, col::ksrq, QDateTime(QDate(2027, 4, 6), QTime(0, 0)));
    header.setValue(h, col::zk, money("0.95"));
    for (const QString &column :
         {col::rcjtbz, col::zsbz, col::dybz, col::cybz, col::mpbz, col::bxbz, col::qtfybz})
        header.setValue(h, column, QStringLiteral("<orv:自动>"));
    header.setValue(h, col::wxts, QStringLiteral("请携带身份证原件；景区游览请穿舒适的鞋子。"));

    const struct
    {
        const char *name;
        const char *city;
        const char *province;
        const char *lodging;
    } plan[] = {
        {"第一天 上海—杭州", "杭州", "浙江", "杭州西湖边酒店（或同级）"},
        {"第二天 杭州", "杭州", "浙江", "杭州西湖边酒店（或同级）"},
        {"第三天 杭州—苏州", "苏州", "江苏", "苏州园区酒店（或同级）"},
        {"第四天 苏州—上海", "苏州", "江苏", ""},
    };
    int day = 0;
    for (const auto &p : plan) {
        ++day;
        const int d = days.appendRow();
        days.setValue(d, col::rcid, day);
        days.setValue(d, col::ssts, day);
        days.setValue(d, col::id, 100 + day);
        days.setValue(d, col::rcmc, QString::fromUtf8(p.name));
        days.setValue(d, col::guo, QStringLiteral("中国"));
        days.setValue(d, col::sheng, QString::fromUtf8(p.province));
        days.setValue(d, col::sscs, QString::fromUtf8(p.city));
        days.setValue(d, col::ccjl, QStringLiteral("约%1公里").arg(day == 2 ? 30 : 170));
        days.setValue(d, col::zs, QString::fromUtf8(p.lodging));
        days.setValue(d, col::ifzs, *p.lodging ? 1 : 0);
        days.setValue(d, col::zc, day > 1 ? 1 : 0);
        days.setValue(d, col::wc, 1);
        days.setValue(d, col::zcsm, day > 1 ? QStringLiteral("酒店自助早餐") : QString());
        days.setValue(d, col::wcsm, QStringLiteral("特色午餐（十菜一汤）"));
        days.setValue(d, col::rcsmcode, QStringLiteral("<orv:自动>"));
    }

    int jdid = 0;
    const auto addItem = [&](int onDay, const QString &kind, const QString &name, const char *price,
                             int tc = 0, int tcid = 0) {
        const int r = items.appendRow();
        ++jdid;
        items.setValue(r, col::jdid, jdid);
        items.setValue(r, col::id, 500 + jdid);
        items.setValue(r, col::sx, jdid);
        items.setValue(r, col::rcid, onDay);
        items.setValue(r, col::tc, tc);
        items.setValue(r, col::tcid, tc == 2 ? jdid : tcid);
        items.setValue(r, col::lx, kind);
        items.setValue(r, col::jdmc, name);
        items.setValue(r, col::guo, QStringLiteral("中国"));
        items.setValue(r, col::sscs, onDay <= 2 ? QStringLiteral("杭州") : QStringLiteral("苏州"));
        items.setValue(r, col::mpjg, money(price));
        items.setValue(r, col::dw, QStringLiteral("人"));
        // Prices are per person and run on their day: the execution count, not the head count, multiplies
        // them.
        items.setValue(r, col::zxsl, 1);
        items.setValue(r, col::ifsx, 1);
        items.setValue(r, col::jsfs, 0);
        items.setValue(r, col::jsff, QStringLiteral("<%1>").arg(onDay));
        items.setValue(r, col::jdsm, QStringLiteral("<orv:自动>"));
        return jdid;
    };
    // The coach is the group's: its whole-trip price is shared by the head count.
    const int coach = addItem(1, kind::kTransport, QStringLiteral("旅游大巴（全程）"), "600");
    items.setValue(coach, col::jsff, QStringLiteral("<100>"));
    items.setValue(coach, col::ysf, QStringLiteral("÷人数"));
    addItem(1, kind::kSight, QStringLiteral("西湖游船"), "55");
    addItem(2, kind::kSight, QStringLiteral("灵隐寺"), "75");
    addItem(2, kind::kDinner, QStringLiteral("楼外楼杭帮菜"), "80");
    addItem(3, kind::kSight, QStringLiteral("拙政园"), "80");
    addItem(3, kind::kLodging, QStringLiteral("苏州园区酒店"), "260");
    addItem(4, kind::kSight, QStringLiteral("周庄古镇"), "100");
    const int package = addItem(4, kind::kPackage, QStringLiteral("水乡夜游套餐"), "150", 2);
    addItem(4, kind::kSight, QStringLiteral("周庄夜游船"), "80", 1, package);
    addItem(4, kind::kDinner, QStringLiteral("万三蹄宴"), "60", 1, package);
    doc.uf_refresh(DocEvent::Opened);
}

class Shooter
{
public:
    Shooter(w_orv_bjd &window, const QString &output) : m_window(window), m_output(output) { }

    void shootMainWindow(const QString &file)
    {
        wait(500);
        save(&m_window, file);
    }

    // The sheet scrolled to its end: the reception standards, the totals and the item list.
    void shootSheetEnd(const QString &file)
    {
        for (QScrollBar *bar : m_window.findChildren<QScrollBar *>())
            if (bar->orientation() == Qt::Vertical && bar->isVisible() && bar->maximum() > 0)
                bar->setValue(bar->maximum());
        wait(300);
        save(&m_window, file);
    }

    // Chooses the menu item and grabs the window that it opens.
    void shootCommand(const QString &item, const QString &file)
    {
        QAction *action = m_window.menu()->item(item);
        if (!action) {
            say(QStringLiteral("skipped %1: no menu item %2").arg(file, item));
            return;
        }
        shoot(item, file, [action] { action->trigger(); });
    }

    // Runs `open` and grabs the window that it opens, modal or not, then closes it.
    void shoot(const QString &what, const QString &file, const std::function<void()> &open)
    {
        // The toolbox stands beside the document from its start; its command would close it.
        if (what == QLatin1String("m_toolswin")) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->objectName() == QLatin1String("w_tools")) {
                    save(w, file);
                    return;
                }
            }
        }
        QSet<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        m_notices = 0;
        bool done = false;
        QTimer::singleShot(800, &m_window, [&] {
            QWidget *shown = QApplication::activeModalWidget();
            if (!shown) {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && !before.contains(w) && w->isWindow() && !w->inherits("QMenu"))
                        shown = w;
            }
            if (shown && m_notices == 0)
                save(shown, file);
            else
                say(QStringLiteral("skipped %1: %2 opens no window in this build").arg(file, what));
            if (auto *dialog = qobject_cast<QDialog *>(shown))
                dialog->reject();
            else if (shown)
                shown->close();
            done = true;
        });
        open();
        while (!done)
            wait(50);
        wait(200);
    }

    // Notices (a command not available yet) are counted and answered; questions are answered No, so
    // closing an editor keeps the sample as it is.
    MessageAnswer answer(const MessageRequest &request)
    {
        if (request.buttons == MessageButtons::Ok)
            ++m_notices;
        switch (request.buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::OkCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::No;
        }
        return MessageAnswer::Ok;
    }

private:
    void save(QWidget *widget, const QString &file)
    {
        const QString path = QDir(m_output).filePath(file);
        if (widget->grab().save(path, "PNG"))
            say(QStringLiteral("wrote %1").arg(path));
        else
            say(QStringLiteral("could not write %1").arg(path));
    }

    w_orv_bjd &m_window;
    QString m_output;
    int m_notices = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool saveSample = argc == 4 && std::string_view(argv[2]) == "--save-sample";
    if (argc != 3 && !saveSample) {
        std::fprintf(
            stderr,
            "usage: %s PROGRAM_FOLDER OUTPUT_FOLDER\n       %s PROGRAM_FOLDER --save-sample FILE.orv\n",
            argv[0], argv[0]);
        return 2;
    }
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString output = QDir(QString::fromLocal8Bit(argv[saveSample ? 3 : 2])).absolutePath();
    QTemporaryDir scratch;
    const QString appRoot = QDir(scratch.path()).filePath(QStringLiteral("app"));
    const QString documents = QDir(scratch.path()).filePath(QStringLiteral("documents"));
    if (!scratch.isValid() || !copyFolder(QDir(program).filePath(QStringLiteral("data")), appRoot + "/data")
        || !QDir().mkpath(documents)
        || !QDir().mkpath(saveSample ? QFileInfo(output).absolutePath() : output)) {
        std::fprintf(stderr, "cannot prepare the scratch program folder\n");
        return 1;
    }
    qputenv("ORVANTA_RUNTIME_DIR", QDir(scratch.path()).filePath(QStringLiteral("run")).toLocal8Bit());

    const std::unique_ptr<QCoreApplication> app = makeOrvantaApplication(argc, argv);
    GlobalState &g = globals();
    g.as_appname = kAppName;
    g.as_apppath = appRoot;
    g.as_mydocuments = documents;
    g.as_currentpath = documents;
    g.as_profile = QDir(appRoot).filePath(QStringLiteral("Orvanta.ini"));
    // The About window shows the maker's address as a started program has it.
    g.mrwz_web = makerWebAddress();

    auto window = std::make_unique<w_orv_bjd>();
    Shooter shooter(*window, output);
    const MessageService::Handler previous
        = MessageService::setHandler([&shooter](const MessageRequest &r) { return shooter.answer(r); });
    w_orv_bjd::setProcessEnd([](int) {});
    window->resize(1280, 860);
    window->show();
    window->ue_opened();
    window->ue_showrighthelp();
    wait(300);
    uo_bjd &doc = *window->uo_bjdview();
    fillSample(doc);
    if (saveSample) {
        FileDialogRecorder dialogs;
        dialogs.answer(output);
        const bool saved = window->ue_save() == 0 && QFileInfo(output).isFile();
        say(saved ? QStringLiteral("saved %1").arg(output) : QStringLiteral("could not save %1").arg(output));
        window.reset();
        PostQueue::drain();
        MessageService::setHandler(previous);
        return saved ? 0 : 1;
    }

    shooter.shootMainWindow(QStringLiteral("main-window.png"));
    shooter.shootSheetEnd(QStringLiteral("sheet-end.png"));
    // The sample's items: 5 is a sight on day 3, 8 the package.
    shooter.shoot(QStringLiteral("the item editor"), QStringLiteral("item-editor.png"), [&doc] {
        doc.ue_editjd({kind::kSight, 5, QStringLiteral("拙政园"), 3, 0, 0});
    });
    shooter.shoot(QStringLiteral("the package editor"), QStringLiteral("package-editor.png"),
                  [&doc] { doc.ue_edittc(8); });
    shooter.shoot(QStringLiteral("the day editor"), QStringLiteral("day-editor.png"),
                  [&doc] { doc.ue_editrc(3); });
    shooter.shoot(QStringLiteral("the day arrangement"), QStringLiteral("day-arrangement.png"),
                  [&doc] { doc.ue_editrcjd(2, kind::kLunch); });
    // The first interface of a new document: the day list.
    shooter.shoot(QStringLiteral("the interface editor"), QStringLiteral("interface-editor.png"),
                  [&doc] { doc.ue_editsq(1); });
    const struct
    {
        const char *item;
        const char *file;
    } commands[] = {
        {"m_addrc", "add-days.png"},       {"m_find", "find.png"},       {"m_clearjg1", "clear-prices.png"},
        {"m_mbgl", "templates.png"},       {"m_sjgl", "interfaces.png"}, {"m_toolswin", "toolbox.png"},
        {"m_checkms", "office-check.png"}, {"m_xtcs", "options.png"},    {"m_about", "about.png"},
    };
    for (const auto &c : commands)
        shooter.shootCommand(QString::fromLatin1(c.item), QString::fromLatin1(c.file));

    window.reset();
    PostQueue::drain();
    MessageService::setHandler(previous);
    return 0;
}
