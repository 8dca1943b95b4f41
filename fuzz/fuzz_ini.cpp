// The ini reader and writer: any file is read; a value set is written and read back as set, and the
// file's other keys keep their values.

#include "fuzzsupport.h"

#include "runtime/inifile.h"

#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    const QString path = fuzzing::scratchFile(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    orv::IniFile ini(path);
    if (!ini.load())
        return 0;
    const QString before = ini.value(QStringLiteral("update"), QStringLiteral("version"));
    if (!ini.setValue(QStringLiteral("Config"), QStringLiteral("DBversion"), QStringLiteral("202010")))
        std::abort();
    if (!ini.save())
        std::abort();
    orv::IniFile again(path);
    if (!again.load())
        std::abort();
    if (again.value(QStringLiteral("config"), QStringLiteral("dbversion")) != QStringLiteral("202010"))
        std::abort();
    // Another section's key is untouched unless it is the same key.
    if (again.value(QStringLiteral("update"), QStringLiteral("version")) != before)
        std::abort();
    return 0;
}
