#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace orv {

// The working folder of the open document: <documents>/Orvanta/Temp/orv<yymmdd><hhmmss>, the folder
// the document file is unpacked into and packed from.
class WorkingFolder
{
public:
    // Gives the current date and time; an empty clock reads the system clock.
    using Clock = std::function<QDateTime()>;

    // Makes a fresh working folder holding "ORVConfig.ini" with [Config] DBversion=202010, and sets
    // as_tempname and as_orvprofile to it. The name is "orv" + yymmdd + hhmmss; when that folder exists
    // already the seconds are appended once more, and when that one is taken too, the first two digits
    // from 00 to 99 that give a free name: every instance started in the same second gets a folder of its
    // own.
    // Returns 0, or -1 after the message "创建程序目录出错！", "创建缓存目录出错！" or
    // "创建文件缓存目录出错！" with both globals unchanged (also when the ini cannot be written: a folder
    // without it would never be accepted again as a working folder).
    static int create(const Clock &clock = {});

    // Deletes a working folder that isValidWorkingFolder() accepts: its files, the files of its ".orvc"
    // subfolders and those subfolders, then the folder itself. Symbolic links are removed, never
    // followed. Anything else is left untouched. True when the folder is gone afterwards.
    static bool remove(const QString &path);
};

} // namespace orv
