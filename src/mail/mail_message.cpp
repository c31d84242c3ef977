/*
 * Turns a Message into the text handed to the mail server, and checks addresses before they are
 * used. ComposeMessage changes every line end to CR LF and tests each line against SMTP's 998-byte
 * limit. It then writes the headers followed by the body, either unchanged as 8bit or
 * quoted-printable. MailDate and NewMessageId produce the Date and Message-ID values the caller
 * stores in the Message beforehand. IsPlainAddress combines a dot-atom check of the part before
 * the @ with a host-name check of the domain.
 */
#include "mail/mail_message.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

namespace mEmail {

namespace {

constexpr size_t kMaxLineBytes = 998;  // RFC 5321: a text line without its CR LF
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Every line break as CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    // Reserves room for about one added CR per 16 characters; the string still grows past that if
    // needed.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // A CR followed by LF is one break, so the LF is skipped: "a\rb\nc\r\nd" becomes
            // "a\r\nb\r\nc\r\nd". An LF followed by a CR counts as two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Measures each CR LF-separated segment in bytes, including the piece after the last break; a
// 999-byte line returns true and a 998-byte one does not.
bool HasLongLine(const std::string& crlfText) {
    size_t start = 0;
    for (;;) {
        const size_t end = crlfText.find("\r\n", start);
        const size_t len = (end == std::string::npos ? crlfText.size() : end) - start;
        if (len > kMaxLineBytes) return true;
        if (end == std::string::npos) return false;
        start = end + 2;
    }
}

// Quoted-printable (RFC 2045) of a CR LF text: soft line breaks keep every line within 76.
std::string QuotedPrintable(const std::string& crlfText) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    size_t lineLen = 0;
    auto put = [&](const std::string& piece) {
        // Stopping at 75 leaves room for the = of a soft break, so no line passes 76; each piece
        // is added whole, so an =XX escape is never split across lines.
        if (lineLen + piece.size() > 75) {
            out += "=\r\n";
            lineLen = 0;
        }
        out += piece;
        lineLen += piece.size();
    };
    for (size_t i = 0; i < crlfText.size(); ++i) {
        const auto c = static_cast<unsigned char>(crlfText[i]);
        // A real line break resets the count, with no soft break added.
        if (c == '\r' && i + 1 < crlfText.size() && crlfText[i + 1] == '\n') {
            out += "\r\n";
            lineLen = 0;
            ++i;
            continue;
        }
        const bool atLineEnd = i + 1 == crlfText.size() || crlfText[i + 1] == '\r';
        // Space and tab pass unchanged only inside a line; before CR or at the text's end they
        // become =20 or =09. The = sign and every byte outside 33 to 126 always become =XX, so the
        // UTF-8 bytes C3 A9 come out as =C3=A9.
        const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atLineEnd);
        if (plain) put(std::string(1, static_cast<char>(c)));
        else put(std::string{'=', hex[c >> 4], hex[c & 15]});
    }
    return out;
}

std::string DomainOf(const std::string& address) {
    const size_t at = address.rfind('@');
    std::string domain = at == std::string::npos ? "" : address.substr(at + 1);
    return domain.empty() ? "localhost" : domain;
}

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// One atom of a dot-atom: letters, digits and the printable signs RFC 5322 allows there.
bool IsAtomCharacter(char c) {
    // Only ASCII passes: any byte above 127 fails both this list and IsLetterOrDigit, which keeps
    // accepted addresses ASCII.
    return IsLetterOrDigit(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

// Atoms joined by single dots, none empty.
bool IsDotAtom(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    for (size_t i = 0; i < s.size(); ++i) {
        // Reading s[i + 1] after a dot stays in range, because the last character was already
        // checked not to be a dot; "a..b" fails here.
        if (s[i] == '.' ? s[i + 1] == '.' : !IsAtomCharacter(s[i])) return false;
    }
    return true;
}

// A host name of at least two labels of letters, digits and inner hyphens, 63 at most each.
bool IsHostName(std::string_view s) {
    if (s.empty() || s.size() > 253 || s.find('.') == std::string_view::npos) return false;
    size_t start = 0;
    // Each pass takes the text up to the next dot or the end; after the last label, start passes
    // size and the loop ends. A trailing dot leaves an empty last label, so "mail.example.com."
    // fails and "mail.example.com" passes.
    while (start <= s.size()) {
        const size_t end = std::min(s.find('.', start), s.size());
        const std::string_view label = s.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!IsLetterOrDigit(c) && c != '-') return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

bool IsPlainAddress(const std::string& address) {
    const size_t at = address.rfind('@');
    // An @ at 0 means nothing comes before it, and above 64 the part before it is over 64 bytes.
    // The last @ is the one used; an earlier @ then fails the dot-atom test.
    if (at == std::string::npos || at == 0 || at > 64) return false;
    const std::string_view a(address);
    return IsDotAtom(a.substr(0, at)) && IsHostName(a.substr(at + 1));
}

std::string MailDate(const platform::LocalTime& t, int utcOffsetMinutes) {
    int y, m, d;
    t.date.toYmd(y, m, d);
    // The zero date, 30 December 1899, was a Saturday.
    const int weekday = static_cast<int>(((t.date.serial % 7) + 7 + 6) % 7);
    // An offset of -300 minutes prints as -0500, and 330 prints as +0530.
    const int offset = std::abs(utcOffsetMinutes);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d %c%02d%02d", kWeekdays[weekday], d, kMonths[m - 1], y,
                  t.hour, t.minute, t.second, utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return buf;
}

std::string NewMessageId(const std::string& accountAddress) {
    std::random_device rd;
    char buf[40];
    // Three values from random_device in zero-padded hex; the domain that follows comes from
    // DomainOf.
    std::snprintf(buf, sizeof buf, "%08x%08x.%08x", rd(), rd(), rd());
    return std::string("<") + buf + "@" + DomainOf(accountAddress) + ">";
}

std::string ComposeMessage(const Message& m) {
    const std::string body = WithCrLf(m.body);
    // Measured after the line ends are changed, so every break is CR LF and is counted once.
    const bool quoted = HasLongLine(body);
    std::string out;
    out.reserve(body.size() + 512);
    out += "Subject: " + m.subject + "\r\n";
    out += "From: " + m.from + "\r\n";
    out += "Sender: \"" + m.senderName + "\" <" + m.senderAddress + ">\r\n";
    out += "To: " + m.to + "\r\n";
    out += "X-MSMail-Priority: High \r\n";
    out += "Importance: high\r\n";
    out += "Date: " + m.date + "\r\n";
    out += "Message-ID: " + m.messageId + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += std::string("Content-Transfer-Encoding: ") + (quoted ? "quoted-printable" : "8bit") + "\r\n";
    // The empty line ends the headers; everything after it is the body.
    out += "\r\n";
    out += quoted ? QuotedPrintable(body) : body;
    return out;
}

}  // namespace mEmail
