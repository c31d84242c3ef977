// Starting with the user's logon through the task scheduler: the task comes from the
// task.xml shipped beside the program, and maketask.vbs adjusts it afterwards. The system's
// programs and the program folder's files are named by their whole paths, so that nothing of
// the same name in the current folder is run or read instead; no command interpreter stands
// between, so that no % or & in the folder's path is taken for its own.
#pragma once
#include <string>

#include "platform/services.h"

namespace platform {

class SessionStartWin32 : public SessionStart {
public:
    explicit SessionStartWin32(Processes& processes) : processes_(processes) {}
    void registerAtLogon() override;

private:
    Processes& processes_;
};

// The two command lines, started one after the other without waiting, for the system folder
// and the program folder (paths without a trailing backslash, or a drive root with one).
std::string CreateTaskCommand(const std::string& systemFolder, const std::string& programFolder);
std::string AdjustTaskCommand(const std::string& systemFolder, const std::string& programFolder);

}  // namespace platform
