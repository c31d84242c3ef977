// The Win32 platform services on the real Win32 API (run under Wine or on Windows).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/clock_win32.h"
#include "platform/win32/crypto_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/instance_windows_win32.h"
#include "platform/win32/processes_win32.h"
#include "platform/win32/proxy_win32.h"
#include "platform/win32/session_start_win32.h"
#include "platform/temporary_name.h"
#include "platform/win32/text_win32.h"
#include "support/crypto_checks.h"
#include "support/fake_platform.h"
#include "update/download.h"

using platform::ShortDateFormat;
using Order = ShortDateFormat::Order;

namespace {

// The names in a folder.
std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(platform::Widen(path + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = fd.cFileName;
        if (name != L"." && name != L"..") names.push_back(platform::Narrow(name));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

// A temporary folder, removed with its contents.
struct TempFolder {
    // GetTempPathW gives a folder ending in a backslash, so the name is appended directly. The
    // process id and the static counter keep folders apart, both across test processes and within
    // one: for example, process 4120's second folder is "...\tav-test-4120-2".
    TempFolder() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static int n = 0;
        path = platform::Narrow(base) + "tav-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++n);
        CreateDirectoryW(platform::Widen(path).c_str(), nullptr);
    }
    ~TempFolder() {
        // Only files directly inside are deleted. RemoveDirectoryW then succeeds only if nothing
        // else is left.
        for (const std::string& name : entries()) DeleteFileW(platform::Widen(path + "\\" + name).c_str());
        RemoveDirectoryW(platform::Widen(path).c_str());
    }
    std::vector<std::string> entries() const { return FolderEntries(path); }
    std::string path;
};

// A process ended in the middle of a replace leaves its temporary file; the next replace of the
// same file removes it, but never one whose writer still runs, nor another file's.
TEST(Win32Files, ReplaceRemovesTemporariesOfEndedWriters) {
    // Two processes of our own, held before their first instruction: one ended, one running.
    auto suspended = [](PROCESS_INFORMATION& pi) {
        // CreateProcessW may write into its command line, so the command sits in a writable array,
        // not a literal. CREATE_SUSPENDED stops "exit" from running, so "running" stays alive
        // until it is terminated at the end.
        wchar_t command[] = L"cmd.exe /c exit";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        return CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                              nullptr, &si, &pi) != 0;
    };
    PROCESS_INFORMATION ended{}, running{};
    ASSERT_TRUE(suspended(ended));
    ASSERT_TRUE(suspended(running));
    // Waiting for the ended process to exit means the replace below sees its writer gone. The
    // handle stays open, so its id is not reused.
    TerminateProcess(ended.hProcess, 1);
    WaitForSingleObject(ended.hProcess, 5000);
    TempFolder dir;
    // Each temporary name is built from the target file's name and a writer's process id. Two
    // share settings.ini and differ only in the writer; the third has the ended writer but another
    // file.
    const auto tmp = [&](const char* file, DWORD pid) {
        return dir.path + "\\" + platform::TemporaryName(file, static_cast<uint32_t>(pid), 0);
    };
    const std::string endedTmp = tmp("settings.ini", ended.dwProcessId);
    const std::string runningTmp = tmp("settings.ini", running.dwProcessId);
    const std::string otherTmp = tmp("other.ini", ended.dwProcessId);
    platform::FilesWin32 files;
    // append creates the three leftovers that replace must sort through.
    for (const std::string& f : {endedTmp, runningTmp, otherTmp}) ASSERT_TRUE(files.append(f, "half"));
    // The ended process's id stays taken while a handle to it is open, so no new process gets it.
    ASSERT_TRUE(files.replace(dir.path + "\\settings.ini", "new"));
    EXPECT_FALSE(files.exists(endedTmp));
    EXPECT_TRUE(files.exists(runningTmp));
    EXPECT_TRUE(files.exists(otherTmp));
    EXPECT_EQ(files.read(dir.path + "\\settings.ini"), "new");
    // The suspended process is ended by hand, then both processes' handles are closed. Only then
    // may their ids be reused.
    TerminateProcess(running.hProcess, 1);
    for (PROCESS_INFORMATION* pi : {&ended, &running}) {
        CloseHandle(pi->hProcess);
        CloseHandle(pi->hThread);
    }
}

TEST(Win32Files, NonAsciiPathsAreUtf8) {
    TempFolder dir;
    platform::FilesWin32 files;
    // The bytes are the UTF-8 form of "é". The listing below reads the name back as UTF-16 and
    // narrows it, so the match shows the name was widened correctly.
    const std::string path = dir.path + "\\r\xc3\xa9glages.ini";  // "réglages.ini"
    ASSERT_TRUE(files.replace(path, "x"));
    EXPECT_TRUE(files.exists(path));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"r\xc3\xa9glages.ini"});
}

TEST(Win32Files, FailuresAreReported) {
    TempFolder dir;
    platform::FilesWin32 files;
    const std::string missingFolder = dir.path + "\\missing\\settings.ini";
    // A missing parent folder makes replace fail. The folder is not created either, as the empty
    // listing at the end checks.
    EXPECT_FALSE(files.replace(missingFolder, "x"));
    EXPECT_FALSE(files.exists(missingFolder));
    EXPECT_EQ(files.read(missingFolder), std::nullopt);
    EXPECT_EQ(files.read(dir.path + "\\none.ini"), std::nullopt);
    EXPECT_TRUE(dir.entries().empty());
}

TEST(Win32Files, ProgramFolderHoldsThisExecutable) {
    platform::FilesWin32 files;
    const std::string folder = files.programFolder();
    ASSERT_FALSE(folder.empty());
    // The folder carries no trailing backslash, so callers join names with "\\" + name.
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(files.exists(folder + "\\tav_windows_unit_tests.exe")) << folder;
    EXPECT_EQ(files.separator(), '\\');
}

TEST(Win32Files, FolderOfPath) {
    // A drive root keeps its backslash ("C:\\"). A file on a network share gives
    // "\\\\server\\share" with none.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Program Files\\TAV\\TAVDashboard.exe", "C:\\Program Files\\TAV"},
        {"C:\\TAVDashboard.exe", "C:\\"},
        {"Z:\\tmp\\x\\TAVDashboard.exe", "Z:\\tmp\\x"},
        {"\\\\server\\share\\TAVDashboard.exe", "\\\\server\\share"},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(platform::FolderOfPath(path), folder) << path;
}

TEST(Win32Clock, ShortDateFormatOfLocales) {
    // Leading zeros of some locales differ between Windows versions and Wine: those are not checked.
    struct Case {
        const wchar_t* locale;
        Order order;
        const char* separator;
        // An empty padded means the locale's leading zeros are not checked, as for de-DE.
        std::optional<bool> padded;
    };
    const Case cases[] = {
        {L"en-US", Order::MonthDayYear, "/", false},
        {L"en-GB", Order::DayMonthYear, "/", true},
        {L"de-DE", Order::DayMonthYear, ".", std::nullopt},
        {L"sv-SE", Order::YearMonthDay, "-", true},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the locale to any failure inside this loop.
        SCOPED_TRACE(platform::Narrow(c.locale));
        const ShortDateFormat f = platform::ShortDateFormatOfLocale(c.locale);
        EXPECT_EQ(f.order, c.order);
        EXPECT_EQ(f.separator, c.separator);
        if (c.padded) {
            EXPECT_EQ(f.padDay, *c.padded);
            EXPECT_EQ(f.padMonth, *c.padded);
        }
    }
}

TEST(Win32Clock, UsesTheUsersLocaleAndLocalTime) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH), 0);
    platform::ClockWin32 clock;
    // The clock's format must equal the one derived from the user's default locale name.
    EXPECT_EQ(clock.shortDateFormat(), platform::ShortDateFormatOfLocale(name));
    SYSTEMTIME before{}, after{};
    GetLocalTime(&before);
    const platform::LocalTime now = clock.now();
    GetLocalTime(&after);
    // The local time is read before and after now(), so a call that straddles midnight still
    // passes on either date.
    EXPECT_TRUE(now.date == platform::Date::fromYmd(before.wYear, before.wMonth, before.wDay) ||
                now.date == platform::Date::fromYmd(after.wYear, after.wMonth, after.wDay));
    EXPECT_GE(now.hour, 0);
    EXPECT_LT(now.hour, 24);
}

TEST(Win32Processes, WindowModesMapToShowCommands) {
    const std::pair<platform::WindowMode, int> cases[] = {
        {platform::WindowMode::Hidden, SW_HIDE},
        {platform::WindowMode::Normal, SW_SHOWNORMAL},
        {platform::WindowMode::Minimized, SW_SHOWMINIMIZED},
        {platform::WindowMode::MinimizedNoActivate, SW_SHOWMINNOACTIVE},
    };
    for (const auto& [mode, show] : cases) EXPECT_EQ(platform::ShowCommandOf(mode), show);
}

TEST(Win32Processes, StartsWithoutWaitingAndReportsFailure) {
    TempFolder dir;
    platform::ProcessesWin32 processes;
    const std::string marker = dir.path + "\\started.txt";
    // start returns without waiting for cmd.exe. The marker's existence is then polled up to 200
    // times, 50 ms apart (10 s at most).
    ASSERT_TRUE(processes.start("cmd.exe /c echo started> \"" + marker + "\"", platform::WindowMode::Hidden));
    platform::FilesWin32 files;
    // The started program runs on its own; wait until it has written its file.
    for (int i = 0; i < 200 && !files.exists(marker); ++i) Sleep(50);
    EXPECT_TRUE(files.exists(marker));
    // A program that doesn't exist and an empty command line both make start report false.
    EXPECT_FALSE(processes.start("tav-no-such-program.exe", platform::WindowMode::Normal));
    EXPECT_FALSE(processes.start("", platform::WindowMode::Normal));
    // Deletion is retried because cmd.exe may still hold the marker open. The folder's destructor
    // removes only what is left.
    for (int i = 0; i < 100 && !DeleteFileW(platform::Widen(marker).c_str()); ++i) Sleep(50);
}

TEST(Win32SessionStart, CreatesTheTaskThenRunsTheScriptMinimised) {
    // FakeProcesses records each start instead of running it, so the exact command lines can be
    // compared.
    fakes::FakeProcesses processes;
    platform::SessionStartWin32 start(processes);
    start.registerAtLogon();
    // registerAtLogon makes exactly two starts, in this order: schtasks with the XML file, then
    // wscript with the script.
    ASSERT_EQ(processes.started.size(), 2u);
    const std::string system = platform::SystemFolder(), folder = platform::FilesWin32().programFolder();
    EXPECT_EQ(processes.started[0].commandLine,
              "\"" + system + "\\schtasks.exe\" /Create /TN \"TAV Dashboard\" /XML \"" + folder + "\\task.xml\" /F");
    EXPECT_EQ(processes.started[1].commandLine, "\"" + system + "\\wscript.exe\" \"" + folder + "\\maketask.vbs\"");
    for (const auto& s : processes.started) EXPECT_EQ(s.mode, platform::WindowMode::Minimized);
    // At a drive root the folder ends with its backslash already.
    EXPECT_EQ(platform::AdjustTaskCommand("C:\\Windows\\System32", "D:\\"),
              "\"C:\\Windows\\System32\\wscript.exe\" \"D:\\maketask.vbs\"");
}

// A program named without a folder is the system's, wherever CreateProcess would look first.
TEST(Win32Processes, ProgramsNamedWithoutAFolderComeFromTheSystemFolder) {
    const std::string system = platform::SystemFolder();
    // Only a program named without any backslash, quoted or not, resolves into the system folder.
    // A missing ".exe" is added, as for schtasks. Absolute paths, relative paths with a folder,
    // and an empty line all give an empty string.
    const std::pair<const char*, std::string> cases[] = {
        {"cmd.exe /c DeleteOLD.bat", system + "\\cmd.exe"},
        {"schtasks /Create", system + "\\schtasks.exe"},
        {"\"cmd.exe\" /c x", system + "\\cmd.exe"},
        {"\"C:\\Tools\\cleaner.exe\" /auto", ""},
        {"C:\\Tools\\cleaner.exe", ""},
        {"tools\\cleaner.exe", ""},
        {"", ""},
    };
    for (const auto& [line, program] : cases) EXPECT_EQ(platform::SystemProgramOf(line), program) << line;
}

// A cmd.exe planted in the folder a command starts in is never run: the system's is.
TEST(Win32Processes, APlantedCmdInTheCurrentFolderIsNotRun) {
    TempFolder dir;
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    // A stub program built beside this test is copied in under the name cmd.exe. This test takes a
    // cmd.exe.ran file in the folder as the sign that the stub ran.
    const std::string stub = platform::FolderOfPath(platform::Narrow(self)) + "\\tav_stub_program.exe";
    ASSERT_TRUE(CopyFileW(platform::Widen(stub).c_str(), platform::Widen(dir.path + "\\cmd.exe").c_str(), FALSE));
    platform::ProcessesWin32 processes;
    // The third argument is the folder the command starts in. That is why the relative
    // "started.txt" lands in dir.path.
    ASSERT_TRUE(processes.start("cmd.exe /c echo ran> started.txt", platform::WindowMode::Hidden, dir.path));
    platform::FilesWin32 files;
    for (int i = 0; i < 200 && !files.exists(dir.path + "\\started.txt"); ++i) Sleep(50);
    EXPECT_TRUE(files.exists(dir.path + "\\started.txt")) << "the system's cmd.exe did not run";
    EXPECT_FALSE(files.exists(dir.path + "\\cmd.exe.ran")) << "the planted cmd.exe ran";
    for (int i = 0; i < 100 && !DeleteFileW(platform::Widen(dir.path + "\\started.txt").c_str()); ++i) Sleep(50);
}

TEST(Win32Instance, HiddenApplicationWindowIsFoundByClassAndTitleAndRetitled) {
    const std::string title = "TAVDashboard-test-" + std::to_string(GetCurrentProcessId());
    platform::InstanceWindowsWin32 instance(title);
    // The instance makes its own application window on construction. It must be hidden and
    // top-level, with no parent.
    const HWND own = instance.applicationWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(IsWindowVisible(own));
    EXPECT_EQ(GetParent(own), nullptr);
    // findWindow answers with the integer WindowHandle, and 0 when nothing matches, as for the
    // other class name.
    EXPECT_EQ(instance.findWindow("ThunderRT6Main", title), reinterpret_cast<platform::WindowHandle>(own));
    EXPECT_EQ(FindWindowA("ThunderRT6Main", title.c_str()), own);
    EXPECT_EQ(instance.findWindow("ThunderRT5Main", title), 0u);

    instance.setApplicationTitle("unwanted instance");
    // After retitling, a search by the old title finds nothing, and the window's text is the new
    // title.
    EXPECT_EQ(FindWindowA("ThunderRT6Main", title.c_str()), nullptr);
    char text[64] = {};
    GetWindowTextA(own, text, sizeof text);
    EXPECT_STREQ(text, "unwanted instance");
}

TEST(Win32Instance, OnlyTheFirstInstanceOfTheUserRunsFirst) {
    // rfind(prefix, 0) == 0 tests for a prefix. The "Local\\" namespace makes the mutex per
    // session.
    EXPECT_EQ(platform::InstanceMutexName().rfind("Local\\TAVDashboard-", 0), 0u);
    platform::InstanceWindowsWin32 first("TAVDashboard-first");
    platform::InstanceWindowsWin32 second("TAVDashboard-second");
    // The order of construction matters. first creates the mutex, so only second, made later in
    // this same process, sees an earlier instance.
    EXPECT_FALSE(first.earlierInstanceRunning());
    EXPECT_TRUE(second.earlierInstanceRunning());
}

// An earlier instance's mutex that this process may not open (an elevated earlier instance)
// still tells that an instance runs.
TEST(Win32Instance, CreateMutexOutcomeTellsOfAnEarlierInstance) {
    struct Case {
        bool gotHandle;
        DWORD error;
        bool earlier;
    };
    // A handle with ERROR_ALREADY_EXISTS, or no handle with ERROR_ACCESS_DENIED, means an instance
    // exists. Other failures are not taken as one.
    const Case cases[] = {
        {true, ERROR_SUCCESS, false},
        {true, ERROR_ALREADY_EXISTS, true},
        {false, ERROR_ACCESS_DENIED, true},
        {false, ERROR_INVALID_HANDLE, false},  // the name belongs to another kind of object
        {false, ERROR_NOT_ENOUGH_MEMORY, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::EarlierInstanceFromCreateMutex(c.gotHandle, c.error), c.earlier)
            << c.gotHandle << " " << c.error;
    }
}

TEST(Win32Instance, WindowAboveFollowsTheZOrder) {
    platform::InstanceWindowsWin32 instance("TAVDashboard-zorder");
    HWND app = instance.applicationWindow();
    // WS_VISIBLE puts a real, shown window into the z-order for the application window to sit
    // under.
    HWND shown = CreateWindowExA(0, "STATIC", "shown", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(shown, nullptr);
    // With shown as hWndInsertAfter, app is placed directly below it, so shown is the window above
    // app. The flags leave position, size and activation as they were.
    SetWindowPos(app, shown, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(instance.windowAbove(reinterpret_cast<platform::WindowHandle>(app)),
              reinterpret_cast<platform::WindowHandle>(shown));
    // Only the test's own window is destroyed. The application window stays with the instance.
    DestroyWindow(shown);
}

}  // namespace

// The download check takes this build's real programs, and refuses them cut short.
TEST(Win32UpdateCheck, RealProgramsOfThisBuildAreWhole) {
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    platform::FilesWin32 files;
    const std::string me = platform::Narrow(self);
    // This test program (with symbols) and the shipped program beside it (stripped).
    for (const std::string& path : {me, platform::FolderOfPath(me) + "\\TAVDashboard.exe"}) {
        const auto bytes = files.read(path);
        // Fewer than 4097 bytes means the read failed or found no real program, so the checks
        // below would prove nothing.
        ASSERT_TRUE(bytes && bytes->size() > 4096) << path;
        EXPECT_TRUE(update::IsWholeProgram(*bytes, files.programFormat())) << path;
        // Dropping the last 1000 bytes must make the same file fail the check.
        EXPECT_FALSE(update::IsWholeProgram(bytes->substr(0, bytes->size() - 1000), files.programFormat())) << path;
    }
    // This test's folder may be written, and trying it leaves nothing behind.
    const auto before = FolderEntries(platform::FolderOfPath(me));
    EXPECT_TRUE(files.updatesItself());
    EXPECT_EQ(FolderEntries(platform::FolderOfPath(me)), before);
}

namespace {

TEST(Win32Crypto, DigestsAndTheStoresSignatures) {
    platform::CryptoWin32 crypto;
    // The shared checks in support run here against the real Win32 implementation.
    fakes::CheckPlatformCrypto(crypto);
}

// Internet Options' proxy setting as libcurl takes it: the https proxy first, the bypass list
// comma-separated without "<local>".
TEST(Win32Proxy, InternetOptionsAsLibcurlTakesThem) {
    struct Case {
        const char *proxy, *bypass, *address, *noProxy;
    };
    // A single host:port is taken as is. Among per-scheme entries https wins, with http as the
    // fallback, and ftp alone gives no proxy. "<local>" is dropped from the bypass list and ';'
    // becomes ','. With no proxy, the bypass list is empty too.
    const Case cases[] = {
        {"proxy.store.test:8080", "", "proxy.store.test:8080", ""},
        {"http=web.store.test:80;https=secure.store.test:443", "", "secure.store.test:443", ""},
        {"http=web.store.test:80;ftp=f.store.test:21", "", "web.store.test:80", ""},
        {"proxy.store.test:8080", "*.store.test;<local>;10.0.0.1", "proxy.store.test:8080", "*.store.test,10.0.0.1"},
        {"", "*.store.test", "", ""},
        {"ftp=f.store.test:21", "", "", ""},
    };
    for (const Case& c : cases) {
        const platform::Proxy p = platform::ProxyFromInternetOptions(c.proxy, c.bypass);
        EXPECT_EQ(p.address, c.address) << c.proxy;
        EXPECT_EQ(p.bypass, c.noProxy) << c.proxy;
    }
}

}  // namespace
