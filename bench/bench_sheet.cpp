// The quotation sheet as the operator waits for it: the document window shown offscreen at 1600×1000
// with the toolbox beside it as it opens by itself, opening the large document until its sheet and
// toolbox are painted, and one edit of each kind (the head count, a price in the
// item list, a day's template, a day moved down) until the sheet shows it, each at once, twice and four
// times the items of the large document (the benchmark's argument).
// Goals: one edit within a frame (16 ms) including the sheet; open to painted sheet within 100 ms; both
// growing at most linearly with the items.
//
// Run: QT_QPA_PLATFORM=offscreen <build>/bench/bin/bench_sheet [--benchmark_repetitions=5 ...]

#include "benchprocess.h"
#include "largedocument.h"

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

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using namespace orv;
using namespace benchdoc;
using Part = RefreshChain::Part;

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

// What the operator sees: everything posted has run and the windows have painted what changed, once,
// as the event loop paints them.
void paintSheet(w_orv_bjd &)
{
    PostQueue::drain();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// A document window started on the document file, shown at a desktop's size and painted.
std::unique_ptr<w_orv_bjd> openWindow(const QString &file)
{
    GlobalState &g = globals();
    g.as_command = file;
    g.as_tempname.clear();
    auto window = std::make_unique<w_orv_bjd>();
    const QDateTime when = scene->nextClock();
    window->setClock([when] { return when; });
    window->ue_opened();
    window->resize(1600, 1000);
    window->show();
    paintSheet(*window);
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
    PostQueue::drain();
}

bool toolboxShown(w_orv_bjd &window)
{
    const QWidget *toolbox = window.commands()->toolbox();
    return toolbox && toolbox->isVisible();
}

void BM_OpenToPaintedSheet(benchmark::State &state)
{
    const QString file = scene->documentFile(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<w_orv_bjd> window = openWindow(file);
        state.PauseTiming();
        const bool failed = boxesShown(state)
            || window->uo_bjdview()->dw_orv_bjd_rc_data()->rowCount() != kDays || !toolboxShown(*window);

        closeWindow(window);
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("the document did not open");
            break;
        }
    }
}

// Runs `edit(doc, n)` once per iteration on a window opened beforehand, until the sheet is painted.
template<typename Edit> void runEdits(benchmark::State &state, Edit edit)
{
    std::unique_ptr<w_orv_bjd> window = openWindow(scene->documentFile(int(state.range(0))));
    uo_bjd &doc = *window->uo_bjdview();
    if (!toolboxShown(*window)) {
        state.SkipWithError("the toolbox did not open");
        closeWindow(window);
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (edit(doc, ++n) != 1 || boxesShown(state)) {
            state.SkipWithError("the edit was refused");
            break;
        }
        paintSheet(*window);
    }
    closeWindow(window);
}

void BM_EditHeadCount(benchmark::State &state)
{
    runEdits(state, [](uo_bjd &doc, int n) {
        return doc.uf_setvalue(Part::Title, doc.titleRow(), col::renshu, 20 + n % 10);
    });
}

void BM_EditItemPrice(benchmark::State &state)
{
    runEdits(state, [](uo_bjd &doc, int n) {
        const int row = 1 + (n * 37) % doc.dw_orv_bjd_jdbz()->rowCount();
        return doc.uf_setvalue(Part::Items, row, col::mpjg, Decimal(100 + n % 500));
    });
}

void BM_EditDayTemplate(benchmark::State &state)
{
    runEdits(state, [](uo_bjd &doc, int n) {
        const int row = 1 + (n * 7) % kDays;
        const QString code
            = n % 2 ? QStringLiteral("<orv:行程名称>\r\n<orv:行程项目列表>") : QStringLiteral("<orv:自动>");
        return doc.uf_setvalue(Part::Days, row, col::rcsmcode, code);
    });
}

void BM_MoveDayDown(benchmark::State &state)
{
    runEdits(state, [](uo_bjd &doc, int n) {
        const int row = 1 + (n * 5) % (kDays - 1);
        return doc.uf_rcdown(row) > 0 ? 1 : 0;
    });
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
         }) {
        benchmark::RegisterBenchmark(name, function)
            ->ArgName("scale")
            ->Arg(1)
            ->Arg(2)
            ->Arg(4)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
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
