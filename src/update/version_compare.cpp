/*
 * Reads the version text the store announces and decides whether it names a newer program than the
 * running one. AnnouncedVersion trims the blanks and line ends around it, VersionParts splits the
 * result into dot-separated whole numbers and rejects any other text, and IsNewerVersion compares
 * those numbers with the running major, minor and revision.
 */
#include "update/version_compare.h"

#include <algorithm>

#include "platform/trim.h"

namespace update {

std::string AnnouncedVersion(const std::string& serverText) { return platform::Trim(serverText, platform::kWhitespace); }

std::optional<std::vector<long>> VersionParts(const std::string& text) {
    const std::string v = AnnouncedVersion(text);
    if (v.empty()) return std::nullopt;
    std::vector<long> parts;
    size_t at = 0;
    for (;;) {
        const size_t dot = v.find('.', at);
        const std::string part = v.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        // Whole numbers of a sensible size only: no signs, blanks or letters inside.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        // With nine digits at most, the part is no more than 999999999, so stol always fits it in
        // a long.
        parts.push_back(std::stol(part));
        if (dot == std::string::npos) break;
        at = dot + 1;
    }
    return parts;
}

bool IsNewerVersion(const std::string& serverText, int major, int minor, int revision) {
    const auto server = VersionParts(serverText);
    if (!server) return false;
    const std::vector<long> current = {major, minor, revision};
    // The shorter list is padded with zeros, so "1.0" against 1.0.0 compares equal.
    const size_t n = std::max(server->size(), current.size());
    for (size_t i = 0; i < n; ++i) {
        const long a = i < server->size() ? (*server)[i] : 0;
        const long b = i < current.size() ? current[i] : 0;
        // The first differing part decides: "2.0" against 1.9.9 stops at the first part, where 2 >
        // 1 gives true.
        if (a != b) return a > b;
    }
    // Equal versions are not newer, so the same build is never offered again.
    return false;
}

}  // namespace update
