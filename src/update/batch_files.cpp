#include "update/batch_files.h"

#include <vector>

#include "platform/services.h"

namespace update {

namespace {

const char kQ = '"';
// About two minutes of tries, one a second: ping waits a second between its two echoes on
// every Windows, and Wine's cmd runs it too. It is named by its place in the system folder, so
// that no ping.exe in the program folder or the current folder is run instead.
const char* const kPause = "\"%SystemRoot%\\System32\\PING.EXE\" -n 2 127.0.0.1 >nul";
const char* const kGiveUpAfter = "120";
// The batch file's own folder is the program folder. cmd reads a batch file in the console's
// code page and expands % in its text, so the folder's path (which may hold any letter, a %
// or an &) is never written into it: %~dp0 names it when the file runs.
const char* const kToOwnFolder = "cd /d \"%~dp0\"";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

std::string Quoted(const std::string& s) { return kQ + s + kQ; }

// Moves the download over the file in use in one step (move /y replaces its target), trying
// while the target is held, so that there is never a moment without a program file.
std::vector<std::string> ReplaceLoop(const std::string& download, const std::string& target, const char* done) {
    return {
        "set /a tries=0",
        ":S",
        "move /y " + Quoted(download) + " " + Quoted(target) + " >nul 2>&1",
        "If Not Exist " + Quoted(download) + " Goto " + done,
        "set /a tries+=1",
        std::string("If %tries% GEQ ") + kGiveUpAfter + " Goto F",
        kPause,
        "Goto S",
    };
}

}  // namespace

std::string PathIn(const std::string& folder, const std::string& name, char separator) {
    return !folder.empty() && folder.back() == separator ? folder + name : folder + separator + name;
}

std::string DeleteOldBatch(const std::string& newExeName, const std::string& exeName) {
    std::vector<std::string> lines{"@Echo off", kToOwnFolder};
    for (const std::string& l : ReplaceLoop(newExeName, exeName, "N")) lines.push_back(l);
    const std::string start = "start \"\" " + Quoted(exeName);  // cmd does not wait for it
    lines.insert(lines.end(), {
        ":N",
        start,
        "Del DeleteOLD.bat",
        "Goto :EOF",
        // The old program would not let go: it stays, and runs again; the download goes.
        ":F",
        "Del " + Quoted(newExeName),
        start,
        "Del DeleteOLD.bat",
    });
    return Lines(lines);
}

std::string DeleteOldSupportBatch(const std::string& exeName, const std::string& newExeName) {
    const std::string programs = "PROGRAMS\\";
    std::vector<std::string> lines{"@Echo off", kToOwnFolder};
    for (const std::string& l : ReplaceLoop(programs + newExeName, programs + exeName, "E")) lines.push_back(l);
    lines.insert(lines.end(), {
        // The support program kept running: the old one stays and the download goes.
        ":F",
        "Del " + Quoted(programs + newExeName),
        ":E",
        "Del DeleteOLDSuppFile.bat",
    });
    return Lines(lines);
}

// The batch file runs in its own folder and is named without it: cmd expands % in its command
// line as in a batch file's text (Wine's drops a lone %), so the folder's path never goes there.
bool StartBatchHidden(const std::string& batchPath) {
    const size_t sep = batchPath.find_last_of("\\/");
    if (sep == std::string::npos) return false;
    return platform::services().processes->start("cmd.exe /c " + batchPath.substr(sep + 1), platform::WindowMode::Hidden,
                                                 batchPath.substr(0, sep + 1));
}

}  // namespace update
