#pragma once

#include "runtime/docxdocument.h"

#include <QString>

namespace orv::publish {

// Why a publication cannot take its template, in the user's words: a first line that names the file and
// says what failed, and a second line that says why.

// Where a template is looked for: the document's own (in its working folder) or the program's default
// (in the program's template folder).
enum class TemplatePlace { Document, Program };

// Why the template `name`, looked for in `folder` and found there as `path` (empty when the name is no
// bare file name inside the folder), cannot be opened; an empty text when it can. A macro-enabled
// name (.docm, .dotm) is refused for what it is, whether or not such a file is there.
QString templateFileRefusal(const QString &name, const QString &path, const QString &folder,
                            TemplatePlace place);

// Why the template `name` could not be read as a Word package (`error` from DocxDocument::load).
QString templateLoadRefusal(const QString &name, const DocxDocument::LoadError &error);

// The sections (bookmarks named "可省略_…") a template may hold: a publication asks of each what it
// reaches.
constexpr qsizetype kMaxSections = 1000;

// Why the template `name`, holding `sections` sections, is beyond what a publication takes; an empty
// text within the bound.
QString templateSectionsRefusal(const QString &name, qsizetype sections);

// The elements a published main story may come to: a list copies its block for every day or item, so a
// template within its own bounds could otherwise make a file of any size.
constexpr qint64 kMaxPublishedElements = 2 * DocxLimits::kMaxElements;

// Why the template `name` cannot take the list `list`, whose block of `blockElements` elements would be
// copied `copies` times into a story of `storyElements`; an empty text when the copies stay within
// kMaxPublishedElements.
QString templateCopiesRefusal(const QString &name, const QString &list, qint64 blockElements, qint64 copies,
                              qint64 storyElements);

namespace text {
inline QString templateNotOpened(const QString &name)
{
    return QStringLiteral("打开模板文件“") + name + QStringLiteral("”出错！");
}
inline QString templateBeyondBounds(const QString &name)
{
    return QStringLiteral("模板文件“") + name + QStringLiteral("”超出程序能处理的上限，无法发布报价单！");
}
} // namespace text

} // namespace orv::publish
