// The Files contract (support/files_contract.h) on the Win32 implementation, in a folder whose
// name has a letter outside ASCII, as many users' profile folders do.
#include <windows.h>

#include "platform/win32/files_win32.h"
#include "platform/win32/text_win32.h"
#include "support/files_contract.h"

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
// Defined with the Windows API's value when the headers in use lack it; it lets
// CreateSymbolicLinkW create a link without elevation where the system permits that.
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

namespace {

// The world type the typed FilesContract suite is instantiated with: a fresh folder under the
// temporary path, the FilesWin32 under test, and helpers to make files read-only, make and detect
// links, list the folder and obtain the id of an ended process.
struct Win32World {
    Win32World() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // Counts worlds within this process; together with the process id it gives each world its
        // own folder, even when test processes run side by side.
        static int n = 0;
        folder = platform::Narrow(base) + "tav-files-Jos\xc3\xa9-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++n);
        CreateDirectoryW(platform::Widen(folder).c_str(), nullptr);
    }
    ~Win32World() {
        for (const std::string& name : entries()) {
            const std::wstring p = platform::Widen(path(name));
            // A read-only file makes DeleteFileW fail, so its attribute is cleared first; the
            // folder itself can only be removed once it is empty.
            SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(p.c_str());
        }
        RemoveDirectoryW(platform::Widen(folder).c_str());
        // The handles from endedProcessId are closed only here, so the ended process's id stays
        // reserved for the whole test.
        if (ended.hProcess) CloseHandle(ended.hProcess);
        if (ended.hThread) CloseHandle(ended.hThread);
    }
    platform::Files& files() { return real; }
    std::string path(const std::string& name) { return folder + "\\" + name; }
    std::string missingFolderPath(const std::string& name) { return folder + "\\missing\\" + name; }
    void makeReadOnly(const std::string& p) { SetFileAttributesW(platform::Widen(p).c_str(), FILE_ATTRIBUTE_READONLY); }
    // Reports a failed link creation as false, for instance when the system does not allow
    // unprivileged links.
    bool makeLink(const std::string& link, const std::string& target) {
        return CreateSymbolicLinkW(platform::Widen(link).c_str(), platform::Widen(target).c_str(),
                                   SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    }
    bool isLink(const std::string& p) {
        const DWORD a = GetFileAttributesW(platform::Widen(p).c_str());
        // A missing path yields INVALID_FILE_ATTRIBUTES and so false; otherwise the reparse-point
        // bit marks the link.
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(platform::Widen(folder + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = fd.cFileName;
            if (name != L"." && name != L"..") names.push_back(platform::Narrow(name));
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        // Sorted, so callers can compare listings regardless of the order FindNextFileW returns
        // them.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A process of our own, ended before its first instruction; its id stays taken while the
    // handle is open, so no new process gets it during the test.
    uint32_t endedProcessId() {
        // A writable array, because CreateProcessW may modify the command line it is given.
        wchar_t command[] = L"cmd.exe /c exit";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // Suspended and without a window, so the child runs none of its code and shows nothing
        // before it is terminated.
        if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                            nullptr, &si, &ended)) {
            // 0 when no process could be created.
            return 0;
        }
        TerminateProcess(ended.hProcess, 1);
        // Waits up to five seconds, so the returned id belongs to a process that has ended while
        // its handle keeps the id taken.
        WaitForSingleObject(ended.hProcess, 5000);
        return ended.dwProcessId;
    }
    std::string folder;
    PROCESS_INFORMATION ended{};
    platform::FilesWin32 real;
};

}  // namespace

// Runs every FilesContract test against the real Win32 files in a Win32World.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, FilesContract, Win32World);
