/*
 * Implements the heavier members of the in-memory fakes. The file fake maps paths to bytes and
 * keeps sets that mark paths unreadable, special, read-only or linked, which reads and replaces
 * consult. The window fake answers one configured class and title. The crypto fake builds a
 * 32-byte digest and a signature made from it. FakePlatform points the process-wide service table
 * at its own members when built and resets the table to an empty Services when destroyed, so a
 * test sees the fakes only while that object lives.
 */
#include "support/fake_platform.h"

#include "platform/temporary_name.h"

namespace fakes {

namespace {

// Splits at the last backslash: "C:\\A\\b.ini" gives "C:\\A", and a path with no backslash gives
// an empty string.
std::string FolderOf(const std::string& path) {
    const size_t sep = path.rfind('\\');
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

}  // namespace

// A folder exists when it is one of the three named folders, was made by makeFolder, or some
// stored path starts with it plus a backslash. The added backslash keeps "C:\\A" from matching a
// file in "C:\\AB".
bool FakeFiles::folderExists(const std::string& f) const {
    if (f == folder || f == settings || f == support || folders.count(f)) return true;
    const std::string inside = f + '\\';
    for (const auto& [path, bytes] : files) {
        if (path.compare(0, inside.size(), inside) == 0) return true;
    }
    return false;
}

// Follows one link only, so a link to a link yields the second link's path. The result refers
// either into links or to the argument, so it lives only as long as those do.
const std::string& FakeFiles::followed(const std::string& path) const {
    auto link = links.find(path);
    return link == links.end() ? path : link->second;
}

std::optional<std::string> FakeFiles::read(const std::string& path, uint64_t maxBytes) {
    if (journal) journal->push_back("read " + path);
    // The file is found through its link, but unreadable and special are checked against the path
    // as given. A file of exactly maxBytes is read; one byte more returns nullopt.
    auto it = files.find(followed(path));
    if (it == files.end() || unreadable.count(path) || special.count(path) || it->second.size() > maxBytes) {
        return std::nullopt;
    }
    return it->second;
}

// As the real ones: the folder must exist and the file be writable; temporary files that ended
// writers left beside it go; a link is replaced itself, and what it points to keeps its bytes.
bool FakeFiles::replace(const std::string& path, const std::string& bytes) {
    const std::string folderOfPath = FolderOf(path);
    // Returns before journaling or changing anything when writes are off, the folder is missing,
    // or this exact path is marked read-only.
    if (readOnlyFolder || !folderExists(folderOfPath) || readOnly.count(path)) return false;
    if (journal) journal->push_back("replace " + path);
    const std::string fileName = path.substr(folderOfPath.size() + 1);
    // Sweeps only direct entries of the same folder. Each name that TemporaryWriter recognises as
    // a temporary file of this file yields a writer id, and the entry is erased unless that id is
    // in runningWriters. Temporary files of other files in the folder stay.
    for (auto it = files.begin(); it != files.end();) {
        const std::optional<uint32_t> writer = FolderOf(it->first) == folderOfPath
            ? platform::TemporaryWriter(it->first.substr(folderOfPath.size() + 1), fileName)
            : std::nullopt;
        // erase returns the following iterator, which keeps the loop valid while it removes
        // entries.
        it = writer && !runningWriters.count(*writer) ? files.erase(it) : std::next(it);
    }
    ++writes;
    // The link entry goes first, so the next write stores bytes under the link's own path and the
    // target keeps its old bytes.
    links.erase(path);
    special.erase(path);  // a FIFO or a device name is now a regular file's
    files[path] = bytes;
    return true;
}

// Unlike replace, append checks neither the folder nor readOnly and creates a missing file. This
// is how the contract test plants a leftover temporary file.
bool FakeFiles::append(const std::string& path, const std::string& bytes) {
    if (readOnlyFolder) return false;
    ++writes;
    files[path] += bytes;
    return true;
}

// Fails under readOnlyFolder only when the file exists; removing a missing path reports success.
bool FakeFiles::remove(const std::string& path) {
    if (readOnlyFolder && files.count(path)) return false;
    files.erase(path);
    return true;
}

// The journal notes only the source; an existing destination is overwritten.
bool FakeFiles::rename(const std::string& from, const std::string& to) {
    auto it = files.find(from);
    if (readOnlyFolder || it == files.end()) return false;
    if (journal) journal->push_back("rename " + from);
    files[to] = it->second;
    files.erase(from);
    return true;
}

bool FakeFiles::makeFolder(const std::string& path) {
    if (readOnlyFolder) return false;
    folders.insert(path);
    return true;
}

bool FakeFiles::makeExecutable(const std::string& path) {
    if (!files.count(path)) return false;
    executables.insert(path);
    return true;
}

// Records every search as "class|title". It returns appWindow only when otherTitle is set and both
// parts match exactly, and 0 otherwise.
platform::WindowHandle FakeInstanceWindows::findWindow(const std::string& className, const std::string& title) {
    searched.push_back(className + "|" + title);
    return !otherTitle.empty() && className == otherClass && title == otherTitle ? appWindow : 0;
}

std::string FakeCrypto::sha256(const std::string& bytes) {
    // Four FNV-1a runs with different seeds: 32 bytes that differ for different inputs.
    std::string digest;
    for (uint64_t seed = 0; seed < 4; ++seed) {
        uint64_t h = 1469598103934665603ull ^ (seed * 0x9e3779b97f4a7c15ull);
        for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
        // Appends each run's 64-bit hash low byte first: 4 seeds × 8 bytes = 32 bytes.
        for (int i = 0; i < 8; ++i) digest += static_cast<char>(h >> (8 * i));
    }
    return digest;
}

std::string FakeCrypto::sign(const std::string& publicKey, const std::string& message) {
    // Hashes key and message joined by a NUL, in both orders, so the boundary between them is part
    // of the input. Two digests give the 64 bytes that DerSignature splits into r and s.
    return FakeCrypto().sha256(publicKey + '\0' + message) + FakeCrypto().sha256(message + '\0' + publicKey);
}

FakePlatform::FakePlatform() {
    platform::Services& s = platform::services();
    s.clock = &clock;
    s.files = &files;
    s.processes = &processes;
    s.sessionStart = &sessionStart;
    s.instance = &instance;
    s.systemTimes = &systemTimes;
    s.uptime = &uptime;
    s.launcher = &launcher;
    s.mail = &mail;
    s.management = &management;
    s.drives = &drives;
    s.http = &http;
    s.crypto = &crypto;
    // Wired so that startProgram succeeds only for programs stored in these fake files.
    processes.files = &files;
}

// Resets the whole table, so no service is left pointing at this object's members after it is
// destroyed.
FakePlatform::~FakePlatform() { platform::services() = platform::Services{}; }

}  // namespace fakes
