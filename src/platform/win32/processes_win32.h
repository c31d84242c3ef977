// Starting programs on Windows, with a window mode, without waiting for them.
#pragma once
#include "platform/services.h"

namespace platform {

class ProcessesWin32 : public Processes {
public:
    bool start(const std::string& commandLine, WindowMode mode, const std::string& folder = {}) override;
    bool startProgram(const std::string& path, WindowMode mode) override;

private:
    static bool Start(const wchar_t* program, std::wstring line, WindowMode mode, const std::wstring& folder = {});
};

// The ShowWindow command a started program receives for a window mode.
int ShowCommandOf(WindowMode mode);

// The system folder (C:\Windows\System32), without a trailing backslash.
std::string SystemFolder();

// The program file a command line runs when its first word names a program without a folder
// (cmd.exe, schtasks): that program in the system folder. Empty when the first word has a
// folder, which is then used as it stands.
std::string SystemProgramOf(const std::string& commandLine);

}  // namespace platform
