// The store's release steps (scripts/release.sh) check what they stage and what the server
// offers with the clients' own code, not a copy of its rules:
//
//   tav_release_check program windows|windows32|linux FILE [support]
//       Exit 0 when FILE is a whole program a client of that build takes as its own update (or,
//       with "support", as the remote-support program).
//   tav_release_check download PUBLIC_KEY_HEX SIGNATURE_FILE NAME VERSION FILE
//       Exit 0 when a client with that key takes FILE, downloaded as NAME for VERSION.
//   tav_release_check notice PUBLIC_KEY_HEX SIGNATURE_FILE IFDISABLED_FILE REASON_FILE FOLDER
//       Exit 0 when a client with that key, of the build whose server folder is FOLDER, takes the
//       switch-off notice and its reason today.
//
// Exit 1: the clients refuse it; exit 2: the command or a file could not be read.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/linux/crypto_linux.h"
#include "platform/services.h"
#include "update/download.h"
#include "update/signature.h"

namespace {

std::optional<std::string> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

std::optional<platform::ProgramFormat> FormatOf(const std::string& build) {
    if (build == "windows") return platform::ProgramFormat::WindowsX86_64;
    if (build == "windows32") return platform::ProgramFormat::WindowsI386;
    if (build == "linux") return platform::ProgramFormat::LinuxX86_64;
    return std::nullopt;
}

int Usage() {
    std::cerr << "usage: tav_release_check program windows|windows32|linux FILE [support]\n"
                 "       tav_release_check download PUBLIC_KEY_HEX SIGNATURE_FILE NAME VERSION FILE\n"
                 "       tav_release_check notice PUBLIC_KEY_HEX SIGNATURE_FILE IFDISABLED_FILE REASON_FILE FOLDER\n";
    return 2;
}

// Reads the files named by args[from..], in order; false (after saying which) when one cannot be.
bool ReadAll(char** args, int from, int count, std::string* out) {
    for (int i = 0; i < count; ++i) {
        const auto bytes = ReadFile(args[from + i]);
        if (!bytes) {
            std::cerr << "tav_release_check: cannot read " << args[from + i] << "\n";
            return false;
        }
        out[i] = *bytes;
    }
    return true;
}

bool UseKey(const std::string& hex) {
    const auto point = update::FromHex(hex);
    if (!point || point->size() != 65) {
        std::cerr << "tav_release_check: the public key is 130 hex digits (the uncompressed P-256 point)\n";
        return false;
    }
    update::SetStorePublicKey(*point);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    platform::CryptoLinux crypto;
    platform::services().crypto = &crypto;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "program" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "support"))) {
        const auto format = FormatOf(argv[2]);
        std::string bytes;
        if (!format) return Usage();
        if (!ReadAll(argv, 3, 1, &bytes)) return 2;
        const auto kind = argc == 5 ? update::ProgramKind::RunsHere : update::ProgramKind::ThisBuild;
        return update::IsWholeProgram(bytes, *format, kind) ? 0 : 1;
    }
    if (command == "download" && argc == 7) {
        std::string files[2];
        if (!UseKey(argv[2]) || !ReadAll(argv, 3, 1, &files[0]) || !ReadAll(argv, 6, 1, &files[1])) return 2;
        return update::VerifyDownload(files[0], argv[4], argv[5], files[1]) ? 0 : 1;
    }
    if (command == "notice" && argc == 7) {
        std::string files[3];
        if (!UseKey(argv[2]) || !ReadAll(argv, 3, 3, files)) return 2;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const platform::Date today = platform::Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        return update::VerifyNotice(files[0], files[1], files[2], argv[6], today) ? 0 : 1;
    }
    return Usage();
}
