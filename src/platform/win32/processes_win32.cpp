#include "platform/win32/processes_win32.h"

#include <windows.h>

#include "platform/win32/text_win32.h"

namespace platform {

int ShowCommandOf(WindowMode mode) {
    switch (mode) {
        case WindowMode::Hidden: return SW_HIDE;
        case WindowMode::Minimized: return SW_SHOWMINIMIZED;
        case WindowMode::MinimizedNoActivate: return SW_SHOWMINNOACTIVE;
        case WindowMode::Normal: break;
    }
    return SW_SHOWNORMAL;
}

std::string SystemFolder() {
    wchar_t buf[MAX_PATH];
    const UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? Narrow(std::wstring(buf, n)) : "C:\\Windows\\System32";
}

std::string SystemProgramOf(const std::string& commandLine) {
    std::string first;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const size_t end = commandLine.find('"', 1);
        first = commandLine.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        first = commandLine.substr(0, commandLine.find(' '));
    }
    if (first.empty() || first.find_first_of("\\/:") != std::string::npos) return {};
    if (first.find('.') == std::string::npos) first += ".exe";
    return SystemFolder() + "\\" + first;
}

// The command line is split as CreateProcess does. A program it names without a folder is
// taken from the system folder only: CreateProcess would look in the program's folder and the
// current folder first, where anyone who can write there could put a cmd.exe of their own. The
// new process starts in the folder given, or else in this one's current directory.
bool ProcessesWin32::start(const std::string& commandLine, WindowMode mode, const std::string& folder) {
    const std::string system = SystemProgramOf(commandLine);
    const std::wstring program = Widen(system);
    return Start(system.empty() ? nullptr : program.c_str(), Widen(commandLine), mode,
                 folder.empty() ? std::wstring() : Widen(folder));
}

// The path names the program itself (spaces and all); its command line is the quoted path.
bool ProcessesWin32::startProgram(const std::string& path, WindowMode mode) {
    if (path.empty()) return false;
    const std::wstring program = Widen(path);
    return Start(program.c_str(), L"\"" + program + L"\"", mode);
}

bool ProcessesWin32::Start(const wchar_t* program, std::wstring line, WindowMode mode, const std::wstring& folder) {
    if (line.empty()) return false;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(ShowCommandOf(mode));
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &si, &pi)) {
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace platform
