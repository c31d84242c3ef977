// The program's load configuration: Windows 10 (1607 and later) reads DependentLoadFlags from it
// and looks for every DLL the program imports in System32 only, so a DLL of the same name put in
// the program's folder (bcrypt.dll, winhttp.dll, gdiplus.dll...) is never loaded in its place.
// Windows 7 and 8 read the directory but not the flag, and search as before.
//
// The linker of Debian 12's mingw-w64 (binutils 2.40) neither has --dependent-load-flag nor points
// the header's load-configuration entry at this structure, so scripts/pe_load_config.py does that
// after linking (cmake/Windows.cmake). The structure is in its oldest full form (the size Windows
// 7 already knew): no security cookie, no SEH table, no control-flow guard.
#include <windows.h>

namespace {
constexpr IMAGE_LOAD_CONFIG_DIRECTORY LoadConfig() {
    IMAGE_LOAD_CONFIG_DIRECTORY config{};
    config.Size = sizeof config;
    config.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;  // DependentLoadFlags in newer headers
    return config;
}
}  // namespace

// The name the loader and the linkers know; constant, so it is laid out in read-only data.
extern "C" {
extern const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used;
const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = LoadConfig();
}
