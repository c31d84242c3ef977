/*
 * Checks the mail message helpers: how ComposeMessage builds the header block and handles the
 * body, the date text MailDate writes for a header, which typed addresses IsPlainAddress accepts,
 * and the form of NewMessageId. The ComposeMessage tests start from one fixture and change only
 * the body, then look at what follows the first blank line, which is the body.
 */
#include <gtest/gtest.h>

#include "mail/mail_message.h"

namespace {

mEmail::Message Fixture() {
    mEmail::Message m;
    m.subject = "Tech request from TAV Dashboard";
    // The line starting with a dot comes out unchanged, so ComposeMessage does no dot doubling of
    // its own.
    m.body = "Ann\r\n555\r\n\r\n.first dot\r\n";
    m.from = "ann@example.test";
    m.senderName = "TAV Dashboard";
    m.senderAddress = "dashboard@store.test";
    m.to = "inbox@store.test";
    m.date = "Thu, 10 Dec 2026 10:17:50 -0500";
    m.messageId = "<abc@store.test>";
    return m;
}

TEST(ComposeMessage, HeadersThenTheBodyAsItStands) {
    // The headers come in this fixed order, and the body is sent as 8bit UTF-8 plain text when no
    // line is too long.
    EXPECT_EQ(mEmail::ComposeMessage(Fixture()),
              "Subject: Tech request from TAV Dashboard\r\n"
              "From: ann@example.test\r\n"
              "Sender: \"TAV Dashboard\" <dashboard@store.test>\r\n"
              "To: inbox@store.test\r\n"
              "X-MSMail-Priority: High \r\n"
              "Importance: high\r\n"
              "Date: Thu, 10 Dec 2026 10:17:50 -0500\r\n"
              "Message-ID: <abc@store.test>\r\n"
              "MIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: 8bit\r\n"
              "\r\n"
              "Ann\r\n555\r\n\r\n.first dot\r\n");
}

TEST(ComposeMessage, LoneLineBreaksBecomeCrLf) {
    mEmail::Message m = Fixture();
    // A bare LF and a bare CR each become CRLF, while an existing CRLF is kept as one break and
    // not doubled.
    m.body = "typed on Linux\nand\rold Mac\r\n";
    const std::string out = mEmail::ComposeMessage(m);
    EXPECT_EQ(out.substr(out.find("\r\n\r\n") + 4), "typed on Linux\r\nand\r\nold Mac\r\n");
}

TEST(ComposeMessage, ALineLongerThanSmtpAllowsGoesQuotedPrintable) {
    mEmail::Message m = Fixture();
    // The 1200-byte line forces quoted-printable, so the two-byte accented letter and the equals
    // sign must then be written as hex escapes.
    m.body = std::string(1200, 'a') + " caf\xc3\xa9=\r\nshort\r\n";
    const std::string out = mEmail::ComposeMessage(m);
    EXPECT_NE(out.find("Content-Transfer-Encoding: quoted-printable\r\n"), std::string::npos);
    const std::string body = out.substr(out.find("\r\n\r\n") + 4);
    size_t start = 0, longest = 0;
    // Measures each CRLF-separated line of the body, because the soft breaks must keep every line
    // within 76 characters.
    while (start < body.size()) {
        size_t end = body.find("\r\n", start);
        if (end == std::string::npos) end = body.size();
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    EXPECT_LE(longest, 76u);
    // The equals sign before the hard break is escaped as well, so it cannot be read as a soft
    // break.
    EXPECT_NE(body.find("caf=C3=A9=3D\r\nshort\r\n"), std::string::npos);
}

struct DateCase {
    int y, m, d, hh, mm, ss, offset;
    const char* text;
};

class MailDateCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(MailDateCases, WeekdayDateTimeAndOffset) {
    const DateCase& c = GetParam();
    platform::LocalTime t{platform::Date::fromYmd(c.y, c.m, c.d), c.hh, c.mm, c.ss};
    EXPECT_EQ(mEmail::MailDate(t, c.offset), c.text);
}

// Offsets are minutes east of UTC, written as hours and minutes: 330 gives +0530 and -570 gives
// -0930. The day of the month has no leading zero, but the time fields do.
INSTANTIATE_TEST_SUITE_P(Dates, MailDateCases,
                         ::testing::Values(DateCase{2026, 12, 10, 10, 17, 50, 0, "Thu, 10 Dec 2026 10:17:50 +0000"},
                                           DateCase{2024, 2, 29, 23, 5, 9, -300, "Thu, 29 Feb 2024 23:05:09 -0500"},
                                           DateCase{2017, 7, 16, 0, 0, 0, 330, "Sun, 16 Jul 2017 00:00:00 +0530"},
                                           DateCase{1899, 12, 30, 12, 0, 0, -570, "Sat, 30 Dec 1899 12:00:00 -0930"},
                                           DateCase{2000, 1, 1, 9, 30, 0, 60, "Sat, 1 Jan 2000 09:30:00 +0100"}));

// What a client may type as their address: only a plain address stands in From and MAIL FROM.
TEST(IsPlainAddress, TypedAddresses) {
    // Sixty-four characters is the longest local part accepted and sixty-three the longest domain
    // label; one more character in either is rejected below.
    const std::string local64(64, 'a'), label63(63, 'b');
    for (const std::string& good : std::initializer_list<std::string>{"ann@example.test", "Ann.Lee@Example.TEST", "o'brien+tav@mail.example.ie",
                                    "x_y-z!#$%&*/=?^`{|}~@a-b.c0", "a@b.co", local64 + "@example.test",
                                    "a@" + label63 + ".test"}) {
        EXPECT_TRUE(mEmail::IsPlainAddress(good)) << good;
    }
    for (const std::string& bad : std::initializer_list<std::string>{
             // what would add ESMTP parameters or another address
             "a@b.test> AUTH=<boss@store.test", "<a@b.test>", "a b@c.test", "a@b.test ", " a@b.test",
             "a@b.test,c@d.test", "\"ann lee\"@b.test", "Ann <a@b.test>", "a@b.test;x",
             // control characters that could end a line early
             "a@b.c\r\nBcc: x@y.z", "a@b.c\n", std::string("a\0@b.c", 6), "a\t@b.c", "a\x7f@b.c",
             // letters outside ASCII (an internationalised address needs what plain SMTP lacks)
             "j\xc3\xbcrgen@example.test", "a@b\xc3\xa4r.test",
             // malformed
             "", "@", "@.", "a@", "@b.test", "a@@b.test", "a@b@c.test", ".a@b.test", "a.@b.test", "a..b@c.test",
             "a@localhost", "a@b..test", "a@.b.test", "a@b.test.", "a@-b.test", "a@b-.test", "a@b_c.test",
             "a@[127.0.0.1]", local64 + "a@example.test", "a@" + label63 + "b.test",
             "a@" + std::string(250, 'c') + ".test"}) {
        EXPECT_FALSE(mEmail::IsPlainAddress(bad)) << bad;
    }
}

TEST(NewMessageId, UniqueAndInTheAccountsDomain) {
    const std::string a = mEmail::NewMessageId("dashboard@store.test");
    const std::string b = mEmail::NewMessageId("dashboard@store.test");
    // Two calls in a row must give different IDs. Each ID is bracketed and ends with the part of
    // the account address after the @ sign, which is twelve characters here.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.front(), '<');
    EXPECT_EQ(a.substr(a.size() - 12), "@store.test>");
}

}  // namespace
