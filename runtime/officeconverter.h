#pragma once

#include <QString>

namespace orv {

// Conversions between Word's file formats through LibreOffice headless, for the formats the program
// does not edit itself (.doc, .dot). The program is found on the PATH as "soffice" or "libreoffice".
class OfficeConverter
{
public:
    static constexpr int kTimeoutMs = 120000;

    // The LibreOffice program, or empty when it is not installed.
    static QString program();
    // Replaces the program that is used (empty: look it up on the PATH); returns the previous one.
    // Tests point it at a missing file to see the program's answer without LibreOffice.
    static QString setProgram(const QString &path);

    // Converts `input` into `folder` as `format` (the extension: "docx" or "doc"), in a LibreOffice
    // profile of its own so that a running office suite of the user does not take the job. Returns
    // the converted file's path, or empty with *error set when LibreOffice is missing, fails, or
    // takes longer than `timeoutMs`. On the main thread the wait keeps the windows painted and their
    // timers running, without user input and without the calls posted before it (PostQueue).
    static QString convert(const QString &input, const QString &format, const QString &folder,
                           QString *error = nullptr, int timeoutMs = kTimeoutMs);
};

} // namespace orv
