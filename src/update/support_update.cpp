/*
 * Downloads a new build of the support program into the PROGRAMS folder under the support folder
 * and puts it in place of the old one. UpdateSupportFile shows the update window with a full
 * progress bar and removes any batch an earlier run left. It then downloads from the store's
 * update address, the server folder and the new name, checked against the announced version. Only
 * a complete download goes on to WriteSupportUpdateBatch. That step either renames the new file
 * over the old name at once or writes a batch and starts it hidden, depending on what the platform
 * allows. The file-scope download counters are cleared at the start of each update.
 */
#include "update/support_update.h"

#include "platform/services.h"
#include "platform/trim.h"
#include "store_config.h"
#include "ui/application.h"
#include "update/auto_update.h"
#include "update/batch_files.h"
#include "update/download.h"
#include "update/version_compare.h"
#include "update/frm_auto_update.h"

namespace update {

namespace modAutoUpdateSuppFile {

namespace {
// Shared with DownloadFile for the length of one update; UpdateSupportFile clears them before each
// download.
DownloadCounters counters;
}

Outcome UpdateSupportFile(const std::string& exeName, const std::string& newExeName, const std::string& serverFolder) {
    platform::Services& os = platform::services();
    frmAutoUpdate& window = ui::app().form<frmAutoUpdate>();
    const std::string P = os.files->programFolder();
    const char sep = os.files->separator();
    // Cleared so that figures from an earlier download in the same run do not carry into this one.
    counters = {};

    window.ProgressBar1.setValue(window.ProgressBar1.max());
    // A fresh batch is written only after a complete download, so none from an earlier attempt
    // stays behind beside it.
    os.files->remove(PathIn(P, "DeleteOLDSuppFile.bat", sep));
    window.Show();
    // The folder may be missing on a machine where the support program was never installed.
    const std::string programs = PathIn(os.files->supportFolder(), "PROGRAMS", sep);
    os.files->makeFolder(programs);
    const DownloadResult result = DownloadFile(window, counters, std::string(store::kUpdateBaseUrl) + serverFolder + "/" +
                                                   newExeName, PathIn(programs, newExeName, sep), newExeName,
                                               AnnouncedVersion(modAutoUpdate::sNewVersionText), ProgramKind::RunsHere);
    // Cancel in the window gives Aborted; any other failed download leaves the old program in
    // place and reports NotReplaced.
    if (result == DownloadResult::Aborted) return Outcome::Aborted;
    if (result != DownloadResult::Complete) return Outcome::NotReplaced;
    WriteSupportUpdateBatch(exeName, newExeName);
    return Outcome::Replaced;
}

void WriteSupportUpdateBatch(const std::string& exeName, const std::string& newExeName) {
    platform::Services& os = platform::services();
    const char sep = os.files->separator();
    if (os.files->replacesRunningPrograms()) {
        // A running support program keeps its old file open; the new one takes the name at once.
        const std::string programs = PathIn(os.files->supportFolder(), "PROGRAMS", sep);
        const std::string download = PathIn(programs, newExeName, sep);
        os.files->makeExecutable(download);
        // When the new file cannot take the old name, the download is removed rather than left
        // beside the old program.
        if (!os.files->rename(download, PathIn(programs, exeName, sep))) os.files->remove(download);
        return;
    }
    const std::string batch = PathIn(os.files->programFolder(), "DeleteOLDSuppFile.bat", sep);
    // The batch is started only when it was written in full; otherwise nothing runs.
    if (os.files->replace(batch, DeleteOldSupportBatch(exeName, newExeName))) StartBatchHidden(batch);
}

}  // namespace modAutoUpdateSuppFile

}  // namespace update
