// The toolbox's rebuild after a change of a large quotation document: the tree's rows from the tables,
// and the rows shown in the tree with the expanded nodes kept. Goal: one rebuild under 20 ms, so that
// the relay after every edit stays unnoticed.
//
// Run: <build>/bench/bin/bench_toolbox [--benchmark_repetitions=5 ...]

#include "benchprocess.h"
#include "largedocument.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/toolbox/structuretree.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/toolbox/w_tools.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace orv;
using namespace benchdoc;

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

toolbox::TreeSource sourceOf(const uo_bjd &doc)
{
    toolbox::TreeSource s;
    s.header = doc.dw_orv_bjd_data().get();
    s.days = doc.dw_orv_bjd_rc_data().get();
    s.items = doc.dw_orv_bjd_rc_jindian_data().get();
    s.interfaces = doc.dw_orv_bjd_sq_data().get();
    return s;
}

void BM_TreeRows(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    const toolbox::TreeSource source = sourceOf(*doc);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = toolbox::documentTree(source).rows.size();
    state.counters["rows"] = double(rows);
}

// The window's whole rebuild with every branch open: save, build, fill and the posted restore.
void BM_WindowRebuild(benchmark::State &state)
{
    const std::unique_ptr<uo_bjd> doc = makeDocument();
    w_tools tools(*doc, {}, nullptr);
    tools.ue_flashdata();
    PostQueue::drain();
    tools.expandAll();
    PostQueue::drain();
    for (auto _ : state) {
        tools.ue_flashdata();
        PostQueue::drain();
    }
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess(&argc, argv);
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MessageRecorder recorder;
    registerAll({
        {"BM_TreeRows", BM_TreeRows},
        {"BM_WindowRebuild", BM_WindowRebuild},
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    resetGlobals();
    return 0;
}
