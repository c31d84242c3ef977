/*
 * Registers the program to start at logon by starting schtasks with the shipped task.xml, then
 * wscript with maketask.vbs, both through the Processes it was given.
 */
#include "platform/win32/session_start_win32.h"

#include "platform/win32/files_win32.h"
#include "platform/win32/processes_win32.h"

namespace platform {

namespace {

std::string Quoted(const std::string& folder, const std::string& name) {
    // Adds a backslash only when the folder lacks one: "C:\" and "task.xml" give
    // "\"C:\task.xml\"", and "C:\Prog" gives "\"C:\Prog\task.xml\"".
    return "\"" + folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + name + "\"";
}

}  // namespace

std::string CreateTaskCommand(const std::string& systemFolder, const std::string& programFolder) {
    return Quoted(systemFolder, "schtasks.exe") + " /Create /TN \"TAV Dashboard\" /XML " +
           Quoted(programFolder, "task.xml") + " /F";
}

std::string AdjustTaskCommand(const std::string& systemFolder, const std::string& programFolder) {
    return Quoted(systemFolder, "wscript.exe") + " " + Quoted(programFolder, "maketask.vbs");
}

// Both run minimised and take the focus; their outcome is never read.
void SessionStartWin32::registerAtLogon() {
    const std::string system = SystemFolder(), folder = FilesWin32().programFolder();
    processes_.start(CreateTaskCommand(system, folder), WindowMode::Minimized);
    processes_.start(AdjustTaskCommand(system, folder), WindowMode::Minimized);
}

}  // namespace platform
