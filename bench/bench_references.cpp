// Dropping the items node of a large referenced document: every item (each with a sub-item) and every
// package with its members copied into the document in one drop. Goal: linear in the rows copied, so
// that even a reference at the document bounds (5,000 items) comes over in well under a second.
//
// Run: <build>/bench/bin/bench_references [--benchmark_repetitions=5 ...]

#include "benchprocess.h"

#include "logic/control/controlruns.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/references/dropimport.h"
#include "runtime/messageservice.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace orv;

// Reference 1 with `count` rows: main items with one sub-item each, and every tenth main item a package
// with the next main item as its member.
void fillReference(const ReferenceCaches &caches, int count)
{
    Table &header = *caches.header();
    header.setValue(header.appendRow(), col::id, 1);
    header.setValue(1, col::bjdmc, QStringLiteral("大"));
    Table &items = *caches.items();
    qint64 jdid = 0;
    for (int id = 1; id <= count; ++id) {
        const int row = items.appendRow();
        items.setValue(row, col::id, id);
        items.setValue(row, col::drmbid, 1);
        items.setValue(row, col::sx, id);
        items.setValue(row, col::jdmc, QStringLiteral("项目%1").arg(id));
        if (id % 2 == 0) {
            items.setValue(row, col::jdid, id);
            items.setValue(row, col::ssjdid, jdid);
            continue;
        }
        jdid = id;
        items.setValue(row, col::jdid, jdid);
        items.setValue(row, col::ssjdid, 0);
        if (id % 20 == 1) {
            items.setValue(row, col::tc, 2);
        } else if (id % 20 == 3) {
            items.setValue(row, col::tc, 1);
            items.setValue(row, col::tcid, id - 2);
        }
    }
}

void BM_DropAllItems(benchmark::State &state)
{
    const MessageService::Handler previous
        = MessageService::setHandler([](const MessageRequest &) { return MessageAnswer::Yes; });
    QTemporaryDir folder;
    uo_bjd doc;
    fillReference(doc.referenceCaches(), int(state.range(0)));
    st_tools_drop drop;
    drop.droptype = QStringLiteral("XMLB");
    drop.orvid = 1;
    for (auto _ : state) {
        state.PauseTiming();
        doc.dw_orv_bjd_rc_jindian_data()->reset();
        state.ResumeTiming();
        DropImport import = dropImportOf(doc, folder.path());
        benchmark::DoNotOptimize(import.uf_yyxmlb(drop));
    }
    state.counters["rows"] = double(doc.dw_orv_bjd_rc_jindian_data()->rowCount());
    MessageService::setHandler(previous);
}

} // namespace

int main(int argc, char **argv)
{
    benchdoc::prepareProcess(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("DropAllItems", BM_DropAllItems)
        ->Arg(1000)
        ->Arg(5000)
        ->Arg(20000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
