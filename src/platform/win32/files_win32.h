// Files of the program folder on Windows. Paths are UTF-8 and use backslashes.
#pragma once
#include "platform/services.h"

namespace platform {

class FilesWin32 : public Files {
public:
    std::string programFolder() override;
    std::string programName() override;
    // An administrator's copy under Program Files cannot be written by the user: it is left to
    // whoever put it there.
    bool updatesItself() override;
    ProgramFormat programFormat() const override;
    bool replacesRunningPrograms() const override { return false; }
    char separator() const override { return '\\'; }
    bool exists(const std::string& path) override;
    std::optional<std::string> read(const std::string& path, uint64_t maxBytes = UINT64_MAX) override;
    bool isRegularFile(const std::string& path, uint64_t maxBytes) override;
    bool replace(const std::string& path, const std::string& bytes) override;
    bool append(const std::string& path, const std::string& bytes) override;
    bool flush(const std::string& path) override;
    bool remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool makeFolder(const std::string& path) override;
    bool makeExecutable(const std::string& path) override;
};

// The folder part of a module path: no trailing backslash, except at a drive root ("C:\").
std::string FolderOfPath(const std::string& path);

}  // namespace platform
