// The quotation sheet as the operator waits for it, measured from the operator's action to the screen
// done: the document window shown offscreen at 1600×1000 with the toolbox beside it, as it opens by
// itself, and the large document at once, twice and four times its items (the benchmark's argument).
//
// - BM_OpenToPaintedSheet: the window made and shown as the start-up shows it, its first paint, then the
//   document opened into it, until its sheet and the toolbox's tree are painted.
// - BM_EditHeadCount, BM_EditItemPrice, BM_EditDayTemplate: a value typed into the sheet part's own
//   editor, as the operator clicks into the field and types (not timed), then the key that commits it
//   (Enter; Ctrl+Enter in a multi-line template), timed from that key press. The value goes in as the
//   operator's does: the part's editor, the document control's one entry for edits, its refresh chain.
// - BM_MoveDayDown: a click on 下移 of a day, timed from the click.
// - BM_MoveDayDownAfterTemplate, BM_EditItemPriceAfterTemplate: the same after the operator opened one
//   day's template with its tag palette (标签) and closed the palette again, before the first iteration.
// The place acted on is scrolled into view first, as the operator sees it.
//
// "Screen done" (screendone.h): every call the action posted has run (the toolbox's update of its tree
// among them), Qt's posted events with the windows' paints and backing-store flushes have been delivered,
// and a round of the event loop found nothing left. The offscreen backing store leaves out only what a
// window server adds on a real screen (the copy to the server).
//
// Counters, per action: window_cpu_ms (CPU of the windows' thread while timed), other_cpu_ms (CPU of the
// other threads from the action until the working copy it handed on is written: mostly that copy),
// sheet_paints (paint passes of the window that reached the sheet's visible area), sheet_kpixels (thousands
// of its pixels they painted) and sheet_paint_ms (from the action to the first of them; for the open, from
// the start of the document's open, after the window's first paint); for the open also window_shown_ms
// (from the start until the empty window is painted, before the document is opened into it).
//
// Goals: every edit within 16 ms at 1× and 40 ms at 4×, its cost growing with the rows it changes, not
// with the document; open to a painted sheet within 100 ms at 4×.
//
// Run: QT_QPA_PLATFORM=offscreen <build>/bench/bin/bench_sheet [--benchmark_repetitions=5 ...]
// Profile one edit or the open alone: valgrind --tool=callgrind --toggle-collect='*actUntilScreenDone*'
// (or '*openWindow*') <build>/bench/bin/bench_sheet --benchmark_filter='BM_EditHeadCount/scale:1$'

#include "benchprocess.h"
#include "largedocument.h"
#include "screendone.h"

#include "app/orvanta.h"
#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "logic/document/workingfoldercheck.h"
#include "runtime/decimal.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/text/dw_bq_rcxm.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using namespace orv;
using namespace benchdoc;

constexpr int kScales[] = {1, 2, 4};

// A program folder, a documents folder, and the large document at each scale saved once by the program.
class Scene
{
public:
    bool prepare(QString *error);
    QString documentFile(int scale) const { return m_files.at(scale); }
    MessageRecorder &messages() { return m_messages; }

    // Every window names its working folder after its clock: each gets a second of its own.
    QDateTime nextClock() { return QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(++m_windows); }

private:
    QString scratch(const QString &name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
    MessageRecorder m_messages;
    FileDialogRecorder m_dialogs;
    std::map<int, QString> m_files;
    qint64 m_windows = 0;
};

bool Scene::prepare(QString *error)
{
    const auto fail = [error](const QString &text) {
        *error = text;
        return false;
    };
    if (!m_root.isValid())
        return fail(QStringLiteral("no temporary folder"));
    qputenv("ORVANTA_RUNTIME_DIR", QFile::encodeName(scratch(QStringLiteral("runtime"))));
    QDir().mkpath(scratch(QStringLiteral("runtime")));
    resetGlobals();
    GlobalState &g = globals();
    g.as_appname = kAppName;
    g.as_apppath = scratch(QStringLiteral("program"));
    g.as_mydocuments = scratch(QStringLiteral("documents"));
    g.as_currentpath = g.as_mydocuments;
    QDir().mkpath(QDir(g.as_apppath).filePath(QStringLiteral("data/log")));
    QDir().mkpath(workingFoldersRoot());

    for (const int scale : kScales) {
        const QString file
            = QDir(g.as_mydocuments)
                  .filePath(QStringLiteral("%1x%2%3").arg(kDocumentName).arg(scale).arg(docfile::kExtension));
        const QString folder
            = QDir(workingFoldersRoot()).filePath(QStringLiteral("orv%1").arg(scale, 12, 10, QChar(u'0')));
        QDir().mkpath(folder);
        // A new document each time, saved through the dialog under its own name.
        g.as_pathfile.clear();
        g.as_filename.clear();
        g.as_bjdmc.clear();
        g.as_tempname = folder;
        g.as_orvprofile = QDir(folder).filePath(docfile::kConfigFile);
        if (!IniFile::writeString(g.as_orvprofile, docfile::kConfigSection, docfile::kVersionKey,
                                  kDataVersion))
            return fail(QStringLiteral("cannot write the working folder's ini"));
        uo_bjd builder;
        m_dialogs.answer(file);
        builder.ue_newfile();
        PostQueue::drain();
        fillDocument(builder, scale);
        (void)builder.uf_refresh(DocEvent::Refresh);
        if (builder.ue_savefile(0) != 1)
            return fail(QStringLiteral("building the document failed: ") + m_messages.texts().join('|'));
        PostQueue::drain();
        QDir::setCurrent(m_root.path());
        QDir(folder).removeRecursively();
        if (!QFileInfo(file).isFile())
            return fail(QStringLiteral("the document was not written: ") + file);
        m_files[scale] = file;
    }
    g.as_tempname.clear();
    g.as_pathfile.clear();
    g.as_filename.clear();
    g.as_bjdmc.clear();
    return m_messages.messages().isEmpty()
        ? true
        : fail(QStringLiteral("unexpected boxes: ") + m_messages.texts().join('|'));
}

Scene *scene = nullptr;

bool boxesShown(benchmark::State &state)
{
    if (scene->messages().messages().isEmpty())
        return false;
    state.SkipWithError(
        ("a message box came up: " + scene->messages().texts().join('|')).toStdString().c_str());
    return true;
}

bool toolboxShown(w_orv_bjd &window)
{
    const QWidget *toolbox = window.commands()->toolbox();
    return toolbox && toolbox->isVisible();
}

// The sheet's area of the window: what its scroll area shows.
QWidget *sheetArea(w_orv_bjd &window)
{
    return window.sheet()->viewport();
}

// What one timed action cost beyond its real time, summed over the iterations.
struct ActionCosts
{
    double windowCpu = 0;
    double otherCpu = 0;
    double sheetPaints = 0;
    double sheetPixels = 0;
    double sheetPaintMs = 0;

    void report(benchmark::State &state) const
    {
        const auto average
            = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
        state.counters["window_cpu_ms"] = average(windowCpu);
        state.counters["other_cpu_ms"] = average(otherCpu);
        state.counters["sheet_paints"] = average(sheetPaints);
        state.counters["sheet_kpixels"] = average(sheetPixels / 1000);
        state.counters["sheet_paint_ms"] = average(sheetPaintMs);
    }
};

// The clocks at the start of a timed action; taken while the timing is paused.
struct ActionStart
{
    double thread = threadCpuMs();
    double process = processCpuMs();
};

// After a timed action: waits, not timed, for the working copy it handed on, and adds what it cost.
void addCosts(ActionCosts &costs, const ActionStart &start, double threadDone, const PaintWatch &paints,
              uo_bjd &doc)
{
    doc.waitForWorkingCopy();
    const double thread = threadCpuMs();
    const double process = processCpuMs();
    costs.windowCpu += threadDone - start.thread;
    costs.otherCpu += (process - start.process) - (thread - start.thread);
    costs.sheetPaints += paints.passes();
    costs.sheetPixels += double(paints.pixels());
    costs.sheetPaintMs += qMax(0.0, paints.firstPaintMs());
}

// The document window as the start-up opens it, at a desktop's size: made and shown, its first paint,
// then the document file opened into it, until the screen is done. The sheet's paints are watched from
// the open of the document on. A function of its own, so that a profiler can collect the open alone.
[[gnu::noinline]] std::unique_ptr<w_orv_bjd>
openWindow(const QString &file, std::unique_ptr<PaintWatch> *paints = nullptr, double *shownMs = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    GlobalState &g = globals();
    g.as_command = file;
    g.as_tempname.clear();
    auto window = std::make_unique<w_orv_bjd>();
    const QDateTime when = scene->nextClock();
    window->setClock([when] { return when; });
    window->resize(1600, 1000);
    window->show();
    (void)untilScreenDone();
    if (shownMs)
        *shownMs += double(clock.nsecsElapsed()) / 1e6;
    if (paints) {
        *paints = std::make_unique<PaintWatch>(sheetArea(*window));
        (*paints)->arm();
    }
    window->ue_opened();
    (void)untilScreenDone();
    return window;
}

// Closes the window as the operator does, nothing left to save, which removes its working folder.
void closeWindow(std::unique_ptr<w_orv_bjd> &window)
{
    if (!window)
        return;
    window->uo_bjdview()->ue_resetupdate();
    window->close();
    window.reset();
    (void)untilScreenDone();
}

void BM_OpenToPaintedSheet(benchmark::State &state)
{
    const QString file = scene->documentFile(int(state.range(0)));
    ActionCosts costs;
    double shownMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ActionStart start;
        std::unique_ptr<PaintWatch> paints;
        state.ResumeTiming();
        std::unique_ptr<w_orv_bjd> window = openWindow(file, &paints, &shownMs);
        const double threadDone = threadCpuMs();
        state.PauseTiming();
        addCosts(costs, start, threadDone, *paints, *window->uo_bjdview());
        paints.reset();
        const bool failed = boxesShown(state)
            || window->uo_bjdview()->dw_orv_bjd_rc_data()->rowCount() != kDays || !toolboxShown(*window);
        closeWindow(window);
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("the document did not open");
            break;
        }
    }
    costs.report(state);
    state.counters["window_shown_ms"] = benchmark::Counter(shownMs, benchmark::Counter::kAvgIterations);
}

// ------------------------------------------------------------------ the operator's actions

SheetView &sheetView(w_orv_bjd &window, QuotationSheet::PartKind kind)
{
    return *qobject_cast<SheetView *>(window.sheet()->part(kind));
}

// Scrolls the sheet just enough to show an object of a row, as the operator scrolls to it.
void showObject(w_orv_bjd &window, SheetView &view, int row, const QString &object)
{
    const QRect rect = view.objectRect(row, object);
    window.sheet()->showPageArea(view.y() + rect.top(), rect.height());
}

// A click of the operator's mouse where an object of a row stands.
bool clickObject(SheetView &view, int row, const QString &object)
{
    const QRect rect = view.objectRect(row, object);
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center());
    return true;
}

// One edit: prepared and typed while the timing is paused, then `act` (the key press or click) timed
// until the screen is done; `done` tells whether the document took it.
struct Edit
{
    std::function<void()> act;
    std::function<bool()> done;
};

// Clicks into the field of an object of a row, as the operator does, and types `text` into the editor
// that opens there; the returned edit commits it with its key (Enter, or Ctrl+Enter in a multi-line
// editor). Nothing (an edit without act) when no editor took the typing.
Edit typeInto(w_orv_bjd &window, SheetView &view, int row, const QString &object, const QString &text,
              std::function<bool()> done)
{
    showObject(window, view, row, object);
    if (!clickObject(view, row, object))
        return {};
    (void)untilScreenDone();
    QWidget *editor = view.editor();
    QWidget *focus = QApplication::focusWidget();
    if (!editor || !focus || (focus != editor && !editor->isAncestorOf(focus)))
        return {};
    view.setEditorText(text);
    const bool multiline = qobject_cast<QPlainTextEdit *>(editor) != nullptr;
    return {[focus, multiline] {
                QTest::keyClick(focus, Qt::Key_Return, multiline ? Qt::ControlModifier : Qt::NoModifier);
            },
            std::move(done)};
}

// The timed part of an edit: the operator's action until the screen is done. A function of its own, so
// that a profiler can collect it alone.
[[gnu::noinline]] bool actUntilScreenDone(const std::function<void()> &act)
{
    act();
    return untilScreenDone();
}

// What the operator did in the window before the timed edits; false when it did not come about.
using Before = std::function<bool(w_orv_bjd &)>;

// Opens a window on the document of the benchmark's scale and times `prepare(window, n)`'s edit once
// per iteration, the window active as when the operator works in it, after `before`.
template<typename Prepare> void runEdits(benchmark::State &state, Prepare prepare, const Before &before = {})
{
    std::unique_ptr<w_orv_bjd> window = openWindow(scene->documentFile(int(state.range(0))));
    if (!toolboxShown(*window)) {
        state.SkipWithError("the toolbox did not open");
        closeWindow(window);
        return;
    }
    window->activateWindow();
    (void)untilScreenDone();
    if (before && !before(*window)) {
        state.SkipWithError("the window did not come to the state the edits start from");
        closeWindow(window);
        return;
    }
    uo_bjd &doc = *window->uo_bjdview();
    PaintWatch paints(sheetArea(*window));
    ActionCosts costs;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Edit edit = prepare(*window, ++n);
        if (!edit.act || boxesShown(state)) {
            state.SkipWithError("no editor took the typing");
            break;
        }
        (void)untilScreenDone();
        const ActionStart start;
        paints.arm();
        state.ResumeTiming();
        const bool settled = actUntilScreenDone(edit.act);
        const double threadDone = threadCpuMs();
        state.PauseTiming();
        addCosts(costs, start, threadDone, paints, doc);
        if (!settled || !edit.done() || boxesShown(state)) {
            state.SkipWithError(settled ? "the edit was not taken" : "the screen never settled");
            break;
        }
        state.ResumeTiming();
    }
    costs.report(state);
    closeWindow(window);
}

// A value other than the one a field holds: the first of `first`, `first + 1`, ….
int otherThan(qint64 current, int first)
{
    return current == first ? first + 1 : first;
}

void BM_EditHeadCount(benchmark::State &state)
{
    runEdits(state, [](w_orv_bjd &window, int n) {
        uo_bjd &doc = *window.uo_bjdview();
        const Table &header = *doc.dw_orv_bjd_data();
        const int row = doc.titleRow();
        const int count = otherThan(header.integer(row, col::renshu), 20 + n % 10);
        return typeInto(window, sheetView(window, QuotationSheet::PartKind::dw_title), 1, col::renshu,
                        QString::number(count),
                        [&header, row, count] { return header.integer(row, col::renshu) == count; });
    });
}

// The day template of the first day opened with its tag palette (标签), then the palette closed (关闭).
bool openedDayTemplate(w_orv_bjd &window)
{
    SheetView &view = sheetView(window, QuotationSheet::PartKind::dw_rc);
    const QString button = QStringLiteral("b_menu");
    showObject(window, view, 1, button);
    if (!clickObject(view, 1, button))
        return false;
    (void)untilScreenDone();
    auto *palette = window.findChild<dw_bq_rcxm *>(QStringLiteral("dw_bq_rcxm"));
    QAbstractButton *close = palette ? palette->object(QStringLiteral("b_close")) : nullptr;
    if (!palette || !palette->isVisible() || !close)
        return false;
    QTest::mouseClick(close, Qt::LeftButton);
    (void)untilScreenDone();
    return !palette->isVisible();
}

Edit itemPriceEdit(w_orv_bjd &window, int n)
{
    SheetView &view = sheetView(window, QuotationSheet::PartKind::dw_orv_bjd_jdbz);
    const Table &items = *window.uo_bjdview()->dw_orv_bjd_rc_jindian_data();
    const int rows = view.rowCount();
    // Package rows show no price of their own: the next row that does.
    for (int k = 0; k < rows; ++k) {
        const int row = 1 + (n * 37 + k) % rows;
        if (view.objectRect(row, col::mpjg).isEmpty())
            continue;
        const qint64 jdid = items.integer(row, col::jdid);
        const int price = otherThan(items.decimal(row, col::mpjg).toInt64(), 100 + n % 500);
        return typeInto(window, view, row, col::mpjg, QString::number(price), [&items, jdid, price] {
            const int at = items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
            return at > 0 && items.decimal(at, col::mpjg) == Decimal(price);
        });
    }
    return {};
}

void BM_EditItemPrice(benchmark::State &state)
{
    runEdits(state, itemPriceEdit);
}

void BM_EditItemPriceAfterTemplate(benchmark::State &state)
{
    runEdits(state, itemPriceEdit, openedDayTemplate);
}

void BM_EditDayTemplate(benchmark::State &state)
{
    runEdits(state, [](w_orv_bjd &window, int n) -> Edit {
        SheetView &view = sheetView(window, QuotationSheet::PartKind::dw_rc);
        const Table &days = *window.uo_bjdview()->dw_orv_bjd_rc_data();
        const int row = 1 + (n * 7) % kDays;
        // 标签 opens the day's template in place, in its multi-line editor.
        showObject(window, view, row, QStringLiteral("b_menu"));
        if (!clickObject(view, row, QStringLiteral("b_menu")))
            return {};
        (void)untilScreenDone();
        const QString plain = QStringLiteral("<orv:自动>");
        const QString listed = QStringLiteral("<orv:行程名称>\n<orv:行程项目列表>");
        const QString code = days.text(row, col::rcsmcode) == plain ? listed : plain;
        const qint64 rcid = days.integer(row, col::rcid);
        const QString stored = QString(code).replace(u'\n', QStringLiteral("\r\n"));
        return typeInto(window, view, row, col::rcsmcode, code, [&days, rcid, stored] {
            const int at = days.find([rcid](const Record &r) { return r.integer(col::rcid) == rcid; });
            return at > 0 && days.text(at, col::rcsmcode) == stored;
        });
    });
}

Edit dayMoveDown(w_orv_bjd &window, int n)
{
    SheetView &view = sheetView(window, QuotationSheet::PartKind::dw_rc);
    const Table &days = *window.uo_bjdview()->dw_orv_bjd_rc_data();
    const int row = 1 + (n * 5) % (kDays - 1);
    const QString button = QStringLiteral("p_down");
    showObject(window, view, row, button);
    if (view.objectRect(row, button).isEmpty())
        return {};
    const qint64 rcid = days.integer(row, col::rcid);
    return {[&view, row, button] { (void)clickObject(view, row, button); },
            [&days, row, rcid] { return days.integer(row + 1, col::rcid) == rcid; }};
}

void BM_MoveDayDown(benchmark::State &state)
{
    runEdits(state, dayMoveDown);
}

void BM_MoveDayDownAfterTemplate(benchmark::State &state)
{
    runEdits(state, dayMoveDown, openedDayTemplate);
}

// A value of the longest length a document may hold, cut to one line as painting cuts it, at a quarter,
// half and the whole of that length (the argument, in quarters). Goal: within a millisecond, and not
// growing with the length.
void BM_FitLongLine(benchmark::State &state)
{
    const QFontMetrics metrics(QApplication::font());
    const QString text(doclimits::kMaxTextLength * state.range(0) / 4, u'漓');
    for (auto _ : state)
        benchmark::DoNotOptimize(SheetView::fittedText(text, 300, 0, metrics));
}

} // namespace

int main(int argc, char **argv)
{
    benchdoc::prepareProcess(&argc, argv);
    QApplication app(argc, argv);
    Scene prepared;
    scene = &prepared;
    QString error;
    if (!prepared.prepare(&error)) {
        std::fprintf(stderr, "bench_sheet: %s\n", qPrintable(error));
        return 1;
    }
    for (const auto &[name, function] :
         std::initializer_list<std::pair<const char *, benchdoc::BenchmarkFunction>> {
             {"BM_OpenToPaintedSheet", BM_OpenToPaintedSheet},
             {"BM_EditHeadCount", BM_EditHeadCount},
             {"BM_EditItemPrice", BM_EditItemPrice},
             {"BM_EditDayTemplate", BM_EditDayTemplate},
             {"BM_MoveDayDown", BM_MoveDayDown},
             {"BM_MoveDayDownAfterTemplate", BM_MoveDayDownAfterTemplate},
             {"BM_EditItemPriceAfterTemplate", BM_EditItemPriceAfterTemplate},
         }) {
        benchmark::RegisterBenchmark(name, function)
            ->ArgName("scale")
            ->Arg(1)
            ->Arg(2)
            ->Arg(4)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            // The first open and edits of a process pay for what Qt loads once (fonts, editors' styles);
            // the start-up benchmark measures those. An open at 4× takes a few hundred milliseconds:
            // enough of them for a steady figure.
            ->MinWarmUpTime(0.5)
            ->MinTime(1.5);
    }
    benchmark::RegisterBenchmark("BM_FitLongLine", BM_FitLongLine)
        ->ArgName("quarters")
        ->Arg(1)
        ->Arg(2)
        ->Arg(4)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
