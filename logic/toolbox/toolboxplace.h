#pragma once

#include <QString>

#include <optional>

// Where the toolbox stands beside the document and how wide it is, in window units, relative to the
// document window; its width and its place are kept in the program's ini file, section "Config".
namespace orv::toolbox {

inline const QString kPlaceSection = QStringLiteral("Config");
inline const QString kWidthKey = QStringLiteral("TOOLWinWidth");
inline const QString kXKey = QStringLiteral("TOOLWinX");
inline const QString kYKey = QStringLiteral("TOOLWinY");

struct ToolboxPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ToolboxPlace &, const ToolboxPlace &) = default;
};

// What the ini keeps; a key that is missing or no whole number is unset.
struct StoredPlace
{
    std::optional<int> width;
    std::optional<int> x;
    std::optional<int> y;
};

// The ini file that keeps the toolbox: gs_profile when it names one, else the program's Orvanta.ini.
QString toolboxIni();
// The user's own copy, for a program folder the user cannot write: <documents>/Orvanta/Orvanta.ini.
QString userToolboxIni();
StoredPlace readPlace(const QString &ini);
// Writes width and place; false when the file cannot be written.
bool writePlace(const QString &ini, const ToolboxPlace &place);

// The width and place as kept: the user's own copy when it holds them, else the toolbox ini.
StoredPlace readStoredPlace();
// Keeps width and place in the toolbox ini, and in the user's own copy when that cannot be written or
// holds them already (so that it never keeps an older place). False when neither takes them.
bool storePlace(const ToolboxPlace &place);

// The toolbox for a document window `windowWidth` wide whose sheet is `sheetHeight` high: 1980 wide,
// as high as the sheet less 90 (3568 when that is not above 0), at the window's right edge less 160,
// 380 down; a stored width and place replace the defaults.
ToolboxPlace toolboxPlace(const StoredPlace &stored, int windowWidth, int sheetHeight);

} // namespace orv::toolbox
