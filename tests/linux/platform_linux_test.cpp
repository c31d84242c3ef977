/*
 * Exercises the Linux platform classes against the real system: short-date formats chosen from a
 * locale and its pattern, FilesLinux's replacing of files and choice of folders, starting
 * processes, the autostart entry, the single-instance lock with its local line socket, the update
 * check on real executables, and the shared crypto checks. Tests that touch the file system work
 * inside a TempFolder under /tmp. Tests that set XDG or HOME variables do so before constructing
 * the object that reads them, and unset or restore them at the end. Socket tests create a
 * QCoreApplication and wait for callbacks by pumping its event loop with processEvents until a
 * condition holds or a time limit passes.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include "platform/linux/clock_linux.h"
#include "platform/linux/crypto_linux.h"
#include "platform/linux/files_linux.h"
#include "platform/linux/instance_windows_linux.h"
#include "platform/linux/local_line_server.h"
#include "platform/linux/processes_linux.h"
#include "platform/linux/session_start_linux.h"
#include "platform/temporary_name.h"
#include "support/crypto_checks.h"
#include "update/download.h"

namespace fs = std::filesystem;
using platform::ShortDateFormat;
using Order = ShortDateFormat::Order;

namespace {

// A temporary folder, removed with its contents.
struct TempFolder {
    // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700, so the pattern
    // must be a writable array.
    TempFolder() {
        char pattern[] = "/tmp/tav-test-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder() {
        // Gives the owner full access to the folder again before removing it, so a test that took
        // its permissions away does not leave it behind.
        chmod(path.c_str(), 0700);
        fs::remove_all(path);
    }
    std::string path;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the file as raw bytes to its end; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LinuxShortDate, UsStyleForUsEnglishAndC) {
    // A default ShortDateFormat stands for the US style. The C and POSIX locales get it too, even
    // with a two-digit-year pattern, while German and British patterns give day-month-year with
    // the separator taken from the pattern.
    const ShortDateFormat us{};
    EXPECT_EQ(platform::ShortDateFormatFor("en_US.UTF-8", "%m/%d/%Y"), us);
    EXPECT_EQ(platform::ShortDateFormatFor("C", "%m/%d/%y"), us);
    EXPECT_EQ(platform::ShortDateFormatFor("C.UTF-8", "%m/%d/%y"), us);
    EXPECT_EQ(platform::ShortDateFormatFor("POSIX", "%m/%d/%y"), us);
    EXPECT_EQ(platform::ShortDateFormatFor("de_DE.UTF-8", "%d.%m.%Y"), (ShortDateFormat{Order::DayMonthYear, ".", true, true, "", "", ""}));
    EXPECT_EQ(platform::ShortDateFormatFor("en_GB.UTF-8", "%d/%m/%y"), (ShortDateFormat{Order::DayMonthYear, "/", true, true, "", "", ""}));
}

TEST(LinuxFiles, FailedReplaceKeepsTheOldEntryAndNoTemporaryFile) {
    TempFolder dir;
    platform::FilesLinux files;
    // A folder where the file should be: the final rename fails.
    const std::string path = dir.path + "/settings.ini";
    fs::create_directory(path);
    std::ofstream(path + "/keep") << "x";
    EXPECT_FALSE(files.replace(path, "new"));
    EXPECT_TRUE(fs::is_directory(path));
    // Only the blocking folder is left in the parent, so the temporary written before the failed
    // rename was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

// A process killed in the middle of a replace leaves its temporary file; the next replace of
// the same file removes it, but never one whose writer still runs, nor another file's.
TEST(LinuxFiles, ReplaceRemovesTemporariesOfEndedWriters) {
    TempFolder dir;
    const pid_t child = fork();
    if (child == 0) _exit(0);
    // Reaping the child means its id now belongs to a process that has ended.
    waitpid(child, nullptr, 0);  // an ended process
    const std::string path = dir.path + "/settings.ini";
    // The temporary that the ended writer would have left for settings.ini.
    const std::string ended = dir.path + "/" + platform::TemporaryName("settings.ini", static_cast<uint32_t>(child), 0);
    const std::string running = dir.path + "/" + platform::TemporaryName("settings.ini", 1, 0);  // init always runs
    // Same ended writer, but for another file, so replacing settings.ini must leave it alone.
    const std::string other = dir.path + "/" + platform::TemporaryName("other.ini", static_cast<uint32_t>(child), 0);
    for (const std::string& f : {ended, running, other}) std::ofstream(f) << "half";
    platform::FilesLinux files;
    ASSERT_TRUE(files.replace(path, "new"));
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(ReadAll(path), "new");
}

TEST(LinuxFiles, ProgramFolderHoldsTheExecutable) {
    platform::FilesLinux files;
    const std::string folder = files.programFolder();
    // The folder is the one holding this test executable, and it is given without a trailing
    // slash.
    EXPECT_TRUE(fs::exists(folder + "/tav_linux_unit_tests"));
    EXPECT_NE(folder.back(), '/');
}

// Beside its executable in a writable folder everything stays there; installed by the package
// (the executable in the package's folder) it uses the user's XDG folders, made when missing.
TEST(LinuxFiles, WhereTheProgramKeepsItsFiles) {
    TempFolder dir;
    // Given /usr/bin as the package's folder, a test binary that runs from elsewhere counts as
    // lying beside its executable. It keeps settings and support files in its program folder and
    // updates itself.
    platform::FilesLinux beside("/usr/bin");
    const std::string program = beside.programFolder();
    EXPECT_EQ(beside.settingsFolder(), program);
    EXPECT_EQ(beside.supportFolder(), program);
    EXPECT_TRUE(beside.updatesItself());

    // Set before the installed instance is built, so that it sees them.
    setenv("XDG_CONFIG_HOME", (dir.path + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir.path + "/data/share").c_str(), 1);
    // Passing the program's own folder as the package's folder makes this instance count as
    // installed.
    platform::FilesLinux installed(program);
    EXPECT_FALSE(installed.updatesItself());
    EXPECT_EQ(installed.settingsFolder(), dir.path + "/config/TAVDashboard");
    EXPECT_EQ(installed.supportFolder(), dir.path + "/data/share/TAVDashboard");
    // Asking for the folders also creates them.
    EXPECT_TRUE(fs::is_directory(dir.path + "/config/TAVDashboard"));
    EXPECT_TRUE(fs::is_directory(dir.path + "/data/share/TAVDashboard"));

    // Unset or relative XDG variables fall back to the home folder's defaults.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir.path.c_str(), 1);
    // A relative XDG_CONFIG_HOME is treated as unset, so the config folder falls back to
    // $HOME/.config.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(installed.settingsFolder(), dir.path + "/.config/TAVDashboard");
    EXPECT_EQ(installed.supportFolder(), dir.path + "/.local/share/TAVDashboard");
    EXPECT_TRUE(fs::is_directory(dir.path + "/.local/share/TAVDashboard"));
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

TEST(LinuxProcesses, CommandLineWords) {
    using V = std::vector<std::string>;
    // Words are split at runs of spaces. Double quotes keep spaces inside one word, and an empty
    // pair gives an empty word. A blank line gives no words at all.
    EXPECT_EQ(platform::SplitCommandLine("cmd.exe /c maketask.vbs"), (V{"cmd.exe", "/c", "maketask.vbs"}));
    EXPECT_EQ(platform::SplitCommandLine("\"/opt/my tools/run\"  -x \"\""), (V{"/opt/my tools/run", "-x", ""}));
    EXPECT_EQ(platform::SplitCommandLine("   "), V{});
}

TEST(LinuxProcesses, StartsWithoutWaiting) {
    TempFolder dir;
    platform::ProcessesLinux processes;
    const std::string marker = dir.path + "/started";
    // start returns once the program is launched. The loop then polls for up to 2 s (200 × 10 ms)
    // for the marker that touch creates.
    ASSERT_TRUE(processes.start("touch " + marker, platform::WindowMode::Minimized));
    for (int i = 0; i < 200 && !fs::exists(marker); ++i) usleep(10000);
    EXPECT_TRUE(fs::exists(marker));
    // A program that does not exist is reported as a failure to start.
    EXPECT_FALSE(processes.start("/nonexistent/program", platform::WindowMode::Normal));
}

TEST(LinuxSessionStart, WritesTheAutostartEntryAgainAtEveryStart) {
    TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path + "/config").c_str(), 1);
    platform::FilesLinux files;
    platform::SessionStartLinux session(files);
    session.registerAtLogon();
    const std::string entry = dir.path + "/config/autostart/TAVDashboard.desktop";
    ASSERT_TRUE(fs::exists(entry));
    // Overwriting the entry with junk shows that the second registration rewrites it, instead of
    // keeping whatever file is already there.
    std::ofstream(entry) << "stale";
    session.registerAtLogon();
    const std::string text = ReadAll(entry);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    // The Exec line holds the program's full path inside double quotes.
    EXPECT_NE(text.find("Exec=\"" + files.programFolder() + "/TAVDashboard\"\n"), std::string::npos);
    unsetenv("XDG_CONFIG_HOME");
}

TEST(LinuxSessionStart, ExecQuoting) {
    // A space stays as it is inside the quotes, and a percent sign is doubled.
    EXPECT_NE(platform::AutostartEntry("/home/a b/TAVDashboard").find("Exec=\"/home/a b/TAVDashboard\"\n"), std::string::npos);
    EXPECT_NE(platform::AutostartEntry("/home/tav 50%off/T").find("Exec=\"/home/tav 50%%off/T\"\n"), std::string::npos);
    // Each $, backslash and double quote first gets a backslash, then every backslash is doubled.
    // So $ ends up as two backslashes and $, and the path's backslash-quote pair as six
    // backslashes and a quote.
    EXPECT_NE(platform::AutostartEntry("/x/$HOME\\\"q/T").find("Exec=\"/x/\\\\$HOME\\\\\\\\\\\\\"q/T\"\n"), std::string::npos);
}

// The first instance holds the lock and listens; a second one finds it and asks it to come forward.
TEST(LinuxSingleInstance, SecondInstanceBringsTheFirstForward) {
    TempFolder dir;
    // The lock and the socket go under XDG_RUNTIME_DIR, so pointing it at the temp folder keeps
    // the test from meeting a real running instance.
    setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication qapp(argc, argv);

    std::vector<bool> requests;
    // Records the restore flag of each request the first instance receives.
    platform::InstanceWindowsLinux first("TAVDashboard", [&](bool restore) { requests.push_back(restore); });
    ASSERT_FALSE(first.earlierInstanceRunning());

    // Its callback fails the test if called, because only the first instance listens.
    platform::InstanceWindowsLinux second("TAVDashboard", [](bool) { FAIL() << "the second instance does not listen"; });
    ASSERT_TRUE(second.earlierInstanceRunning());
    second.setApplicationTitle("unwanted instance");
    // Only the class name ThunderRT6Main together with the title TAVDashboard finds the first
    // instance. A wrong class, or the title the second instance gave itself, finds nothing.
    EXPECT_EQ(second.findWindow("ThunderRTMain", "TAVDashboard"), 0u);
    EXPECT_EQ(second.findWindow("ThunderRT6Main", "unwanted instance"), 0u);
    const platform::WindowHandle found = second.findWindow("ThunderRT6Main", "TAVDashboard");
    ASSERT_NE(found, 0u);
    const platform::WindowHandle above = second.windowAbove(found);
    // openIcon sends a request with restore true, and setForeground sends one with restore false,
    // in that order.
    second.openIcon(above);
    second.setForeground(above);

    QElapsedTimer waited;
    waited.start();
    while (requests.size() < 2 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(requests, (std::vector<bool>{true, false}));
    unsetenv("XDG_RUNTIME_DIR");
}

// An update hands the first instance over to its new program: the instance stays the first
// until it ends, and the program it started waits for that and is the first then. When the new
// program cannot start, nothing is handed over: a later start is an instance of its own.
TEST(LinuxSingleInstance, TheFirstInstanceIsHandedOverOnlyToTheProgramItStarts) {
    TempFolder dir;
    setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication qapp(argc, argv);
    auto first = std::make_unique<platform::InstanceWindowsLinux>("TAVDashboard", [](bool) {});
    ASSERT_FALSE(first->earlierInstanceRunning());

    first->handOver();
    // A cancelled hand-over leaves the first instance as it was.
    first->cancelHandOver();
    EXPECT_TRUE(platform::InstanceWindowsLinux("TAVDashboard", [](bool) {}).earlierInstanceRunning())
        << "a start after a cancelled hand-over is a later instance";

    first->handOver();
    // The handing-over instance ends a moment after its successor started.
    std::thread ending([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first.reset();
    });
    platform::InstanceWindowsLinux successor("TAVDashboard", [](bool) {});
    // The successor's constructor returns only after the first instance ended, and it then finds
    // no earlier instance.
    EXPECT_FALSE(successor.earlierInstanceRunning()) << "the successor waited and is the first instance";
    ending.join();
    // After the hand-over, TAV_HANDED_OVER_BY is absent from this process's environment.
    EXPECT_EQ(std::getenv("TAV_HANDED_OVER_BY"), nullptr) << "what the successor starts is not handed over to";
    // A later start now finds the successor running.
    EXPECT_TRUE(platform::InstanceWindowsLinux("TAVDashboard", [](bool) {}).earlierInstanceRunning());
    unsetenv("XDG_RUNTIME_DIR");
}

// Only a folder of the user's own that nobody else may enter holds the lock and the socket.
TEST(LinuxSingleInstance, OnlyAPrivateFolderOfTheUsersOwnIsUsed) {
    TempFolder dir;
    const std::string own = dir.path + "/own", open = dir.path + "/open", link = dir.path + "/link";
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // Set with chmod, because mkdir's mode is reduced by the umask and might never give others any
    // access.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    // A link to a folder that itself qualifies is still refused.
    ASSERT_EQ(symlink(own.c_str(), link.c_str()), 0);
    EXPECT_TRUE(platform::InstanceWindowsLinux::IsPrivateFolder(own));
    EXPECT_FALSE(platform::InstanceWindowsLinux::IsPrivateFolder(open)) << "others may enter it";
    EXPECT_FALSE(platform::InstanceWindowsLinux::IsPrivateFolder(link)) << "a link, whoever made it";
    EXPECT_FALSE(platform::InstanceWindowsLinux::IsPrivateFolder(dir.path + "/missing"));
}

// What peers write reaches the listener as whole lines, however the writes split them.

// Peers left open cannot pile up: beyond the cap a peer is closed at once while the others stay,
// and one that says nothing is dropped after the idle time.
TEST(LinuxSingleInstance, TheListenerCapsItsPeersAndDropsIdleOnes) {
    TempFolder dir;
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication qapp(argc, argv);
    // Whether the server has closed a peer's connection (the peer reads the end of the stream).
    auto closedByServer = [](int fd) {
        char c;
        return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
    };
    // Pumps events for up to 5 s until done holds, then returns done's final answer.
    auto runUntil = [](const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    std::vector<std::string> got;
    {
        // 60000 and 2 give an idle time too long to matter here and a cap of two peers.
        platform::LocalLineServer capped([&](const std::string& line) { got.push_back(line); }, 60000, 2);
        ASSERT_TRUE(capped.listen(dir.path + "/capped.sock"));
        const int first = platform::ConnectLocalLineServer(dir.path + "/capped.sock", 2000);
        const int second = platform::ConnectLocalLineServer(dir.path + "/capped.sock", 2000);
        ASSERT_TRUE(platform::SendLine(second, "restore"));
        // Waiting for the second peer's line ensures the server has taken in both peers before the
        // third one connects.
        ASSERT_TRUE(runUntil([&] { return got.size() == 1; }));
        const int third = platform::ConnectLocalLineServer(dir.path + "/capped.sock", 2000);
        // The connect itself succeeds even beyond the cap; the server closes that peer afterwards.
        ASSERT_GE(third, 0);
        EXPECT_TRUE(runUntil([&] { return closedByServer(third); })) << "a third peer beyond the cap of two";
        EXPECT_FALSE(closedByServer(first) || closedByServer(second)) << "the first two stay";
        for (int fd : {first, second, third}) close(fd);
    }
    {
        // A 300 ms idle time and room for eight peers, so only idleness can close a peer here.
        platform::LocalLineServer idle([&](const std::string& line) { got.push_back(line); }, 300, 8);
        ASSERT_TRUE(idle.listen(dir.path + "/idle.sock"));
        const int silent = platform::ConnectLocalLineServer(dir.path + "/idle.sock", 2000);
        ASSERT_GE(silent, 0);
        EXPECT_TRUE(runUntil([&] { return closedByServer(silent); })) << "the silent peer after its idle time";
        const int talking = platform::ConnectLocalLineServer(dir.path + "/idle.sock", 2000);
        ASSERT_TRUE(platform::SendLine(talking, "foreground"));
        // A peer that speaks is still heard after the silent one was dropped.
        EXPECT_TRUE(runUntil([&] { return got.size() == 2; }));
        close(silent);
        close(talking);
    }
    // Lines from both servers, in the order they arrived.
    EXPECT_EQ(got, (std::vector<std::string>{"restore", "foreground"}));
}

TEST(LinuxSingleInstance, TheListenerHandsOnWholeLines) {
    TempFolder dir;
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication qapp(argc, argv);
    const std::string path = dir.path + "/lines.sock";
    struct Case {
        const char* what;
        std::vector<std::string> writes;  // one write each, then the peer closes
        std::vector<std::string> lines;
    };
    // 5000 bytes before the newline make the first line too long, so the peer is dropped before
    // anything is handed on, including the restore after it.
    const std::string huge(5000, 'x');
    const std::vector<Case> cases = {
        {"one line", {"restore\n"}, {"restore"}},
        {"two in one write", {"restore\nforeground\n"}, {"restore", "foreground"}},
        {"a line split across writes", {"rest", "ore\nfore", "ground\n"}, {"restore", "foreground"}},
        {"Windows line ends", {"restore\r\n"}, {"restore"}},
        {"an unended line is dropped with its peer", {"restore\nforegr"}, {"restore"}},
        {"a line too long for memory", {huge + "restore\n"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // A new server for each case, on the same path, so that nothing from an earlier case
        // carries over.
        platform::LocalLineServer server([&](const std::string& line) { got.push_back(line); });
        ASSERT_TRUE(server.listen(path)) << c.what;
        struct stat st{};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        // The socket file must have mode 0700.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "only the user may connect";
        const int peer = platform::ConnectLocalLineServer(path, 2000);
        ASSERT_GE(peer, 0) << c.what;
        for (const std::string& w : c.writes) {
            // Each write arrives on its own before the next is sent.
            ASSERT_EQ(send(peer, w.data(), w.size(), MSG_NOSIGNAL), static_cast<ssize_t>(w.size())) << c.what;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        close(peer);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(got, c.lines) << c.what;
    }
    // Closing removes the socket file; nothing listens there any more.
    {
        platform::LocalLineServer server([](const std::string&) {});
        ASSERT_TRUE(server.listen(path));
    }
    struct stat st{};
    // The socket file is gone once the server ends.
    EXPECT_NE(stat(path.c_str(), &st), 0);
    EXPECT_EQ(platform::ConnectLocalLineServer(path, 2000), -1);
    // The folder plus 120 characters exceeds the 108 bytes that a Linux sun_path holds, so
    // listening must fail.
    EXPECT_FALSE(platform::LocalLineServer([](const std::string&) {}).listen(dir.path + "/" + std::string(120, 's')))
        << "longer than a socket address holds";
}

}  // namespace

// The download check takes this build's real programs, and refuses them cut short.
TEST(LinuxUpdateCheck, RealProgramsOfThisBuildAreWhole) {
    // /proc/self/exe is this test executable itself, and /usr/bin/true is a system program of the
    // same format.
    for (const char* path : {"/proc/self/exe", "/usr/bin/true"}) {
        const std::string bytes = ReadAll(path);
        // Over 4096 bytes, so cutting 1000 from the end still leaves a sizeable prefix to check.
        ASSERT_GT(bytes.size(), 4096u) << path;
        // The format that FilesLinux reports decides how IsWholeProgram reads the bytes.
        const platform::ProgramFormat format = platform::FilesLinux().programFormat();
        EXPECT_TRUE(update::IsWholeProgram(bytes, format)) << path;
        // Dropping the last 1000 bytes must make the check refuse the program.
        EXPECT_FALSE(update::IsWholeProgram(bytes.substr(0, bytes.size() - 1000), format)) << path;
    }
}

namespace {

TEST(LinuxCrypto, DigestsAndTheStoresSignatures) {
    platform::CryptoLinux crypto;
    // Runs the shared crypto checks against the Linux implementation.
    fakes::CheckPlatformCrypto(crypto);
}

}  // namespace
