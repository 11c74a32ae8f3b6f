// Reads arbitrary bytes as the settings file System.ini with the key table of a new project: lines of
// any length, keys and values without an end, zero bytes, no "Exit". No input may crash, hang or
// allocate without bound.
#include <cstdint>

#include "FuzzInput.h"
#include "data/system/SystemData.h"
#include "shell/SystemIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cSystemData system;
    const cFuzzInputFile file("fuzz_systemini", ".ini", data, size);
    if (!file.Ok()) return 0;
    SYSTEMINIDATA ini;
    SetSystemIniDefaults(ini, system.m_vIniKey);
    LoadSystemIni(file.Path(), ini, system.m_vIniKey);
    return 0;
}
