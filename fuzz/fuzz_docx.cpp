// The Word engine's bookmark walk: the input is the main story of a minimal Word package. Whatever it
// holds, loading, looking up and filling its bookmarks, copying and removing their blocks and saving
// end without a fault; a package that loaded saves and loads again. Everything stays in memory.

#include "fuzzsupport.h"

#include "runtime/docxdocument.h"

#include <QRegularExpression>

#include <cstdlib>

namespace {

// The bookmark names the story declares, and a few it may not.
QStringList bookmarkNames(const QByteArray &story)
{
    QStringList names {QStringLiteral("a"), QStringLiteral("容器及样式")};
    static const QRegularExpression declared(QStringLiteral("w:name=\"([^\"]{1,40})\""));
    auto it = declared.globalMatch(QString::fromUtf8(story));
    for (int i = 0; it.hasNext() && i < 8; ++i)
        names.append(it.next().captured(1));
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    const QByteArray story = fuzzing::bytes(data, size);
    const QByteArray package = fuzzing::wordPackage(story);
    if (package.isEmpty())
        std::abort();
    orv::DocxDocument document;
    if (!document.load(package))
        return 0;
    (void)document.text();
    const QStringList names = bookmarkNames(story);
    for (const QString &name : names) {
        (void)document.bookmarkState(name);
        (void)document.formatAt(name);
        (void)document.placeholder(name);
    }
    for (int i = 0; i + 1 < names.size(); ++i)
        (void)document.insertBlockCopy(names.at(i + 1), names.at(i));
    if (!names.isEmpty())
        document.finishBlockCopies(names.first());
    for (const QString &name : names)
        (void)document.setText(name, QStringLiteral("值\r\n第二行"));
    (void)document.resizeInlinePictures(QStringLiteral("a"), {});
    (void)document.floatInlinePictures(QStringLiteral("a"), {}, orv::DocxWrap::Square);
    for (int i = 0; i < names.size(); ++i)
        (void)(i % 2 ? document.removeRange(names.at(i)) : document.removeBlocks(names.at(i)));
    // The package the engine would save, built and read again in memory: the walk is under test, not
    // the disk.
    const std::optional<QByteArray> saved = document.toBytes();
    if (!saved)
        std::abort();
    orv::DocxDocument again;
    if (!again.load(*saved))
        std::abort();
    return 0;
}
