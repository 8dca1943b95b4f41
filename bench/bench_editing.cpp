// One edit of a large quotation document with its whole refresh chain, and the undo history that
// records it: the time of the chain, the time and memory of one undo step, and the memory of 200 steps.
// Goals: one edit's chain under 10 ms; 200 steps under 50 MB in all.
//
// Run: <build>/bench/bin/bench_editing [--benchmark_repetitions=5 ...]

#include "app/orvanta.h"
#include "runtime/decimal.h"
#include "runtime/heaptuning.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "view/document/doccontext.h"
#include "view/document/doctables.h"
#include "view/document/uo_bjd.h"
#include "view/editing/dayitemlists.h"
#include "view/editing/refreshchain.h"
#include "view/editing/undohistory.h"

#include <QApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

using namespace orv;

// The document of the document-store benchmark: 31 days, about 500 items, 80 interfaces.
constexpr int kDays = 31;
constexpr int kPlainItemsPerDay = 10;
constexpr int kSubItemsPerDay = 3;
constexpr int kPackageMembers = 5; // a package on every other day
constexpr int kInterfaces = 80;
constexpr int kSteps = 200;

const QStringList kCities
    = {QStringLiteral("上海"), QStringLiteral("苏州"), QStringLiteral("无锡"), QStringLiteral("杭州"),
       QStringLiteral("南京"), QStringLiteral("黄山"), QStringLiteral("乌镇"), QStringLiteral("宁波")};
const QStringList kItemKinds
    = {kind::kSight,   kind::kMeal,  kind::kLodging, kind::kTransport, kind::kShopping,
       kind::kService, kind::kLunch, kind::kDinner,  kind::kBreakfast, kind::kOther};

QString prose(int seed, int lines)
{
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        const QString city = kCities.at((seed + i) % kCities.size());
        out << QStringLiteral("第%1段：早餐后前往%2，游览老街与园林（约%3小时），午餐品尝当地风味；"
                              "下午自由活动，晚上入住%2市区酒店。")
                   .arg(i + 1)
                   .arg(city)
                   .arg(2 + (seed + i) % 3);
    }
    return out.join(QStringLiteral("\r\n"));
}

void fillDocument(uo_bjd &doc)
{
    Table &header = *doc.dw_orv_bjd_data();
    Table &days = *doc.dw_orv_bjd_rc_data();
    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    Table &interfaces = *doc.dw_orv_bjd_sq_data();
    const int h = header.appendRow();
    doc.setTitleRow(h);
    header.setValue(h, col::bjdmc, QStringLiteral("华东五市三十一日深度游"));
    header.setValue(h, col::renshu, 24);
    header.setValue(h, col::ksrq, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    header.setValue(h, col::CJSJ, QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
    const QStringList templates
        = {col::rcjtbz, col::zsbz, col::dybz, col::cybz, col::mpbz, col::bxbz, col::qtfybz};
    for (const QString &column : templates)
        header.setValue(h, column, QStringLiteral("<orv:自动>"));
    for (const QString &column : {col::wxts, col::zysx, col::bz})
        header.setValue(h, column, prose(column.size(), 6));

    int jdid = 0;
    for (int day = 1; day <= kDays; ++day) {
        const QString city = kCities.at(day % kCities.size());
        const int d = days.appendRow();
        days.setValue(d, col::rcid, day);
        days.setValue(d, col::ssts, day);
        days.setValue(d, col::rcmc, QStringLiteral("第%1天 %2").arg(day).arg(city));
        days.setValue(d, col::sscs, city);
        for (const QString &c : {col::ifjt, col::dy, col::ifzs, col::zc, col::wc, col::yc})
            days.setValue(d, c, day % 2);
        days.setValue(d, col::zs, QStringLiteral("%1国际大酒店（或同级）").arg(city));
        days.setValue(d, col::rcsmcode, QStringLiteral("<orv:自动>"));
        days.setValue(d, col::rcsm, prose(day * 3, 8));
        days.setValue(d, col::rctp, QString());

        QStringList xcap;
        const auto addItem = [&](int tc, int tcid, int ssjdid, const QString &lx, int sx) {
            const int r = items.appendRow();
            ++jdid;
            const QString name = QStringLiteral("%1%2号%3").arg(city).arg(jdid).arg(lx);
            items.setValue(r, col::jdid, jdid);
            items.setValue(r, col::sx, sx);
            items.setValue(r, col::rcid, day);
            items.setValue(r, col::ssjdid, ssjdid);
            items.setValue(r, col::tc, tc);
            items.setValue(r, col::tcid, tcid < 0 ? jdid : tcid);
            items.setValue(r, col::lx, lx);
            items.setValue(r, col::jdmc, name);
            items.setValue(r, col::sscs, city);
            items.setValue(r, col::jdjb, QStringLiteral("AAAA"));
            items.setValue(r, col::xh1, QStringLiteral("标准间"));
            items.setValue(r, col::ylsj, Decimal(2));
            items.setValue(r, col::sjdw, QStringLiteral("小时"));
            items.setValue(r, col::mpjg, Decimal(80 + jdid % 200));
            items.setValue(r, col::dw, QStringLiteral("元"));
            items.setValue(r, col::ifzf, jdid % 7 == 0 ? 1 : 0);
            items.setValue(r, col::ifsx, 1);
            items.setValue(r, col::sl, 0);
            items.setValue(r, col::zxsl, 1);
            items.setValue(r, col::jsfs, 0);
            items.setValue(r, col::jsff, QStringLiteral("<%1>").arg(day));
            items.setValue(r, col::jsffz, ssjdid > 0 ? QStringLiteral("<%1>").arg(day) : QString());
            items.setValue(r, col::jdsm, QStringLiteral("<orv:自动>"));
            items.setValue(r, col::xmsm, prose(jdid, 2));
            xcap << QStringList {QString::number(day), QString::number(jdid), name, QString::number(sx)}.join(
                kXcapFieldSep);
            return jdid;
        };
        int sx = 0;
        QList<int> mains;
        for (int i = 0; i < kPlainItemsPerDay; ++i)
            mains << addItem(0, 0, 0, kItemKinds.at(i % kItemKinds.size()), ++sx);
        for (int i = 0; i < kSubItemsPerDay; ++i)
            addItem(0, 0, mains.at(i * 3), kind::kService, ++sx);
        if (day % 2) {
            const int package = addItem(2, -1, 0, kind::kPackage, ++sx);
            for (int i = 0; i < kPackageMembers; ++i)
                addItem(1, package, 0, kItemKinds.at(i), ++sx);
        }
        days.setValue(d, col::xcap, xcap.join(kXcapEntrySep) + kXcapEntrySep);
    }

    for (int i = 1; i <= kInterfaces; ++i) {
        const int r = interfaces.appendRow();
        interfaces.setValue(r, col::sqid, i);
        interfaces.setValue(r, col::sssqid, i > 40 ? i - 40 : 0);
        interfaces.setValue(r, col::sqmc, QStringLiteral("接口书签%1").arg(i));
        interfaces.setValue(r, col::sjy, i % 2 ? QStringLiteral("行程列表") : QStringLiteral("项目列表"));
        interfaces.setValue(r, col::xt, 1);
        interfaces.setValue(r, col::bz, prose(i, 1));
    }
}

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
        RefreshChain::run(*doc, RefreshChain::Form::Editor);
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
        const calc::DocCtx ctx(*doc->dw_orv_bjd_rc_jindian_data(), *doc->dw_orv_bjd_rc_data(),
                               *doc->dw_orv_bjd_data(), doc->headCount());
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
        doc->ue_flashhs();
    checkNoBoxes(state);
}

// Recording one undo step after a one-value edit. The counter is the heap the recording itself takes: a
// step shares every row with the live tables, and only the rows that a later edit changes are copied,
// by that edit (the 200-step figure at the end counts both).
void BM_RecordStep(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    UndoHistory &history = UndoHistory::of(*doc);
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

// Heap kept by 200 steps, each after one edit with its whole chain, with the history cleared first.
double megabytesFor200Steps(bool withChain)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    UndoHistory &history = UndoHistory::of(*doc);
    history.ue_cleardo();
    malloc_trim(0);
    const size_t before = heapInUse();
    for (int n = 1; n <= kSteps; ++n) {
        editOnePrice(*doc, n);
        if (withChain)
            RefreshChain::run(*doc, RefreshChain::Form::Editor);
        else
            doc->ue_savedo();
        PostQueue::drain();
    }
    const size_t after = heapInUse();
    if (history.stepCount() != kSteps)
        std::fprintf(stderr, "expected %d steps, the history holds %d\n", kSteps, history.stepCount());
    return double(after - before) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    // The process is set up as the program's own start-up sets it up.
    orv::keepFreedHeap();
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MessageRecorder recorder;
    messages = &recorder;

    for (const auto &[name, function] :
         std::initializer_list<std::pair<const char *, void (*)(benchmark::State &)>> {
             {"BM_EditChain", BM_EditChain},
             {"BM_ChainItemLists", BM_ChainItemLists},
             {"BM_DerivedColumns", BM_DerivedColumns},
             {"BM_ItemTexts", BM_ItemTexts},
             {"BM_DayItemLists", BM_DayItemLists},
             {"BM_ChainTexts", BM_ChainTexts},
             {"BM_ChainFigures", BM_ChainFigures},
             {"BM_RecordStep", BM_RecordStep},
         })
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();

    {
        const auto doc = makeDocument();
        std::printf("\ndocument: %d days, %d items, %d interfaces\n", doc->dw_orv_bjd_rc_data()->rowCount(),
                    doc->dw_orv_bjd_rc_jindian_data()->rowCount(), doc->dw_orv_bjd_sq_data()->rowCount());
    }
    std::printf("heap kept by %d undo steps, one edit each: %.2f MB with the whole chain per edit, "
                "%.2f MB recording only (goal: under 50 MB)\n",
                kSteps, megabytesFor200Steps(true), megabytesFor200Steps(false));
    benchmark::Shutdown();
    messages = nullptr;
    resetGlobals();
    return 0;
}
