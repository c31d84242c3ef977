// The Files contract (support/files_contract.h) on the Linux implementation.
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/files_linux.h"
#include "support/files_contract.h"

namespace fs = std::filesystem;

namespace {

// The world the Files contract's typed tests run against: a fresh folder under /tmp, made by
// mkdtemp and removed with all its contents when the world ends, and one FilesLinux instance that
// every call to files() returns.
struct LinuxWorld {
    LinuxWorld() {
        char pattern[] = "/tmp/tav-files-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place with a unique suffix and creates the folder with
        // mode 0700, so the pattern must be a writable array.
        folder = mkdtemp(pattern);
    }
    ~LinuxWorld() { fs::remove_all(folder); }
    platform::Files& files() { return real; }
    std::string path(const std::string& name) { return folder + "/" + name; }
    std::string missingFolderPath(const std::string& name) { return folder + "/missing/" + name; }
    // Mode 0444 lets everyone read the file and nobody write it.
    void makeReadOnly(const std::string& path) { chmod(path.c_str(), 0444); }
    bool makeLink(const std::string& link, const std::string& target) { return symlink(target.c_str(), link.c_str()) == 0; }
    bool isLink(const std::string& path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    std::vector<std::string> entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The child exits at once and waitpid reaps it, so the returned id names a process that has
    // already ended.
    uint32_t endedProcessId() {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return static_cast<uint32_t>(child);
    }
    std::string folder;
    platform::FilesLinux real;
};

}  // namespace

// Runs each test of the FilesContract suite with LinuxWorld as its world, under the prefix Linux.
INSTANTIATE_TYPED_TEST_SUITE_P(Linux, FilesContract, LinuxWorld);
