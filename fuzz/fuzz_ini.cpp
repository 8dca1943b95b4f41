// The ini reader and writer: any text is read; a value set is written and read back as set, and the
// text's other keys keep their values. The text goes through the writer's bytes, which save() puts into the
// file as they are, so that no input waits for the disk.

#include "fuzzsupport.h"

#include "runtime/inifile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    orv::IniFile ini;
    ini.load(fuzzing::bytes(data, size));
    const QString before = ini.value(QStringLiteral("update"), QStringLiteral("version"));
    if (!ini.setValue(QStringLiteral("Config"), QStringLiteral("DBversion"), QStringLiteral("202010")))
        std::abort();
    orv::IniFile again;
    again.load(ini.toBytes());
    if (again.value(QStringLiteral("config"), QStringLiteral("dbversion")) != QStringLiteral("202010"))
        std::abort();
    // Another section's key is untouched unless it is the same key.
    if (again.value(QStringLiteral("update"), QStringLiteral("version")) != before)
        std::abort();
    return 0;
}
