/*
 * Reads and stores the toolbox's width and position in ini files and works out where it goes. Two
 * files are involved: the profile named by the global state and the user's own file under the
 * documents folder, which comes first on reading. Values that are absent or not whole numbers stay
 * unset until toolboxPlace fills in defaults.
 */
#include "toolboxplace.h"

#include "app/orvanta.h"
#include "runtime/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace orv::toolbox {

namespace {

constexpr int kDefaultWidth = 1980;
constexpr int kDesignHeight = 3568;
constexpr int kSheetMargin = 90;
constexpr int kRightMargin = 160;
constexpr int kTop = 380;

std::optional<int> readInt(const IniFile &ini, const QString &key)
{
    bool ok = false;
    const int value = ini.value(kPlaceSection, key).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString toolboxIni()
{
    const GlobalState &g = globals();
    return g.gs_profile.isEmpty() ? g.as_profile : g.gs_profile;
}

StoredPlace readPlace(const QString &path)
{
    StoredPlace stored;
    if (path.isEmpty())
        return stored;
    IniFile ini(path);
    if (!ini.load())
        return stored;
    stored.width = readInt(ini, kWidthKey);
    stored.x = readInt(ini, kXKey);
    stored.y = readInt(ini, kYKey);
    return stored;
}

bool writePlace(const QString &path, const ToolboxPlace &place)
{
    if (path.isEmpty())
        return false;
    IniFile ini(path);
    if (!ini.load())
        return false;
    // The chain stops at the first failure, so save() runs only once all three values are set.
    return ini.setValue(kPlaceSection, kWidthKey, QString::number(place.width))
        && ini.setValue(kPlaceSection, kXKey, QString::number(place.x))
        && ini.setValue(kPlaceSection, kYKey, QString::number(place.y)) && ini.save();
}

QString userToolboxIni()
{
    const QString documents = globals().as_mydocuments;
    return documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("Orvanta/Orvanta.ini"));
}

StoredPlace readStoredPlace()
{
    const StoredPlace own = readPlace(userToolboxIni());
    // The own file wins as a whole: if it holds only x, width and y are not looked up in the
    // profile.
    return own.width || own.x || own.y ? own : readPlace(toolboxIni());
}

bool storePlace(const ToolboxPlace &place)
{
    const QString own = userToolboxIni();
    const StoredPlace kept = readPlace(own);
    // A place already in the own file would hide the profile's on the next read, so it is updated
    // even when the profile was written.
    const bool ownHoldsIt = kept.width || kept.x || kept.y;
    if (writePlace(toolboxIni(), place) && !ownHoldsIt)
        return true;
    if (own.isEmpty() || !QDir().mkpath(QFileInfo(own).path()))
        return false;
    return IniFile::writeString(own, kPlaceSection, kWidthKey, QString::number(place.width))
        && IniFile::writeString(own, kPlaceSection, kXKey, QString::number(place.x))
        && IniFile::writeString(own, kPlaceSection, kYKey, QString::number(place.y));
}

ToolboxPlace toolboxPlace(const StoredPlace &stored, int windowWidth, int sheetHeight)
{
    ToolboxPlace place;
    place.width = stored.width.value_or(kDefaultWidth);
    place.height = sheetHeight - kSheetMargin > 0 ? sheetHeight - kSheetMargin : kDesignHeight;
    // The default keeps the right margin: a window 10000 wide gives 10000 - 1980 - 160 = 7860.
    place.x = stored.x.value_or(windowWidth - place.width - kRightMargin);
    place.y = stored.y.value_or(kTop);
    return place;
}

} // namespace orv::toolbox
