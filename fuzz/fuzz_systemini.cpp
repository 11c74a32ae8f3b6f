// Reads arbitrary bytes as the settings file System.ini with the key table of a new project: lines of
// any length, keys and values without an end, zero bytes, no "Exit". No input may crash, hang or
// allocate without bound.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "data/system/SystemData.h"
#include "shell/SystemIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_systemini_" + std::to_string(getpid()) + ".ini";
    static cSystemData system;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    SYSTEMINIDATA ini;
    SetSystemIniDefaults(ini, system.m_vIniKey);
    LoadSystemIni(path, ini, system.m_vIniKey);
    return 0;
}
