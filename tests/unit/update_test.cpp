/*
 * Tests the start-up update check against the fake HTTP server, files and processes. It covers the
 * switch-off notice, the version comparison and the two downloads: the remote-support program
 * first, then the program itself. It also covers their optional signatures and the swap that puts
 * each download in place. Where program files carry a suffix, batch files do the swap; otherwise
 * files are renamed at once and the new program starts in this one's place. Smaller tests cover
 * the program-format check, the version parser and the batch-file text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/version.h"
#include "store_config.h"
#include "support/dashboard_fixture.h"
#include "support/signed_files.h"
#include "update/auto_update.h"
#include "update/batch_files.h"
#include "update/download.h"
#include "update/frm_auto_update.h"
#include "update/signature.h"
#include "update/version_compare.h"

namespace {

using fakes::FakeHttp;
using platform::HttpResponse;
using update::frmAutoUpdate;

// The program file's suffix for this build. When it is empty, the flush test treats the build as
// one that swaps by renaming.
const std::string kSuffix = store::kProgramSuffix;
// The address of a file in this build's update folder on the store's server.
std::string Url(const std::string& file) { return std::string(store::kUpdateBaseUrl) + store::kUpdateFolder + "/" + file; }
// The remote-support program comes from a separate server folder.
std::string SupportUrl() {
    return std::string(store::kUpdateBaseUrl) + store::kSupportUpdateFolder + "/TAV-Remote-SupportNEW" + kSuffix;
}

using platform::ProgramFormat;

// The build's own format, as its fake files report it.
ProgramFormat ThisFormat() { return fakes::FakeFiles{}.format; }

// A whole program of the given format (this build's when none is given): a header whose
// tables lie inside the file, of the given size.
std::string ProgramBytes(size_t size, ProgramFormat format = ThisFormat()) {
    // Starts from filler bytes, so only the header fields written below carry meaning.
    std::string b(size, 'x');
    // Windows formats get a PE file: the MZ signature, the offset 0x40 of the PE signature stored
    // at 0x3C, and the machine field for x86-64 or i386.
    if (format != ProgramFormat::LinuxX86_64) {
        b.replace(0, 0x58, std::string(0x58, '\0'));
        b[0] = 'M';
        b[1] = 'Z';
        b[0x3C] = 0x40;
        b.replace(0x40, 4, std::string("PE\0\0", 4));
        const bool x64 = format == ProgramFormat::WindowsX86_64;
        b[0x44] = x64 ? 0x64 : 0x4C;
        b[0x45] = static_cast<char>(x64 ? 0x86 : 0x01);
        // One section, its raw data the last 100 bytes of the file.
        b[0x46] = 1;
        // One 40-byte section header at 0x58, right after the 20-byte file header, since the
        // optional-header size stays zero. Its raw size and raw offset go little-endian into bytes
        // 16 and 20.
        b.replace(0x58, 40, std::string(40, '\0'));
        // For 3000 bytes the raw data starts at 2900, so cutting the file to 2000 leaves the
        // section's data outside it.
        const uint32_t rawSize = 100, rawAt = static_cast<uint32_t>(size - 100);
        for (int i = 0; i < 4; ++i) {
            b[0x58 + 16 + i] = static_cast<char>(rawSize >> (8 * i));
            b[0x58 + 20 + i] = static_cast<char>(rawAt >> (8 * i));
        }
        return b;
    }
    // The Linux format gets a 64-bit little-endian ELF header for x86-64.
    b.replace(0, 64, std::string(64, '\0'));
    b.replace(0, 8, std::string("\x7f" "ELF\x02\x01\x01\0", 8));
    b[18] = 0x3e;
    // Program headers at 64, section headers (two of 64 bytes) at the end of the file.
    b[0x20] = 64;
    // One program-header entry of 56 bytes.
    b[0x36] = 56;
    b[0x38] = 1;
    // The section headers fill the last 128 bytes: for 3000 bytes they start at 2872, so a cut to
    // 2000 loses them.
    const uint64_t sh = size - 128;
    for (int i = 0; i < 8; ++i) b[0x28 + i] = static_cast<char>(sh >> (8 * i));
    b[0x3A] = 64;
    b[0x3C] = 2;
    return b;
}

// Each system's check, on every build: the program's own update must be a whole program of
// this very format; the store's remote-support program may be any whole program the system
// runs (on 64-bit Windows a 32-bit one too), but never one cut short.
struct ProgramCheckCase {
    // system is the running system's format and file the format the bytes claim; the two flags are
    // the expected results of the two kinds of check.
    ProgramFormat system, file;
    bool asOwnUpdate, asSupport;
};
class ProgramCheck : public ::testing::TestWithParam<ProgramCheckCase> {};

TEST_P(ProgramCheck, WholeProgramsThisSystemRuns) {
    using update::IsWholeProgram;
    using update::ProgramKind;
    const ProgramCheckCase c = GetParam();
    // 3000 bytes keep every header table inside the file.
    const std::string whole = ProgramBytes(3000, c.file);
    EXPECT_EQ(IsWholeProgram(whole, c.system, ProgramKind::ThisBuild), c.asOwnUpdate);
    EXPECT_EQ(IsWholeProgram(whole, c.system, ProgramKind::RunsHere), c.asSupport);
    for (ProgramKind kind : {ProgramKind::ThisBuild, ProgramKind::RunsHere}) {
        EXPECT_FALSE(IsWholeProgram(whole.substr(0, 2000), c.system, kind));  // cut short
        // Filler with no header, a shell script and an empty text are refused on every system for
        // both kinds.
        EXPECT_FALSE(IsWholeProgram(std::string(3000, 'x'), c.system, kind));
        EXPECT_FALSE(IsWholeProgram(std::string("#!/bin/sh\n") + std::string(2990, ' '), c.system, kind));
        EXPECT_FALSE(IsWholeProgram("", c.system, kind));
    }
}

// On either Windows system both Windows formats pass as a support program, but only the system's
// own format passes as this build's update. A Linux file never passes on Windows, and a Windows
// file never passes on Linux.
INSTANTIATE_TEST_SUITE_P(Systems, ProgramCheck, ::testing::Values(
    ProgramCheckCase{ProgramFormat::WindowsX86_64, ProgramFormat::WindowsX86_64, true, true},
    ProgramCheckCase{ProgramFormat::WindowsX86_64, ProgramFormat::WindowsI386, false, true},
    ProgramCheckCase{ProgramFormat::WindowsX86_64, ProgramFormat::LinuxX86_64, false, false},
    ProgramCheckCase{ProgramFormat::WindowsI386, ProgramFormat::WindowsI386, true, true},
    ProgramCheckCase{ProgramFormat::WindowsI386, ProgramFormat::WindowsX86_64, false, true},
    ProgramCheckCase{ProgramFormat::LinuxX86_64, ProgramFormat::LinuxX86_64, true, true},
    ProgramCheckCase{ProgramFormat::LinuxX86_64, ProgramFormat::WindowsX86_64, false, false}));

// The message texts the check shows, compared whole.
const std::string kComplete = "The update is complete. Press ok to open the new version.";
const std::string kNotInstalled =
    "The update was downloaded but could not be installed.\r\n\r\n"
    "The program goes on with its current version and tries again at its next start.";
const std::string kSwitchedOff = "Brantwell, Inc. has disabled this program.\r\nReason being:\r\n\r\n";
const std::string kDamaged =
    "The update could not be downloaded completely, so it was not installed.\r\n\r\n"
    "The program goes on with its current version and tries again at its next start.";
// The support program's: the program's own update may still follow it.
const std::string kSupportDamaged =
    "The update of the remote-support program could not be downloaded completely, so it was not installed.\r\n\r\n"
    "The remote-support program you have now is kept, and its update is tried again at the next start.";
const std::string kNoResponse =
    "Please restore internet connection.\r\n\r\nIt is very important that all clients are using the latest version.\r\n\r\n"
    "If problem persists, please contact your system administrator.";

// Reset in the constructor clears module state such as sCurrentVersion and sUpdateText before each
// test.
class Update : public fakes::DashboardTest {
protected:
    Update() { update::modAutoUpdate::Reset(); }
    // Stores a successful answer for this exact address. In the tests below, an address with no
    // answer behaves as unreachable.
    void serve(const std::string& url, const std::string& body) { os.http.answers[url] = FakeHttp::Ok(body); }
    void serveVersion(const std::string& v) {
        // An empty ifDisabled.txt leaves the program switched on, so the check goes on to
        // newVersion.txt.
        serve(Url("ifDisabled.txt"), "");
        serve(Url("newVersion.txt"), v);
    }
    // Runs the check as start-up does; false when it ended the process.
    bool check() {
        // The fake ends the process by throwing fakes::ProcessEnded; catching it tells an ended
        // start from one that goes on.
        try {
            update::RunStartupUpdateCheck();
            return true;
        } catch (const fakes::ProcessEnded&) {
            return false;
        }
    }
    frmAutoUpdate& window() { return ui::app().form<frmAutoUpdate>(); }
    std::string P() { return os.files.folder; }
    // The path of a file in the program folder, joined with a backslash as in the expected paths.
    std::string in(const std::string& name) { return P() + "\\" + name; }
    std::vector<std::string> boxes() {
        std::vector<std::string> t;
        for (const auto& b : host.msgBoxes) t.push_back(b.text);
        return t;
    }
    // The captions set on frmAutoUpdate, without their 15-character prefix frmAutoUpdate: and its
    // blank.
    std::vector<std::string> updateCaptions() {
        std::vector<std::string> c;
        for (const std::string& e : host.captions) {
            if (e.rfind("frmAutoUpdate: ", 0) == 0) c.push_back(e.substr(15));
        }
        return c;
    }
};

// Each text is compared with 1.0.32 part by part as numbers, so 1.0.100 is newer and 1.0.4 is not.
// Blanks and line ends around the text are allowed. An empty or non-numeric part, a sign, an inner
// blank or a part too large makes the text not newer.
TEST(VersionCompare, NumbersPartByPart) {
    struct Case {
        const char* text;
        bool newer;
    } cases[] = {{"1.0.32", false},   {"1.0.33", true},  {"1.1.0", true},     {"1.0.100", true},     {"1.0.4", false},
                 {"2", true},         {"1.0.32\r\n", false}, {" 1.0.33 \n", true}, {"", false},           {"1.0", false},
                 {"1.0.32.1", true},  {"garbage", false}, {"1.0.33a", false}, {"<html>404</html>", false}, {"1..2", false},
                 {"-1.0.40", false},  {"1. 0.40", false}, {"99999999999.0", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(update::IsNewerVersion(c.text, 1, 0, 32), c.newer) << c.text;
    }
}

// A version equal to the current one ends the check with the update window loaded but hidden, and
// its bar at 100.
TEST_F(Update, NoNewerVersionAsksTwoQuestionsAndStaysHidden) {
    serveVersion("1.0.32\r\n");
    ASSERT_TRUE(check());
    EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt"), Url("newVersion.txt")}));
    // The current version is kept without its dots, and the served text the same way with its line
    // end still in place.
    EXPECT_EQ(update::modAutoUpdate::sCurrentVersion, "1032");
    EXPECT_EQ(update::modAutoUpdate::sNewVersion, "1032\r\n");
    EXPECT_TRUE(window().loaded());
    EXPECT_FALSE(window().visible());
    EXPECT_EQ(window().ProgressBar1.value(), 100);
    EXPECT_TRUE(host.msgBoxes.empty());
}

// With no answer to the first request, the check asks nothing more and shows no message.
TEST_F(Update, UnreachableServerIsAskedOnceAndTheStartGoesOn) {
    ASSERT_TRUE(check());
    EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt")}));
    EXPECT_TRUE(host.msgBoxes.empty());
    // Each text request is bounded to a few seconds and 64 KB.
    EXPECT_LE(os.http.lastLimits.totalTimeoutMs, 3000);
    EXPECT_GT(os.http.lastLimits.totalTimeoutMs, 0);
    EXPECT_EQ(os.http.lastLimits.maxBodyBytes, 64u * 1024);
}

// Answers with an error status count as no text, even when the body contains the switch-off word
// or a newer version.
TEST_F(Update, ErrorPagesAreNoText) {
    HttpResponse notFound = FakeHttp::Ok("<html>disabled page not found 2.0.0</html>");
    notFound.status = 404;
    os.http.answers[Url("ifDisabled.txt")] = notFound;
    os.http.answers[Url("newVersion.txt")] = notFound;
    ASSERT_TRUE(check());
    EXPECT_EQ(os.http.requests.size(), 2u);
    EXPECT_TRUE(host.msgBoxes.empty());
}

// One ifDisabled.txt text, and whether it should switch the program off.
struct SwitchCase {
    const char* name;
    std::string ifDisabled;
    bool off;
};

class SwitchOff : public Update, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchOff, OnlyTheLowerCaseWordSwitchesOff) {
    serve(Url("ifDisabled.txt"), GetParam().ifDisabled);
    serve(Url("reasonDisabled.txt"), "Your service plan has ended.");
    serve(Url("newVersion.txt"), "1.0.32");
    EXPECT_EQ(check(), !GetParam().off);
    // A switch-off shows the fixed text followed by the served reason, and ends before
    // newVersion.txt is requested.
    if (GetParam().off) {
        EXPECT_EQ(boxes(), (std::vector<std::string>{kSwitchedOff + "Your service plan has ended."}));
        EXPECT_EQ(host.msgBoxes[0].title, "TAVDashboard");
        EXPECT_EQ(host.msgBoxes[0].icon, ui::MsgBoxIcon::None);
        EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt"), Url("reasonDisabled.txt")}));
    } else {
        EXPECT_TRUE(host.msgBoxes.empty());
    }
}

// The lower-case word counts anywhere in the text. Any other case, an empty text or another word
// does not.
INSTANTIATE_TEST_SUITE_P(Cases, SwitchOff,
                         ::testing::Values(SwitchCase{"Word", "disabled", true}, SwitchCase{"InALine", "this copy is disabled now\r\n", true},
                                           SwitchCase{"Capital", "Disabled", false}, SwitchCase{"Capitals", "DISABLED", false},
                                           SwitchCase{"Empty", "", false}, SwitchCase{"Enabled", "enabled", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With an empty reason the box holds the fixed text alone, and the start returns false before any
// tray call.
TEST_F(Update, SwitchedOffWithAnEmptyReasonEndsBeforeTheTrayIcon) {
    serve(Url("ifDisabled.txt"), "disabled");
    serve(Url("reasonDisabled.txt"), "");
    EXPECT_FALSE(startUp());
    EXPECT_EQ(boxes(), (std::vector<std::string>{kSwitchedOff}));
    EXPECT_TRUE(host.trayCalls.empty());
    EXPECT_FALSE(dash().visible());
}

// A program whose files are not its own to replace asks only whether it was switched off: one
// that a package manager installed leaves a newer version to the package manager, and one in a
// folder this user cannot write (an administrator's copy) to whoever put it there. No download,
// no message at every start; the switch-off still counts.
class NotItsOwnFolder : public Update, public ::testing::WithParamInterface<bool> {};

TEST_P(NotItsOwnFolder, NeverDownloads) {
    (GetParam() ? os.files.installed : os.files.readOnlyFolder) = true;
    serveVersion("1.0.33");
    serve(SupportUrl(), ProgramBytes(3000));
    serve(Url("TAVDashboardNEW" + kSuffix), ProgramBytes(2500));
    ASSERT_TRUE(check());
    // Only the switch-off question is asked, although a newer version and both downloads are
    // served.
    EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt")}));
    EXPECT_FALSE(window().visible());
    EXPECT_TRUE(host.msgBoxes.empty());
    EXPECT_EQ(os.files.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, NotItsOwnFolder, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Installed" : "NotWritable"; });

// An installed copy still obeys the switch-off and ends.
TEST_F(Update, InstalledProgramCanBeSwitchedOff) {
    os.files.installed = true;
    serve(Url("ifDisabled.txt"), "disabled");
    serve(Url("reasonDisabled.txt"), "Your service plan has ended.");
    EXPECT_FALSE(check());
    EXPECT_EQ(boxes(), (std::vector<std::string>{kSwitchedOff + "Your service plan has ended."}));
    EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt"), Url("reasonDisabled.txt")}));
}

// The whole update with good files: the support program first, then the program itself.
TEST_F(Update, NewerVersionReplacesTheSupportProgramAndThenItself) {
    serveVersion("1.0.33");
    serve(SupportUrl(), ProgramBytes(3000));
    serve(Url("updateText.txt"), "What is new");
    serve(Url("TAVDashboardNEW" + kSuffix), ProgramBytes(2500));
    os.files.files[in("TAVDashboard" + kSuffix)] = "old program";
    os.files.files[in("TAVDashboardNEW" + kSuffix)] = std::string(9000, 'o');  // left by an interrupted update
    EXPECT_FALSE(check());  // it ends to let the new version start

    // The requests come in this order: the two questions, the support program, the update text,
    // then the program itself.
    EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt"), Url("newVersion.txt"), SupportUrl(),
                                                           Url("updateText.txt"), Url("TAVDashboardNEW" + kSuffix)}));
    EXPECT_EQ(update::modAutoUpdate::sUpdateText, "What is new");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"The update is complete. Press ok to open the new version."}));
    EXPECT_EQ(host.msgBoxes[0].title, "Update Complete");
    EXPECT_EQ(host.msgBoxes[0].icon, ui::MsgBoxIcon::Information);
    EXPECT_TRUE(os.files.folders.count(in("PROGRAMS")));
    // Each caption follows a 1024-byte chunk. The 3000-byte support program gives 34, 68 and 100
    // percent. The 2500-byte program then gives 41 (1024 of 2500 is 40.96), 82 and 100.
    EXPECT_EQ(updateCaptions(), (std::vector<std::string>{"34% - Downloaded", "68% - Downloaded",
                                                          "100% - Downloaded", "41% - Downloaded", "82% - Downloaded",
                                                          "100% - Downloaded"}));
    // The labels describe the last download, the program itself; its bytes replaced the 9000-byte
    // leftover.
    EXPECT_EQ(window().lblFileName.caption(), "TAVDashboardNEW" + kSuffix);
    EXPECT_EQ(window().lblSize.caption(), "2500 bytes");
    EXPECT_EQ(window().lblAction.caption(), "Downloading update, please wait...");
#ifdef _WIN32
    // The swap is left to the two batch files, started hidden.
    EXPECT_EQ(os.files.files[in("TAVDashboardNEW.exe")], ProgramBytes(2500));
    EXPECT_EQ(os.files.files[in("PROGRAMS\\TAV-Remote-SupportNEW.exe")], ProgramBytes(3000));
    // Two batch processes start, the support batch first.
    ASSERT_EQ(os.processes.started.size(), 2u);
    // Each in the program folder, which its command line never names.
    EXPECT_EQ(os.processes.started[0].commandLine, "cmd.exe /c DeleteOLDSuppFile.bat");
    EXPECT_EQ(os.processes.started[1].commandLine, "cmd.exe /c DeleteOLD.bat");
    // The batch runs in the program folder; in("") gives the folder path with a trailing
    // backslash.
    EXPECT_EQ(os.processes.started[1].folder, in(""));
    EXPECT_EQ(os.processes.started[1].mode, platform::WindowMode::Hidden);
    EXPECT_TRUE(os.files.exists(in("DeleteOLD.bat")));
#else
    // Renamed over the old files at once; the new program starts in this one's place.
    EXPECT_EQ(os.files.files[in("TAVDashboard")], ProgramBytes(2500));
    // The download is renamed over the old file, so no NEW file remains.
    EXPECT_FALSE(os.files.exists(in("TAVDashboardNEW")));
    EXPECT_EQ(os.files.files[in("PROGRAMS\\TAV-Remote-Support")], ProgramBytes(3000));
    EXPECT_FALSE(os.files.exists(in("PROGRAMS\\TAV-Remote-SupportNEW")));
    // The downloaded program was marked executable under its NEW name, before the rename.
    EXPECT_TRUE(os.files.executables.count(in("TAVDashboardNEW")));
    ASSERT_EQ(os.processes.programs.size(), 1u);
    EXPECT_EQ(os.processes.programs[0].commandLine, in("TAVDashboard"));
    // handOver is the last instance call before the process ends.
    EXPECT_EQ(os.instance.calls.back(), "handOver");
#endif
    // The host log ends with the process ending, logged as end 0.
    EXPECT_EQ(host.log.back(), "end 0");
}

// A swap that cannot be set going leaves this version running, with no download left over.
TEST_F(Update, SwapThatCannotStartLetsThisVersionGoOn) {
    // The fake refuses to start any process, so neither the batch files nor the new program can
    // run.
    serveVersion("1.0.33");
    serve(SupportUrl(), ProgramBytes(3000));
    serve(Url("TAVDashboardNEW" + kSuffix), ProgramBytes(2500));
    os.files.files[in("TAVDashboard" + kSuffix)] = "old program";
    os.processes.failStart = true;
    EXPECT_TRUE(startUp());
    EXPECT_TRUE(dash().visible());
    // No NEW file remains on either kind of build.
    EXPECT_FALSE(os.files.exists(in("TAVDashboardNEW" + kSuffix)));
#ifdef _WIN32
    // On Windows the batch file is removed and the old program kept, and the not-installed message
    // follows Update Complete.
    EXPECT_FALSE(os.files.exists(in("DeleteOLD.bat")));
    EXPECT_EQ(os.files.files[in("TAVDashboard.exe")], "old program");
    EXPECT_EQ(boxes(), (std::vector<std::string>{kComplete, kNotInstalled}));
#else
    EXPECT_EQ(os.files.files[in("TAVDashboard")], ProgramBytes(2500));  // in place for the next start
    EXPECT_EQ(boxes(), std::vector<std::string>{kComplete});
    // This copy goes on as the first instance, and later starts are instances of their own.
    EXPECT_EQ(os.instance.calls, (std::vector<std::string>{"handOver", "cancelHandOver"}));
#endif
}

// Each download is on the disk before it is swapped in: a power cut after the swap finds the
// whole new program, not an empty file under the program's name.
TEST_F(Update, EachDownloadIsFlushedBeforeItsSwap) {
    serveVersion("1.0.33");
    serve(SupportUrl(), ProgramBytes(3000));
    serve(Url("TAVDashboardNEW" + kSuffix), ProgramBytes(2500));
    os.files.files[in("TAVDashboard" + kSuffix)] = "old program";
    // The result is not checked here; only the order of journal entries matters.
    check();
    const std::vector<std::string>& j = host.journal;
    auto at = [&](const std::string& entry) {
        const auto it = std::find(j.begin(), j.end(), entry);
        EXPECT_NE(it, j.end()) << entry;
        return it - j.begin();
    };
    const std::string support = in("PROGRAMS\\TAV-Remote-SupportNEW" + kSuffix), program = in("TAVDashboardNEW" + kSuffix);
    // A build whose files carry a suffix swaps by batch file, so each flush must come before its
    // batch file is written; otherwise it must come before the rename.
    const bool batches = !kSuffix.empty();
    EXPECT_LT(at("flush " + support), at(batches ? "replace " + in("DeleteOLDSuppFile.bat") : "rename " + support));
    EXPECT_LT(at("flush " + program), at(batches ? "replace " + in("DeleteOLD.bat") : "rename " + program));
}

// "Update Complete" only once the swap is set going: a batch file that cannot be written
// leaves this version running, says so once, and leaves no download behind. (Run on a system
// that swaps by batch file on every build.)
TEST_F(Update, NoUpdateCompleteWhenTheSwapCannotBeWritten) {
    // Setting replacesRunning to false puts every build on the batch-file path.
    os.files.replacesRunning = false;
    serveVersion("1.0.33");
    serve(SupportUrl(), ProgramBytes(3000));
    serve(Url("TAVDashboardNEW" + kSuffix), ProgramBytes(2500));
    os.files.files[in("TAVDashboard" + kSuffix)] = "old program";
    // A read-only DeleteOLD.bat makes writing the program's batch file fail.
    os.files.readOnly.insert(in("DeleteOLD.bat"));
    EXPECT_TRUE(startUp());
    EXPECT_TRUE(dash().visible());
    // Only the not-installed message appears: Update Complete is never shown.
    EXPECT_EQ(boxes(), std::vector<std::string>{kNotInstalled});
    EXPECT_FALSE(os.files.exists(in("TAVDashboardNEW" + kSuffix)));
    EXPECT_EQ(os.files.files[in("TAVDashboard" + kSuffix)], "old program");
}

// size is the length of the served program; captions are the percentages expected after each
// chunk.
struct ChunkCase {
    const char* name;
    size_t size;
    std::vector<std::string> captions;
};

class DownloadChunks : public Update, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(DownloadChunks, PercentAfterEachChunk) {
    serve(Url("file"), ProgramBytes(GetParam().size));
    frmAutoUpdate& w = window();
    w.Load();
    host.captions.clear();
    update::DownloadCounters c;
    // The address is padded with blanks, which DownloadFile must trim before it makes the request.
    EXPECT_EQ(update::DownloadFile(w, c, "  " + Url("file") + " ", in("file"), "file", "1.0.33"), update::DownloadResult::Complete);
    EXPECT_EQ(updateCaptions(), GetParam().captions);
    EXPECT_EQ(os.files.files[in("file")], ProgramBytes(GetParam().size));
    EXPECT_EQ(os.http.requests.back(), Url("file"));  // trimmed
}

// 1024 bytes arrive in one chunk and give 100 at once. 3000 bytes arrive at 1024, 2048 and 3000,
// which round to 34, 68 and 100 percent.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadChunks,
    ::testing::Values(ChunkCase{"OneChunk", 1024, {"100% - Downloaded"}},
                      // 1024 of 1025 bytes is 99.9 %, shown as 100.
                      ChunkCase{"OneByteMore", 1025, {"100% - Downloaded"}},
                      ChunkCase{"ThreeChunks", 3000, {"34% - Downloaded", "68% - Downloaded", "100% - Downloaded"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every answer that is not the whole program is refused before anything is written.
struct BadAnswer {
    // message is no response for connection-type failures; any other value expects the
    // damaged-download text.
    const char* name;
    HttpResponse response;
    std::string message;  // "" : the damaged-download message
};

// Builds a fake answer from the given body, status, Content-Length header text (none when nullopt)
// and outcome.
HttpResponse With(std::string body, long status, std::optional<std::string> length,
                  HttpResponse::Outcome outcome = HttpResponse::Outcome::Answered) {
    HttpResponse r;
    r.outcome = outcome;
    r.status = status;
    r.contentLength = std::move(length);
    r.body = std::move(body);
    return r;
}

class RefusedDownload : public Update, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(RefusedDownload, NothingIsWrittenAndTheOldFileStays) {
    os.http.answers[Url("file")] = GetParam().response;
    // An older file at the target must survive every refused answer.
    os.files.files[in("file")] = "left from before";
    frmAutoUpdate& w = window();
    w.Load();
    update::DownloadCounters c;
    const auto result = update::DownloadFile(w, c, Url("file"), in("file"), "file", "1.0.33");
    EXPECT_NE(result, update::DownloadResult::Complete);
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    if (GetParam().message == "no response") {
        EXPECT_EQ(host.msgBoxes[0].text, kNoResponse);
    } else {
        EXPECT_EQ(host.msgBoxes[0].text, kDamaged);
    }
    EXPECT_EQ(os.files.files[in("file")], "left from before");
    // The action label never moves past Authenticating, so nothing was shown as downloading.
    EXPECT_EQ(w.lblAction.caption(), "Authenticating, please wait...");
    EXPECT_TRUE(w.loaded());
}

// A valid 3000-byte program reused by the bad answers.
const std::string kGood = ProgramBytes(3000);

// A failed connection or a missing Content-Length gives the no-response message. The damaged
// message covers the rest: an error status; a zero, negative or non-numeric length; a length of
// 67108865, one byte over 64 MiB; a body shorter than its length; and a body that is not a program
// for this system.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDownload,
    ::testing::Values(
        BadAnswer{"NoServer", With("", 0, std::nullopt, HttpResponse::Outcome::CouldNotConnect), "no response"},
        BadAnswer{"NoContentLength", With(kGood, 200, std::nullopt), "no response"},
        BadAnswer{"NotFound", With(kGood, 404, "3000"), ""},
        BadAnswer{"ZeroLength", With("", 200, "0"), ""},
        BadAnswer{"NegativeLength", With(kGood, 200, "-3000"), ""},
        BadAnswer{"LengthNotANumber", With(kGood, 200, "3 kB"), ""},
        BadAnswer{"TooLarge", With("", 200, "67108865", HttpResponse::Outcome::TooLarge), ""},
        BadAnswer{"Truncated", With(kGood.substr(0, 2000), 200, "3000", HttpResponse::Outcome::Incomplete), ""},
        BadAnswer{"ShorterThanItsLength", With(kGood.substr(0, 2000), 200, "3000"), ""},
        BadAnswer{"Stalled", With(kGood.substr(0, 10), 200, "3000", HttpResponse::Outcome::Incomplete), ""},
        BadAnswer{"NotAProgram", With(std::string(3000, 'x'), 200, "3000"), ""},
        BadAnswer{"ProgramForAnotherSystem", With(std::string("#!/bin/sh\n") + std::string(2990, ' '), 200, "3000"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Update, CancelBeforeTheFirstChunkLeavesNothing) {
    serve(Url("file"), ProgramBytes(3000));
    frmAutoUpdate& w = window();
    w.Load();
    host.journal.clear();
    // onGet runs while the fake serves the request, so Cancel is pressed before any chunk is
    // written.
    os.http.onGet = [&](const std::string&) { host.click(w.cmdCancel); };  // pressed while the transfer runs
    update::DownloadCounters c;
    EXPECT_EQ(update::DownloadFile(w, c, Url("file"), in("file"), "file", "1.0.33"), update::DownloadResult::Aborted);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Update aborted"}));
    // Under the box the window says so, and shows no size or download it never had.
    std::vector<std::string> labels;
    for (const std::string& entry : host.journal) {
        if (entry.rfind("label frmAutoUpdate.", 0) == 0 || entry.rfind("msgbox ", 0) == 0) labels.push_back(entry);
    }
    // Before the box only the action label changes; the size and file-name labels are never set.
    EXPECT_EQ(labels, (std::vector<std::string>{"label frmAutoUpdate.lblAction: Update aborted", "msgbox Update aborted"}));
    // No partial file is left, and the update window is unloaded.
    EXPECT_FALSE(os.files.exists(in("file")));
    EXPECT_FALSE(ui::app().isLoaded<frmAutoUpdate>());
}

// Cancel during the support program's download ends the update for this start.
TEST_F(Update, CancelOfTheSupportDownloadSkipsTheProgramsOwnUpdate) {
    serveVersion("1.0.33");
    serve(SupportUrl(), ProgramBytes(3000));
    serve(Url("TAVDashboardNEW" + kSuffix), ProgramBytes(2500));
    // Cancel is pressed only during the support program's transfer.
    os.http.onGet = [&](const std::string& url) {
        if (url == SupportUrl()) host.click(window().cmdCancel);
    };
    EXPECT_TRUE(startUp());
    // The requests stop at the support program: the program's own download is never requested.
    EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt"), Url("newVersion.txt"), SupportUrl()}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Update aborted"}));
    EXPECT_TRUE(dash().visible());
    // No batch file is started.
    EXPECT_TRUE(os.processes.started.empty());
}

// Without a connection after the version check, both downloads say so, and the start goes on.
TEST_F(Update, LostConnectionShowsTheMessageForEachDownload) {
    // Only the two questions are answered, so both downloads find no answer.
    serveVersion("1.0.33");
    EXPECT_TRUE(startUp());
    // One no-response box appears per download; the update window stays visible and the dashboard
    // still starts.
    EXPECT_EQ(boxes(), (std::vector<std::string>{kNoResponse, kNoResponse}));
    EXPECT_TRUE(ui::app().form<frmAutoUpdate>().visible());
    EXPECT_TRUE(dash().visible());
    EXPECT_FALSE(os.files.exists(in("TAVDashboardNEW" + kSuffix)));
}

// Signed updates: the build carries the store's key, so every download and the switch-off
// need the store's signature beside them.
class SignedUpdate : public Update {
protected:
    // Setting the key makes the check require signatures. The destructor clears it so that later
    // tests in the process run without one.
    SignedUpdate() { update::SetStorePublicKey(kKey); }
    ~SignedUpdate() override { update::SetStorePublicKey(""); }
    // A test key made from the character k; TestKey('x') below gives a different key.
    const std::string kKey = fakes::TestKey('k');
    const std::string kProgram = "TAVDashboardNEW" + kSuffix;
    const std::string kSupport = "TAV-Remote-SupportNEW" + kSuffix;
    // A newer version with good files, each signed for its name and the version.
    void serveSignedUpdate(const std::string& versionText = "1.0.33") {
        serveVersion(versionText);
        serve(SupportUrl(), ProgramBytes(3000));
        // Each signature names its file and version 1.0.33, and covers the exact bytes served.
        serve(SupportUrl() + ".sig", fakes::SignedDownload(kKey, kSupport, "1.0.33", ProgramBytes(3000)));
        serve(Url("updateText.txt"), "What is new");
        serve(Url(kProgram), ProgramBytes(2500));
        serve(Url(kProgram) + ".sig", fakes::SignedDownload(kKey, kProgram, "1.0.33", ProgramBytes(2500)));
        os.files.files[in("TAVDashboard" + kSuffix)] = "old program";
    }
};

TEST_F(SignedUpdate, SignedFilesReplaceBothProgramsEachAfterItsSignature) {
    serveSignedUpdate();
    EXPECT_FALSE(check());
    // Each signature is fetched before its body.
    EXPECT_EQ(os.http.requests, (std::vector<std::string>{Url("ifDisabled.txt"), Url("newVersion.txt"), SupportUrl() + ".sig",
                                                           SupportUrl(), Url("updateText.txt"), Url(kProgram) + ".sig",
                                                           Url(kProgram)}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{"The update is complete. Press ok to open the new version."}));
}

// newVersion.txt as a store's editor saves it, with a line end: the signatures name 1.0.33.
class LineEndedVersion : public SignedUpdate, public ::testing::WithParamInterface<const char*> {};

TEST_P(LineEndedVersion, IsTheVersionTheSignaturesName) {
    serveSignedUpdate(GetParam());
    EXPECT_FALSE(check());
    EXPECT_EQ(boxes(), (std::vector<std::string>{"The update is complete. Press ok to open the new version."}));
}

// A line end or blanks around the served version still match signatures that name 1.0.33.
INSTANTIATE_TEST_SUITE_P(Texts, LineEndedVersion, ::testing::Values("1.0.33\r\n", "1.0.33\n", " 1.0.33\t"));

// Each way a signature can fail refuses its download like a damaged one: the message, nothing
// replaced, no file left.
struct BadSignature {
    const char* name;
    // Builds the signature text from the store key, the download's name and its true bytes; an
    // empty result means no signature is served.
    std::function<std::string(const std::string& key, const std::string& name, const std::string& bytes)> sig;
    bool bodyFetched;  // only a true signature of other bytes lets the body be fetched
};
class RefusedSignature : public SignedUpdate, public ::testing::WithParamInterface<BadSignature> {};

TEST_P(RefusedSignature, TheDownloadIsRefusedAndNothingIsReplaced) {
    serveSignedUpdate();
    for (const auto& [url, name, bytes] : {std::tuple{SupportUrl(), kSupport, ProgramBytes(3000)},
                                           std::tuple{Url(kProgram), kProgram, ProgramBytes(2500)}}) {
        const std::string sig = GetParam().sig(kKey, name, bytes);
        // An empty signature removes the .sig answer, so that file is absent.
        if (sig.empty()) os.http.answers.erase(url + ".sig");
        else serve(url + ".sig", sig);
    }
    ASSERT_TRUE(check());
    // The support program's refusal does not stop the program's own update, which is refused in
    // turn.
    EXPECT_EQ(boxes(), (std::vector<std::string>{kSupportDamaged, kDamaged}));
    EXPECT_EQ(os.files.files.at(in("TAVDashboard" + kSuffix)), "old program");
    // Only the old program remains: no download or batch file is left.
    EXPECT_EQ(os.files.files.size(), 1u);
    EXPECT_TRUE(os.processes.started.empty());
    EXPECT_TRUE(os.processes.programs.empty());
    for (const std::string& body : {SupportUrl(), Url(kProgram)}) {
        // Only a signature that matches the name, version and key but not the bytes lets the body
        // be downloaded and then refused.
        EXPECT_EQ(std::count(os.http.requests.begin(), os.http.requests.end(), body), GetParam().bodyFetched ? 1 : 0)
            << body;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSignature,
    ::testing::Values(
        BadSignature{"Missing", [](const std::string&, const std::string&, const std::string&) { return std::string(); },
                     false},
        BadSignature{"WrongKey",
                     [](const std::string&, const std::string& name, const std::string& bytes) {
                         return fakes::SignedDownload(fakes::TestKey('x'), name, "1.0.33", bytes);
                     },
                     false},
        BadSignature{"ChangedByte",
                     [](const std::string& key, const std::string& name, const std::string& bytes) {
                         std::string changed = bytes;
                         // Flipping one bit at offset 100 changes the bytes the signature covers.
                         changed[100] ^= 1;
                         return fakes::SignedDownload(key, name, "1.0.33", changed);
                     },
                     true},
        BadSignature{"ReplayedOldVersion",
                     [](const std::string& key, const std::string& name, const std::string& bytes) {
                         // Signed for 1.0.32 while newVersion.txt announces 1.0.33.
                         return fakes::SignedDownload(key, name, "1.0.32", bytes);
                     },
                     false},
        BadSignature{"AnotherFilesSignature",
                     [](const std::string& key, const std::string& name, const std::string& bytes) {
                         // Each file gets the other file's name in its signature.
                         return fakes::SignedDownload(key, name == "TAV-Remote-SupportNEW" + kSuffix ? "TAVDashboardNEW" + kSuffix
                                                                                                         : "TAV-Remote-SupportNEW" + kSuffix,
                                                      "1.0.33", bytes);
                     },
                     false},
        BadSignature{"SignatureChanged",
                     [](const std::string& key, const std::string& name, const std::string& bytes) {
                         std::string sig = fakes::SignedDownload(key, name, "1.0.33", bytes);
                         // Turns a '0' three characters from the end into '1' and any other
                         // character into '0', so the text always changes.
                         const size_t at = sig.size() - 3;
                         sig[at] = sig[at] == '0' ? '1' : '0';
                         return sig;
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoticeCase {
    const char* name;
    // The signature file of ifDisabled.txt for the store's key and the true reason; empty: none.
    std::function<std::string(const std::string& key, const std::string& reason)> signature;
    bool off;
};
class SignedNotice : public SignedUpdate, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(SignedNotice, OnlyASignedSwitchOffCounts) {
    const std::string reason = "Your service plan has ended.";
    serve(Url("ifDisabled.txt"), "disabled");
    serve(Url("reasonDisabled.txt"), reason);
    serve(Url("newVersion.txt"), "1.0.32");
    const std::string signature = GetParam().signature(kKey, reason);
    if (!signature.empty()) serve(Url("ifDisabled.txt.sig"), signature);
    EXPECT_EQ(check(), !GetParam().off);
    // The notice's signature is fetched after the reason; newVersion.txt follows only when the
    // switch-off is refused.
    std::vector<std::string> asked{Url("ifDisabled.txt"), Url("reasonDisabled.txt"), Url("ifDisabled.txt.sig")};
    if (!GetParam().off) asked.push_back(Url("newVersion.txt"));
    EXPECT_EQ(os.http.requests, asked);
    EXPECT_EQ(boxes(), GetParam().off ? std::vector<std::string>{kSwitchedOff + reason} : std::vector<std::string>{});
}

// The fake clock's today is 19 July 2017; this build's server folder, and the other build's.
const std::string kFolder = store::kUpdateFolder;
// The other build's folder: a notice signed for it must not switch this build off.
const std::string kOtherFolder = kFolder == "TAVDashboard" ? "TAVDashboard-linux" : "TAVDashboard";

// Today is 2017-07-19 on the fake clock. An expiry on that day still holds, 2017-07-18 has
// expired, and 2017-02-30 is no date at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignedNotice,
    ::testing::Values(
        NoticeCase{"Signed", [](const std::string& key, const std::string& reason) {
                       return fakes::SignedNotice(key, "disabled", reason, kFolder, "2017-08-18");
                   }, true},
        NoticeCase{"LastDayItHolds", [](const std::string& key, const std::string& reason) {
                       return fakes::SignedNotice(key, "disabled", reason, kFolder, "2017-07-19");
                   }, true},
        NoticeCase{"Unsigned", [](const std::string&, const std::string&) { return std::string(); }, false},
        NoticeCase{"ForgedReason",
                   [](const std::string& key, const std::string&) {
                       // Properly signed, but over a different reason than the one served.
                       return fakes::SignedNotice(key, "disabled", "Call 555-0100 to pay a fine.", kFolder, "2017-08-18");
                   },
                   false},
        NoticeCase{"AnotherKey",
                   [](const std::string&, const std::string& reason) {
                       return fakes::SignedNotice(fakes::TestKey('x'), "disabled", reason, kFolder, "2017-08-18");
                   },
                   false},
        // An old notice replayed after the store switched the program on again.
        NoticeCase{"Expired", [](const std::string& key, const std::string& reason) {
                       return fakes::SignedNotice(key, "disabled", reason, kFolder, "2017-07-18");
                   }, false},
        NoticeCase{"TheOtherBuilds", [](const std::string& key, const std::string& reason) {
                       return fakes::SignedNotice(key, "disabled", reason, kOtherFolder, "2017-08-18");
                   }, false},
        NoticeCase{"NoRealExpiry", [](const std::string& key, const std::string& reason) {
                       return fakes::SignedNotice(key, "disabled", reason, kFolder, "2017-02-30");
                   }, false},
        NoticeCase{"WithoutFolderAndExpiry", [](const std::string& key, const std::string& reason) {
                       // A signature file that names only the file and the two hashes, with no
                       // folder or expiry lines.
                       return fakes::SignatureFileText(key, "name: ifDisabled.txt\nsha256: " +
                           update::ToHex(fakes::FakeCrypto().sha256("disabled")) + "\nreason-sha256: " +
                           update::ToHex(fakes::FakeCrypto().sha256(reason)) + "\n");
                   }, false},
        NoticeCase{"ADownloadsSignature",
                   [](const std::string& key, const std::string&) {
                       // A download's signature names a version instead of a reason, so it does
                       // not count as a notice.
                       return fakes::SignedDownload(key, "ifDisabled.txt", "1.0.33", "disabled");
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// The batch files are the same text in every folder: plain ASCII that names nothing but the
// files relative to their own folder, which %~dp0 gives them when they run.
TEST(UpdateBatch, DeleteOldReplacesInOneStepRetriesAndGivesUp) {
    // The program batch moves the new file over the old one. While the new file still exists, it
    // retries up to 120 times with a PING pause between tries. On success it starts the program.
    // On giving up it deletes the download and starts the old program. Either way it deletes
    // itself.
    EXPECT_EQ(update::DeleteOldBatch("TAVDashboardNEW.exe", "TAVDashboard.exe"),
              "@Echo off\r\ncd /d \"%~dp0\"\r\nset /a tries=0\r\n:S\r\n"
              "move /y \"TAVDashboardNEW.exe\" \"TAVDashboard.exe\" >nul 2>&1\r\n"
              "If Not Exist \"TAVDashboardNEW.exe\" Goto N\r\nset /a tries+=1\r\nIf %tries% GEQ 120 Goto F\r\n"
              "\"%SystemRoot%\\System32\\PING.EXE\" -n 2 127.0.0.1 >nul\r\nGoto S\r\n"
              ":N\r\nstart \"\" \"TAVDashboard.exe\"\r\nDel DeleteOLD.bat\r\nGoto :EOF\r\n"
              ":F\r\nDel \"TAVDashboardNEW.exe\"\r\nstart \"\" \"TAVDashboard.exe\"\r\nDel DeleteOLD.bat\r\n");
}

TEST(UpdateBatch, DeleteOldSupportReplacesInPrograms) {
    // The old name comes first here. The support batch works inside PROGRAMS and starts nothing.
    // It deletes itself whether or not the move succeeded.
    EXPECT_EQ(update::DeleteOldSupportBatch("TAV-Remote-Support.exe", "TAV-Remote-SupportNEW.exe"),
              "@Echo off\r\ncd /d \"%~dp0\"\r\nset /a tries=0\r\n:S\r\n"
              "move /y \"PROGRAMS\\TAV-Remote-SupportNEW.exe\" \"PROGRAMS\\TAV-Remote-Support.exe\" >nul 2>&1\r\n"
              "If Not Exist \"PROGRAMS\\TAV-Remote-SupportNEW.exe\" Goto E\r\nset /a tries+=1\r\n"
              "If %tries% GEQ 120 Goto F\r\n\"%SystemRoot%\\System32\\PING.EXE\" -n 2 127.0.0.1 >nul\r\nGoto S\r\n"
              ":F\r\nDel \"PROGRAMS\\TAV-Remote-SupportNEW.exe\"\r\n:E\r\nDel DeleteOLDSuppFile.bat\r\n");
}

TEST(UpdateBatch, DriveRootPaths) {
    // A folder that already ends in the separator, such as a drive root, gets no second one; the
    // optional third argument chooses the separator.
    EXPECT_EQ(update::PathIn("C:\\", "DeleteOLD.bat"), "C:\\DeleteOLD.bat");
    EXPECT_EQ(update::PathIn("C:\\TAV", "DeleteOLD.bat"), "C:\\TAV\\DeleteOLD.bat");
    EXPECT_EQ(update::PathIn("/", "TAVDashboard", '/'), "/TAVDashboard");
}

}  // namespace
