#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// The user manual, delivered in the program folder.
inline const QString kUserManualFile = QStringLiteral("Orvanta澜帆计调用户手册.pdf");
// The program ini's setting that names the calculator ([config] calculator).
inline const QString kCalculatorSection = QStringLiteral("config");
inline const QString kCalculatorKey = QStringLiteral("calculator");
// Calculators looked for on the PATH, in this order, when the setting is blank.
inline const QStringList kCalculatorCandidates = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                                  QStringLiteral("galculator"), QStringLiteral("xcalc")};

// The Tools and Help commands that act without the main window: the calculator, the user manual and
// the update page.

// The calculator program: the setting when it is not blank, else the first candidate found on the
// PATH; empty when there is none.
QString calculatorProgram();
// Starts the calculator detached, without arguments. False when there is none or it cannot be
// started; nothing is reported to the user.
bool startCalculator();
// Opens the user manual of the program folder as_apppath with the default application for PDF files.
// A missing manual is reported ("无法找到“…”文件！"), and so is a manual the desktop cannot open
// (naming its missing opener when that is the cause); a manual that is not a regular file is only
// logged.
void openUserManual();
// Opens the update page mrwz_update in the web browser; only an http or https address is handed on.
// False when nothing was opened; an address the desktop cannot open is reported (naming its missing
// opener when that is the cause), an address that is not http or https is only logged.
bool openUpdatePage();

} // namespace orv
