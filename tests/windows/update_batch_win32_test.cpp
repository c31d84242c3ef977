#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/win32/files_win32.h"
#include "platform/services.h"
#include "platform/win32/processes_win32.h"
#include "platform/win32/text_win32.h"
#include "update/batch_files.h"

namespace {

std::string FolderOfThisProgram() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return platform::FolderOfPath(platform::Narrow(self));
}

bool WaitFor(const std::function<bool()>& done, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (!done()) {
        if (GetTickCount() > end) return false;
        Sleep(200);
    }
    return true;
}

// The old program never lets go of its file: DeleteOLD.bat tries for about two minutes, then
// removes the download, starts the old program again and deletes itself. Takes two minutes.
TEST(Win32UpdateBatch, LockedProgramIsKeptAndStartedAgain) {
    platform::FilesWin32 files;
    static platform::ProcessesWin32 processes;  // outlives the test: services() keeps a pointer to it
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string folder = std::string(tmp) + "tav batch test " + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(files.makeFolder(folder));
    const auto stub = files.read(FolderOfThisProgram() + "\\tav_stub_program.exe");
    ASSERT_TRUE(stub);
    const std::string old = folder + "\\TAVDashboard.exe", download = folder + "\\TAVDashboardNEW.exe";
    ASSERT_TRUE(files.replace(old, *stub));
    ASSERT_TRUE(files.replace(download, *stub + "new"));

    // The "old program" runs and holds its file.
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION running{};
    std::wstring line = L"\"" + platform::Widen(old) + L"\" hold";
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &running));
    ASSERT_TRUE(WaitFor([&] { return files.exists(old + ".ran"); }, 10000));
    ASSERT_TRUE(files.remove(old + ".ran"));

    const std::string batch = update::PathIn(folder, "DeleteOLD.bat");
    ASSERT_TRUE(files.replace(batch, update::DeleteOldBatch("TAVDashboardNEW.exe", "TAVDashboard.exe")));
    const DWORD started = GetTickCount();
    platform::services().processes = &processes;
    ASSERT_TRUE(update::StartBatchHidden(batch));
    EXPECT_TRUE(WaitFor([&] { return !files.exists(batch); }, 170000)) << "the batch file never gave up";
    const DWORD took = GetTickCount() - started;
    std::printf("DeleteOLD.bat gave up after %lu s\n", took / 1000);
    EXPECT_FALSE(files.exists(download));
    EXPECT_EQ(files.read(old), stub);
    EXPECT_TRUE(WaitFor([&] { return files.exists(old + ".ran"); }, 10000)) << "the old program was not started again";

    TerminateProcess(running.hProcess, 0);
    WaitForSingleObject(running.hProcess, 5000);
    CloseHandle(running.hThread);
    CloseHandle(running.hProcess);
    Sleep(500);
    files.remove(old + ".ran");
    files.remove(old);
    RemoveDirectoryA(folder.c_str());
}

// The batch file swaps and starts the new program in any folder a client may have: letters
// outside ASCII (a user name in the profile's path), a %, and the characters cmd treats as its
// own. Each runs the real cmd on the real file.
TEST(Win32UpdateBatch, SwapsAndStartsTheNewProgramInAnyFolder) {
    platform::FilesWin32 files;
    static platform::ProcessesWin32 processes;  // outlives the test: services() keeps a pointer to it
    platform::services().processes = &processes;
    const auto stub = files.read(FolderOfThisProgram() + "\\tav_stub_program.exe");
    ASSERT_TRUE(stub);
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    for (const char* name : {"\xc3\x89\xc3\xa9\xc3\xbc \xc3\x91\xc3\xb1", "tav 50%off", "a & b ^ c ! (d) ;e"}) {
        SCOPED_TRACE(name);
        const std::string folder = platform::Narrow(tmp) + name;
        ASSERT_TRUE(files.makeFolder(folder));
        const std::string old = folder + "\\TAVDashboard.exe", download = folder + "\\TAVDashboardNEW.exe";
        const std::string batch = folder + "\\DeleteOLD.bat";
        ASSERT_TRUE(files.replace(old, *stub));
        ASSERT_TRUE(files.replace(download, *stub + "new"));
        ASSERT_TRUE(files.replace(batch, update::DeleteOldBatch("TAVDashboardNEW.exe", "TAVDashboard.exe")));
        ASSERT_TRUE(update::StartBatchHidden(batch));
        EXPECT_TRUE(WaitFor([&] { return files.exists(old + ".ran") && !files.exists(batch); }, 20000))
            << "the new program did not start, or the batch file stayed";
        EXPECT_TRUE(files.read(old) == *stub + "new") << "the old program is still in place";
        EXPECT_FALSE(files.exists(download));
        for (const std::string& f : {old + ".ran", old, download, batch}) files.remove(f);
        RemoveDirectoryW(platform::Widen(folder).c_str());
    }
}

}  // namespace
