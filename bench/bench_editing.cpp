// One edit of a large quotation document with its whole refresh chain, and the undo history that
// records it: the time of the chain, the time and memory of one undo step, and the memory of 200 steps.
// Goals: one edit's chain under 10 ms; 200 steps of the heaviest edits (head count, day move, day
// template) within 15 MB each.
//
// Run: <build>/bench/bin/bench_editing [--benchmark_repetitions=5 ...]

#include "benchprocess.h"
#include "largedocument.h"

#include "app/orvanta.h"
#include "logic/control/refreshchain.h"
#include "logic/control/undohistory.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/editing/dayitemlists.h"
#include "logic/editors/package/packageedit.h"
#include "runtime/decimal.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"

#include <QApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace orv;

using namespace benchdoc;

constexpr int kSteps = 200;

// A document filled and refreshed once, so that every derived value is in place.
std::unique_ptr<uo_bjd> makeDocument()
{
    auto doc = std::make_unique<uo_bjd>();
    fillDocument(*doc);
    (void)doc->uf_setrenshu();
    doc->uf_flash();
    PostQueue::drain();
    doc->ue_resetupdate();
    return doc;
}

// One edit as a user makes it: the unit price of one item.
void editOnePrice(uo_bjd &doc, int n)
{
    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    const int row = 1 + (n * 37) % items.rowCount();
    items.setValue(row, col::mpjg, Decimal(100 + n % 500));
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

MessageRecorder *messages = nullptr;

void checkNoBoxes(benchmark::State &state)
{
    if (!messages->messages().isEmpty())
        state.SkipWithError(("a message box came up: " + messages->texts().join('|')).toStdString().c_str());
}

// One edit and its whole chain after an editor: item lists with derived columns and texts, day and
// standard texts, heights, costing figures and the undo step, posted work included.
void BM_EditChain(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    int n = 0;
    for (auto _ : state) {
        editOnePrice(*doc, ++n);
        doc->uf_refresh(DocEvent::EditorSaved);
        PostQueue::drain();
        if (n % kSteps == 0) {
            state.PauseTiming();
            doc->ue_cleardo();
            state.ResumeTiming();
        }
    }
    checkNoBoxes(state);
}

// The steps of the chain one by one, to see where its time goes.
void BM_ChainItemLists(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    for (auto _ : state) {
        doc->uf_flashxmlist();
        PostQueue::drain();
    }
    checkNoBoxes(state);
}

// Of the item-list step: the derived item columns, the item and package texts, and the rebuild of the
// day item list table with the display order.
void BM_DerivedColumns(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    for (auto _ : state)
        (void)doc->uf_flashxm();
    checkNoBoxes(state);
}

void BM_ItemTexts(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    for (auto _ : state) {
        (void)doc->uf_getxmsm();
        (void)doc->uf_gettcsm();
    }
    checkNoBoxes(state);
}

void BM_DayItemLists(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    for (auto _ : state) {
        const calc::DocCtx ctx = doc->context();
        dayitemlists::rebuild(ctx, *doc->dw_orv_bjd_rc_jindians_data());
        dayitemlists::sortForDisplay(*doc->dw_orv_bjd_rc_jindian_data());
    }
}

void BM_ChainTexts(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    for (auto _ : state)
        doc->uf_flashrcsm();
    checkNoBoxes(state);
}

void BM_ChainFigures(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    for (auto _ : state)
        doc->uf_flashhs();
    checkNoBoxes(state);
}

// The package dialog's description preview of one package of the document, regenerated as after each
// edit of the dialog: the document's own expansion over the rows the dialog writes, the members' texts
// regenerated first.
void BM_PackagePreview(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    DocumentBundle tables = doc->bundle();
    tables.references = ReferenceCaches(); // the package's items take over nothing
    const Table &items = *tables.items;
    const int package = items.find([](const Record &r) { return r.integer(col::tc) == 2; });
    PackageEdit edit;
    if (package < 1 || edit.open(items.integer(package, col::jdid), tables) != 1) {
        state.SkipWithError("no package to open");
        return;
    }
    for (auto _ : state)
        edit.uf_getxmsm();
    checkNoBoxes(state);
}

// Recording one undo step after a one-value edit. The counter is the heap the recording itself takes: a
// step shares every row with the live tables, and only the rows that a later edit changes are copied,
// by that edit (the 200-step figure at the end counts both).
void BM_RecordStep(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    UndoHistory &history = doc->undoHistory();
    int n = 0;
    size_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n % kSteps == 0)
            history.ue_cleardo();
        editOnePrice(*doc, ++n);
        const size_t before = heapInUse();
        state.ResumeTiming();
        (void)history.ue_savedo();
        state.PauseTiming();
        kept += heapInUse() - before;
        PostQueue::drain();
        state.ResumeTiming();
    }
    state.counters["bytes_at_record"] = benchmark::Counter(double(kept) / double(state.iterations()));
}

// Heap kept by 200 steps, each after one edit (with its whole chain when the edit runs one), with the
// history cleared first.
template<typename Edit> double megabytesFor200Steps(Edit edit)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    UndoHistory &history = doc->undoHistory();
    history.ue_cleardo();
    PostQueue::drain();
    malloc_trim(0);
    const size_t before = heapInUse();
    for (int n = 1; n <= kSteps; ++n) {
        edit(*doc, n);
        PostQueue::drain();
    }
    const size_t after = heapInUse();
    if (history.stepCount() != kSteps)
        std::fprintf(stderr, "expected %d steps, the history holds %d\n", kSteps, history.stepCount());
    return double(after - before) / (1024.0 * 1024.0);
}

using Part = RefreshChain::Part;

// The heaviest edits for the history: a new head count reshares every cost and so changes every item and
// day text; a day moved renumbers and redates the days; a day's template changes that day's text.
void printHeapFor200Steps()
{
    const struct
    {
        const char *name;
        std::function<void(uo_bjd &, int)> edit;
    } kinds[] = {
        {"item price, editor chain",
         [](uo_bjd &doc, int n) {
             editOnePrice(doc, n);
             doc.uf_refresh(DocEvent::EditorSaved);
         }},
        {"item price, recording only",
         [](uo_bjd &doc, int n) {
             editOnePrice(doc, n);
             doc.ue_savedo();
         }},
        {"head count",
         [](uo_bjd &doc, int n) { (void)doc.uf_setvalue(Part::Title, 1, col::renshu, 20 + n % 10); }},
        {"day moved down", [](uo_bjd &doc, int n) { (void)doc.uf_rcdown(1 + (n * 5) % (kDays - 1)); }},
        {"day template",
         [](uo_bjd &doc, int n) {
             const QString code = n % 2 ? QStringLiteral("<orv:行程名称>\r\n<orv:行程项目列表>")
                                        : QStringLiteral("<orv:自动>");
             (void)doc.uf_setvalue(Part::Days, 1 + (n * 7) % kDays, col::rcsmcode, code);
         }},
    };
    for (const auto &kind : kinds)
        std::printf("heap kept by %d undo steps, %s: %.2f MB (goal: 15 MB)\n", kSteps, kind.name,
                    megabytesFor200Steps(kind.edit));
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess(&argc, argv);
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MessageRecorder recorder;
    messages = &recorder;

    registerAll({
        {"BM_EditChain", BM_EditChain},
        {"BM_ChainItemLists", BM_ChainItemLists},
        {"BM_DerivedColumns", BM_DerivedColumns},
        {"BM_ItemTexts", BM_ItemTexts},
        {"BM_DayItemLists", BM_DayItemLists},
        {"BM_ChainTexts", BM_ChainTexts},
        {"BM_ChainFigures", BM_ChainFigures},
        {"BM_RecordStep", BM_RecordStep},
        {"BM_PackagePreview", BM_PackagePreview},
    });
    benchmark::RunSpecifiedBenchmarks();

    {
        const auto doc = makeDocument();
        std::printf("\ndocument: %d days, %d items, %d interfaces\n", doc->dw_orv_bjd_rc_data()->rowCount(),
                    doc->dw_orv_bjd_rc_jindian_data()->rowCount(), doc->dw_orv_bjd_sq_data()->rowCount());
    }
    printHeapFor200Steps();
    benchmark::Shutdown();
    messages = nullptr;
    resetGlobals();
    return 0;
}
