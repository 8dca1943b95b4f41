#pragma once

// The Word engine's tests: a package of a main story written by the test and loaded, saved and read
// back into a fresh document, its XML and text looked at.

#include "runtime/docxdocument.h"
#include "support/docxfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace docxtest {

using namespace orv;
using namespace testsupport::wml;

class DocxTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the template and loads it.
    void open(const QString &body, const QList<QPair<QString, QByteArray>> &parts = {})
    {
        ASSERT_TRUE(testsupport::writeDocx(path(QStringLiteral("t.docx")), body, parts));
        QString error;
        ASSERT_TRUE(doc.load(path(QStringLiteral("t.docx")), &error)) << error.toStdString();
    }
    // Saves and reads the result back into a fresh document.
    std::unique_ptr<DocxDocument> roundTrip()
    {
        WriteError notSaved;
        EXPECT_TRUE(doc.save(path(QStringLiteral("out.docx")), &notSaved)) << notSaved.text.toStdString();
        auto again = std::make_unique<DocxDocument>();
        QString error;
        EXPECT_TRUE(again->load(path(QStringLiteral("out.docx")), &error)) << error.toStdString();
        return again;
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString xml() const { return QString::fromUtf8(doc.documentXml()); }

    QTemporaryDir dir;
    DocxDocument doc;
};

} // namespace docxtest
