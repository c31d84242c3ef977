/*
 * Drives the Contact Us window the way a user would and checks what the host and the fake system
 * record. Each test starts the dashboard, opens the window from the dashboard's contact button,
 * types into the name, phone, address and message boxes, and clicks Send through the host. The
 * host keeps every message box in order and the fake mail service keeps every message sent, so
 * tests compare both the order of the boxes and whether a mail left. Parameterised cases cover
 * validation; the other tests cover the mail body, the window after success or failure, and the
 * web-address label.
 */
#include <gtest/gtest.h>

#include "app/global_state.h"
#include "mail/frm_email.h"
#include "mail/send_email.h"
#include "store_config.h"
#include "support/dashboard_fixture.h"

namespace {

using platform::MailOutcome;

const char* const kIncomplete = "Please make sure to complete form before pressing Send.";
const char* const kInvalid = "Invalid Email!";
// The confirmation follows store::kName and has two spaces before its second sentence, so it must
// match the window's text exactly.
const std::string kSent = std::string("Email sent to ") + store::kName + ".  A technician will respond as soon as possible.";

class ContactWindow : public fakes::DashboardTest {
protected:
    // The window only exists once the dashboard's contact button has opened it, so every contact()
    // call in a test depends on this step.
    void SetUp() override {
        ASSERT_TRUE(startUp());
        dash().cmdContactUs_Click();
    }
    // Looked up again on each call rather than held, so after the window closes and reopens the
    // tests reach the new one.
    mEmail::frmEmail& contact() { return ui::app().form<mEmail::frmEmail>(); }
    // Each call sets all four boxes, so it replaces anything an earlier fill typed, and the
    // message is empty unless given.
    void fill(const std::string& name, const std::string& phone, const std::string& email, const std::string& msg = "") {
        contact().txtName.userSet(name);
        contact().txtPhone.userSet(phone);
        contact().txtEmail.userSet(email);
        contact().txtMsg.userSet(msg);
    }
    // Keeps the boxes in the order shown, so an expectation fails if the same texts come in
    // another order.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& m : host.msgBoxes) texts.push_back(m.text);
        return texts;
    }
};

// messages lists the boxes expected, in order; sent says whether exactly one mail is expected.
struct CheckCase {
    const char* name;
    const char* fullName;
    const char* phone;
    const char* email;
    std::vector<std::string> messages;
    bool sent;
};

class ContactChecks : public ContactWindow, public ::testing::WithParamInterface<CheckCase> {};

// A bad address gives two boxes: the invalid-address box, then the incomplete-form box, since the
// rejected address leaves the form unfinished.
TEST_P(ContactChecks, MessagesInOrder) {
    const CheckCase& c = GetParam();
    fill(c.fullName, c.phone, c.email);
    host.click(contact().cmdSend);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(os.mail.sent.size(), c.sent ? 1u : 0u);
    if (c.sent) {
        // The sender of the mail is the address typed into the form.
        EXPECT_EQ(os.mail.sent[0].from, c.email);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ContactChecks,
    ::testing::Values(CheckCase{"NoName", "", "555", "a@b.c", {kIncomplete}, false},
                      CheckCase{"NoPhone", "Ann", "", "a@b.c", {kIncomplete}, false},
                      CheckCase{"NoEmail", "Ann", "555", "", {kIncomplete}, false},
                      CheckCase{"AtButNoDot", "Ann", "555", "ann@example", {kInvalid, kIncomplete}, false},
                      CheckCase{"DotButNoAt", "Ann", "555", "ann.example.test", {kInvalid, kIncomplete}, false},
                      CheckCase{"LineBreakInAddress", "Ann", "555", "a@b.c\r\nBcc: x@y.z", {kInvalid, kIncomplete}, false},
                      // An @ and a dot anywhere are not an address: only a plain address is sent.
                      CheckCase{"OnlyAtAndDot", "Ann", "555", "@.", {kInvalid, kIncomplete}, false},
                      CheckCase{"DotThenAt", "Ann", "555", ".@", {kInvalid, kIncomplete}, false},
                      CheckCase{"EsmtpParameter", "Ann", "555", "a@b.test> AUTH=<boss@store.test", {kInvalid, kIncomplete},
                                false},
                      CheckCase{"BlankNameCounts", " ", "555", "a@b.c", {kSent}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The length argument keeps the embedded NUL and the x after it; built from the literal alone, the
// string would stop at the NUL.
TEST_F(ContactWindow, AControlCharacterInTheAddressIsInvalid) {
    fill("Ann", "555", std::string("a@b.c\0x", 7));
    host.click(contact().cmdSend);
    EXPECT_EQ(messages(), (std::vector<std::string>{kInvalid, kIncomplete}));
    EXPECT_TRUE(os.mail.sent.empty());
}

// The body starts after the first empty line. It holds the name and phone, the empty message, then
// each dashboard label's text followed by a blank line, and ends with a fixed request line. The
// drive label's own line break stays inside the body.
TEST_F(ContactWindow, TheBodyCarriesTheFormAndTheDashboardsSummary) {
    dash().lblOS.setCaption("Debian GNU/Linux 12 ");
    dash().lblCPU.setCaption("CPU text");
    dash().lblMemory.setCaption("2GB (1x2048MB)");
    dash().lblHDD.setText("C: 10 GB\r\nD: 20 GB");
    dash().lblCPUAvg.setCaption("AVG CPU Usage (Last 3 secs):  1.50%");
    dash().lblSysUptime.setCaption("Uptime = 0 D, 1 H, 2 M, 3 S");
    fill("Ann Lee", "555 0100", "ann@example.test", "");
    host.click(contact().cmdSend);
    ASSERT_EQ(os.mail.sent.size(), 1u);
    const std::string& bytes = os.mail.sent[0].bytes;
    EXPECT_NE(bytes.find("Subject: Tech request from TAV Dashboard\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.find("\r\n\r\n") + 4),
              "Ann Lee\r\n555 0100\r\n\r\n\r\n\r\nDebian GNU/Linux 12 \r\n\r\nCPU text\r\n\r\n2GB (1x2048MB)\r\n\r\n"
              "C: 10 GB\r\nD: 20 GB\r\n\r\nAVG CPU Usage (Last 3 secs):  1.50%\r\n\r\nUptime = 0 D, 1 H, 2 M, 3 S\r\n\r\n"
              "PLEASE CONTACT CUSTOMER VIA EMAIL OR PHONE\r\n");
}

// The send hook and the box hook sample Send's state while the mail goes out and while the
// confirmation is up; both must find it disabled. Success unloads the window and sets EmailSent,
// so reopening gives empty boxes.
TEST_F(ContactWindow, SuccessClosesTheWindowAndTheNextOpeningIsEmpty) {
    bool disabledMeanwhile = false, disabledUnderTheBox = false;
    os.mail.onSend = [&] { disabledMeanwhile = !contact().cmdSend.enabled(); };
    // A box blocks only its own window: under it, Send must not take a second click.
    host.onMsgBox = [&] { disabledUnderTheBox = !contact().cmdSend.enabled(); };
    fill("Ann", "555", "ann@example.test", "It beeps.");
    host.click(contact().cmdSend);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(disabledUnderTheBox);
    EXPECT_EQ(messages(), (std::vector<std::string>{kSent}));
    EXPECT_FALSE(ui::app().isLoaded<mEmail::frmEmail>());
    EXPECT_EQ(modGlobal::EmailSent, modGlobal::kTrue);
    dash().cmdContactUs_Click();
    EXPECT_EQ(contact().txtName.text(), "");
    EXPECT_EQ(contact().txtMsg.text(), "");
}

// A rejected sender gets its own message rather than the not-sent one. The window stays open with
// the typed address and Send usable again, and EmailSent is still expected to be kTrue.
TEST_F(ContactWindow, ARejectedSenderKeepsTheWindowWithEverythingTyped) {
    os.mail.outcome = MailOutcome::SenderRejected;
    fill("Ann", "555", "ann@example.test", "It beeps.");
    host.click(contact().cmdSend);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Please enter a valid email address."}));
    EXPECT_TRUE(contact().loaded());
    EXPECT_TRUE(contact().cmdSend.enabled());
    EXPECT_EQ(contact().txtEmail.text(), "ann@example.test");
    EXPECT_EQ(contact().caption(), "Contact Us");
    EXPECT_EQ(modGlobal::EmailSent, modGlobal::kTrue);
}

// Each pass clears the recorded boxes and types again. The hook records Send's state once per box,
// so the check proves exactly one box appeared and Send was disabled under it.
TEST_F(ContactWindow, AnyOtherFailureSaysNotSentAndKeepsTheWindow) {
    for (MailOutcome o : {MailOutcome::CouldNotConnect, MailOutcome::LoginRefused, MailOutcome::TimedOut}) {
        host.msgBoxes.clear();
        os.mail.outcome = o;
        fill("Ann", "555", "ann@example.test", "It beeps.");
        std::vector<bool> enabledUnderTheBox;
        host.onMsgBox = [&] { enabledUnderTheBox.push_back(contact().cmdSend.enabled()); };
        host.click(contact().cmdSend);
        EXPECT_EQ(enabledUnderTheBox, std::vector<bool>{false}) << "Send comes back after the box";
        EXPECT_EQ(messages(), (std::vector<std::string>{mEmail::NotSentMessage(o)}));
        EXPECT_TRUE(contact().loaded());
        EXPECT_TRUE(contact().visible());
        EXPECT_TRUE(contact().cmdSend.enabled());
        EXPECT_EQ(contact().txtMsg.text(), "It beeps.");
        EXPECT_EQ(contact().caption(), "Contact Us");
    }
}

// The label's caption is the web host; clicking it asks the launcher to open the home page with
// the Open verb.
TEST_F(ContactWindow, TheWebAddressOpensTheHomePage) {
    EXPECT_EQ(contact().lblWWW.caption(), store::kWebHost);
    host.click(contact().lblWWW);
    ASSERT_EQ(os.launcher.requests.size(), 1u);
    EXPECT_EQ(os.launcher.requests[0].file, store::kHomePageUrl);
    EXPECT_EQ(os.launcher.requests[0].verb, "Open");
}

}  // namespace
