// How long the Word engine takes to refuse a hostile template: small files whose parts unpack or parse
// into far more than they weigh, each made to cost as much as the bounds let it (a main story just
// under the part bound full of the smallest elements, nesting, attributes, headers beyond what is read).
// Beside them the largest template that is taken, and the unpacking of that main story alone as the
// yardstick. The goal: every refusal within a second of CPU.
//
// Run: <build>/bench/bin/bench_template_bounds [--benchmark_repetitions=5 ...]

#include "runtime/docxdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace {

using namespace orv;
using L = DocxLimits;

const char kTypes[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
      "Types>";
const char kStoryStart[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
const char kStoryEnd[] = "<w:sectPr/></w:body></w:document>";

QByteArray story(const QByteArray &body)
{
    return kStoryStart + body + kStoryEnd;
}

// `piece` as often as a main story under the part bound holds it.
QByteArray filling(const QByteArray &piece)
{
    const qint64 room = L::kMaxXmlPartBytes - qint64(sizeof kStoryStart + sizeof kStoryEnd);
    return piece.repeated(qsizetype(room / piece.size()));
}

bool writePackage(const QString &path, const QList<QPair<QByteArray, QByteArray>> &parts)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const auto &[name, bytes] : parts) {
        zip_source_t *s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!s || zip_file_add(za, name.constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

struct Templates
{
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name) + ".docx"); }

    bool write()
    {
        const QByteArray types(kTypes);
        const auto withStory
            = [&](const char *name, const QByteArray &main, QList<QPair<QByteArray, QByteArray>> more = {}) {
                  more.prepend({"word/document.xml", main});
                  more.prepend({"[Content_Types].xml", types});
                  return writePackage(path(name), more);
              };
        const QByteArray header = QByteArray("<w:hdr><w:p><w:r><w:t>")
                                      .append(QByteArray(qsizetype(L::kMaxReadBytes / 3), 'x'))
                                      .append("</w:t></w:r></w:p></w:hdr>");
        return withStory("elements", story(filling("<w:p/>")))
            && withStory(
                   "depth",
                   story(QByteArray("<w:p>").repeated(1000000) + QByteArray("</w:p>").repeated(1000000)))
            && withStory("attributes", story(filling("<w:p a=\"\" b=\"\" c=\"\" d=\"\"/>")))
            && withStory("inflating", story(QByteArray(qsizetype(L::kMaxXmlPartBytes), ' ')))
            && withStory(
                   "headers", story("<w:p/>"),
                   {{"word/header1.xml", header}, {"word/header2.xml", header}, {"word/header3.xml", header}})
            && withStory("largest",
                         story(QByteArray("<w:p w:rsidR=\"00A1\"/>").repeated(L::kMaxElements - 10)));
    }
};

Templates *templates = nullptr;

void refuse(benchmark::State &state, const char *name, bool taken = false)
{
    const QString path = templates->path(name);
    for (auto _ : state) {
        DocxDocument word;
        const bool loaded = word.load(path);
        benchmark::DoNotOptimize(loaded);
        if (loaded != taken) {
            state.SkipWithError("the template was not handled as expected");
            return;
        }
    }
}

void BM_RefuseTooManyElements(benchmark::State &state)
{
    refuse(state, "elements");
}
void BM_RefuseTooDeep(benchmark::State &state)
{
    refuse(state, "depth");
}
void BM_RefuseTooManyAttributes(benchmark::State &state)
{
    refuse(state, "attributes");
}
void BM_RefuseInflatingStory(benchmark::State &state)
{
    refuse(state, "inflating");
}
void BM_RefuseHeadersBeyondWhatIsRead(benchmark::State &state)
{
    refuse(state, "headers");
}
void BM_LoadLargestTaken(benchmark::State &state)
{
    refuse(state, "largest", true);
}

// The yardstick: unpacking the largest main story that is taken, and nothing else.
void BM_UnpackLargestStoryAlone(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(templates->path("largest"));
    for (auto _ : state) {
        int code = 0;
        zip_t *za = zip_open(path.constData(), ZIP_RDONLY, &code);
        zip_stat_t st;
        zip_file_t *f = za && zip_stat(za, "word/document.xml", 0, &st) == 0
            ? zip_fopen(za, "word/document.xml", 0)
            : nullptr;
        if (!f) {
            state.SkipWithError("cannot read the story");
            return;
        }
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        benchmark::DoNotOptimize(zip_fread(f, bytes.data(), st.size));
        zip_fclose(f);
        zip_discard(za);
    }
}

BENCHMARK(BM_RefuseTooManyElements)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RefuseTooDeep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RefuseTooManyAttributes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RefuseInflatingStory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RefuseHeadersBeyondWhatIsRead)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_LoadLargestTaken)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_UnpackLargestStoryAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto written = std::make_unique<Templates>();
    if (!written->dir.isValid() || !written->write()) {
        std::fprintf(stderr, "The templates could not be written.\n");
        return 1;
    }
    for (const char *name : {"elements", "depth", "attributes", "inflating", "headers", "largest"})
        std::printf("%-10s %8lld bytes on disk\n", name,
                    static_cast<long long>(QFile(written->path(name)).size()));
    templates = written.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    templates = nullptr;
    return 0;
}
