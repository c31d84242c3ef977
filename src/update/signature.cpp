/*
 * Turns signature files into their fields, signed bytes and raw signature, then checks them
 * against the store's public key and the bytes they describe. ParseSignatureFile does the parsing,
 * with Element, Integer and RawP256Signature converting the DER signature to 64 raw bytes.
 * VouchesFor, HasSignedDigest, VerifyDownload and VerifyNotice each parse afresh and compare the
 * fields. Verify checks the signature through the platform's crypto service, using the key held by
 * Key.
 */
#include "update/signature.h"

#include <vector>

#include "platform/services.h"
#include "store_config.h"

namespace update {

namespace {

const char kHeader[] = "TAV Dashboard signature\n";

// A function-local static, decoded from the configured hex on first use; hex that FromHex rejects
// leaves it empty, and SetStorePublicKey overwrites this same string.
std::string& Key() {
    static std::string key = FromHex(store::kUpdatePublicKey).value_or("");
    return key;
}

// One DER element at b[at]: its tag, and the span of its contents; false when it does not fit.
bool Element(const std::string& b, size_t& at, unsigned char tag, size_t& contentAt, size_t& contentSize) {
    if (at + 2 > b.size() || static_cast<unsigned char>(b[at]) != tag) return false;
    size_t size = static_cast<unsigned char>(b[at + 1]);
    size_t header = 2;
    // DER uses the long form only for lengths of 128 or more, so after 0x81 the byte must be at
    // least 0x80: 0x81 0x90 means 144 content bytes.
    if (size == 0x81) {  // a long form with one length byte; larger ones never occur here
        if (at + 3 > b.size() || static_cast<unsigned char>(b[at + 2]) < 0x80) return false;
        size = static_cast<unsigned char>(b[at + 2]);
        header = 3;
    } else if (size > 0x80) {
        return false;
    }
    // 0x80 would be an indefinite length, which DER forbids; the subtraction cannot wrap, because
    // at + header was checked above.
    if (size == 0x80 || b.size() - at - header < size) return false;
    contentAt = at + header;
    contentSize = size;
    // Moving at past the element lets successive calls read sibling elements.
    at = contentAt + size;
    return true;
}

// A positive INTEGER of at most 32 significant bytes, left-padded to 32.
bool Integer(const std::string& b, size_t& at, std::string& out) {
    size_t from = 0, size = 0;
    if (!Element(b, at, 0x02, from, size) || size == 0) return false;
    if (static_cast<unsigned char>(b[from]) & 0x80) return false;  // negative
    // One leading zero only where the next byte would read as negative.
    if (size > 1 && b[from] == 0 && !(static_cast<unsigned char>(b[from + 1]) & 0x80)) return false;
    // A 33-byte r of 00 9F ... becomes the 32 bytes from 9F on, and a 31-byte r gets one zero in
    // front, so each INTEGER adds exactly 32 bytes.
    while (size > 1 && b[from] == 0) {
        ++from;
        --size;
    }
    if (size > 32) return false;
    out += std::string(32 - size, '\0') + b.substr(from, size);
    return true;
}

bool HasExactly(const SignatureFile& f, std::initializer_list<const char*> keys) {
    // Equal sizes plus each key being present means no other field is there; the map cannot hold a
    // key twice.
    if (f.fields.size() != keys.size()) return false;
    for (const char* k : keys) {
        if (f.fields.count(k) == 0) return false;
    }
    return true;
}

bool Verify(const SignatureFile& f) {
    platform::Crypto* crypto = platform::services().crypto;
    // Without a crypto service nothing verifies, so every signed check fails.
    return crypto && crypto->verifyP256(StorePublicKey(), f.signedText, f.signature);
}

// Whether a field holds the SHA-256 of the bytes, in lower-case hex.
bool IsDigestOf(const std::string& field, const std::string& bytes) {
    platform::Crypto* crypto = platform::services().crypto;
    const std::string digest = crypto ? crypto->sha256(bytes) : std::string();
    // A digest that is not 32 bytes, including the empty one when there is no crypto service,
    // matches no field.
    return digest.size() == 32 && field == ToHex(digest);
}

// A date written YYYY-MM-DD, and a real one.
std::optional<platform::Date> IsoDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Every digit is checked before stoi, so stoi never sees a non-digit.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    if (!platform::isValidYmd(y, m, d)) return std::nullopt;
    return platform::Date::fromYmd(y, m, d);
}

}  // namespace

const std::string& StorePublicKey() { return Key(); }
void SetStorePublicKey(const std::string& point) { Key() = point; }

std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::optional<std::string> RawP256Signature(const std::string& der) {
    size_t at = 0, from = 0, size = 0;
    // The whole input must be one SEQUENCE with nothing after it.
    if (!Element(der, at, 0x30, from, size) || at != der.size()) return std::nullopt;
    std::string raw;
    size_t inner = from;
    // The two INTEGERs must fill the SEQUENCE exactly, leaving raw at 64 bytes.
    if (!Integer(der, inner, raw) || !Integer(der, inner, raw) || inner != from + size) return std::nullopt;
    return raw;
}

std::optional<SignatureFile> ParseSignatureFile(const std::string& text) {
    // A text shorter than the header compares unequal and is refused.
    if (text.compare(0, sizeof kHeader - 1, kHeader) != 0) return std::nullopt;
    SignatureFile f;
    size_t at = sizeof kHeader - 1;
    for (;;) {
        size_t end = text.find('\n', at);
        const bool last = end == std::string::npos;
        // A last line without a line end runs to the end of the text.
        const std::string line = text.substr(at, last ? std::string::npos : end - at);
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, colon), value = line.substr(colon + 2);
        if (key == "signature") {
            // The last line: nothing but an optional line end may follow.
            if (!last && end + 1 != text.size()) return std::nullopt;
            const std::optional<std::string> der = FromHex(value);
            const std::optional<std::string> raw = der ? RawP256Signature(*der) : std::nullopt;
            if (!raw) return std::nullopt;
            // The signed bytes run from the header through each field line with its line end, up
            // to where the signature line starts.
            f.signedText = text.substr(0, at);
            f.signature = *raw;
            return f;
        }
        // A field line must end in a line end, because the signature line has to follow it; an
        // unknown key or a repeated one ends the parse.
        if (last || (key != "name" && key != "version" && key != "sha256" && key != "reason-sha256" &&
                     key != "folder" && key != "expires") ||
            !f.fields.emplace(key, value).second) {
            return std::nullopt;
        }
        at = end + 1;
    }
}

bool VouchesFor(const std::string& signatureFile, const std::string& name, const std::string& version) {
    const std::optional<SignatureFile> f = ParseSignatureFile(signatureFile);
    // Only name, version and sha256 are allowed, so a notice's file never vouches for a download;
    // the cheap comparisons run before Verify.
    if (!f || !HasExactly(*f, {"name", "version", "sha256"})) return false;
    return f->fields.at("name") == name && f->fields.at("version") == version && Verify(*f);
}

bool HasSignedDigest(const std::string& signatureFile, const std::string& bytes) {
    const std::optional<SignatureFile> f = ParseSignatureFile(signatureFile);
    // The signature is not checked here; DownloadFile calls VouchesFor on the same text first.
    return f && f->fields.count("sha256") && IsDigestOf(f->fields.at("sha256"), bytes);
}

bool VerifyDownload(const std::string& signatureFile, const std::string& name, const std::string& version,
                    const std::string& bytes) {
    return VouchesFor(signatureFile, name, version) && HasSignedDigest(signatureFile, bytes);
}

bool VerifyNotice(const std::string& signatureFile, const std::string& notice, const std::string& reason,
                  const std::string& folder, platform::Date today) {
    const std::optional<SignatureFile> f = ParseSignatureFile(signatureFile);
    if (!f || !HasExactly(*f, {"name", "folder", "expires", "sha256", "reason-sha256"})) return false;
    const std::optional<platform::Date> expires = IsoDate(f->fields.at("expires"));
    // A notice still holds on its expiry day itself (today equal to expires).
    return f->fields.at("name") == "ifDisabled.txt" && f->fields.at("folder") == folder && expires && today <= *expires &&
           IsDigestOf(f->fields.at("sha256"), notice) && IsDigestOf(f->fields.at("reason-sha256"), reason) && Verify(*f);
}

}  // namespace update
