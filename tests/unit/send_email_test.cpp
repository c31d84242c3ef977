/*
 * Tests mEmail::SendEmail against the fake mail transport, always calling it inside
 * application->dispatch. The transport's onSend hook runs while the message is being handed over,
 * which lets a test read the contact window's caption at that moment, call SendEmail again or
 * unload the window. The checks cover the bytes and addresses sent, the number of yields, the
 * outcome returned, the EmailSent flag and the message boxes shown.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/global_state.h"
#include "mail/frm_email.h"
#include "mail/send_email.h"
#include "store_config.h"
#include "support/dashboard_fixture.h"

namespace {

using platform::MailOutcome;

class SendEmail : public fakes::DashboardTest {
protected:
    MailOutcome send(const std::string& from = "ann@example.test") {
        // Starts as Failed and is overwritten by the lambda that dispatch runs.
        MailOutcome outcome = MailOutcome::Failed;
        application->dispatch([&] { outcome = mEmail::SendEmail("Subject line", "Body\r\n", from); });
        return outcome;
    }
    mEmail::frmEmail& contact() { return ui::app().form<mEmail::frmEmail>(); }
};

TEST_F(SendEmail, TitlesTheContactWindowCreatedHiddenAndHandsTheMessageOver) {
    std::string titleOnTheWire;
    os.mail.onSend = [&] { titleOnTheWire = contact().caption(); };
    // The fake transport yields five times; with SendEmail's own three before the send and one
    // after, that makes nine in all.
    os.mail.yields = 5;
    EXPECT_EQ(send(), MailOutcome::Sent);

    EXPECT_EQ(titleOnTheWire, "Sending Email...");
    EXPECT_TRUE(contact().loaded());
    // The window is loaded hidden for the send, and its caption is set back afterwards.
    EXPECT_FALSE(contact().visible());
    EXPECT_EQ(contact().caption(), "Contact Us");
    ASSERT_EQ(os.mail.sent.size(), 1u);
    EXPECT_EQ(os.mail.sent[0].from, "ann@example.test");
    EXPECT_EQ(os.mail.sent[0].to, store::kInbox);
    const std::string& bytes = os.mail.sent[0].bytes;
    EXPECT_EQ(bytes.rfind("Subject: Subject line\r\nFrom: ann@example.test\r\n", 0), 0u);
    EXPECT_NE(bytes.find("Date: Wed, 19 Jul 2017 14:05:00 -0500\r\n"), std::string::npos);
    // The last ten bytes are the blank line that ends the headers, followed by the body as it was
    // passed in.
    EXPECT_EQ(bytes.substr(bytes.size() - 10), "\r\n\r\nBody\r\n");
    // Three yields before the send, the transport's own, and one after.
    EXPECT_EQ(host.doEventsCalls, 3 + 5 + 1);
    EXPECT_TRUE(host.msgBoxes.empty());
    // Even a successful send leaves the flag false.
    EXPECT_EQ(modGlobal::EmailSent, modGlobal::kFalse);  // never set true here
}

struct OutcomeCase {
    MailOutcome outcome;
    bool rejectedMessage;
    bool emailSentAfter;
};

class SendEmailOutcomes : public SendEmail, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SendEmailOutcomes, RejectedSenderClearsEmailSentOtherFailuresAreReturned) {
    const OutcomeCase& c = GetParam();
    os.mail.outcome = c.outcome;
    // Preset to true so that each case shows whether SendEmail clears it; only a rejected sender
    // does.
    modGlobal::EmailSent = modGlobal::kTrue;
    EXPECT_EQ(send(), c.outcome);
    EXPECT_EQ(modGlobal::EmailSent != modGlobal::kFalse, c.emailSentAfter);
    EXPECT_EQ(contact().caption(), "Contact Us");
    // Only a rejected sender is reported to the user, in a plain OK box with the program's title.
    // Every other outcome goes back to the caller with no box.
    if (c.rejectedMessage) {
        ASSERT_EQ(host.msgBoxes.size(), 1u);
        EXPECT_EQ(host.msgBoxes[0].text, "Please enter a valid email address.");
        EXPECT_EQ(host.msgBoxes[0].title, "TAVDashboard");
        EXPECT_EQ(host.msgBoxes[0].buttons, ui::MsgBoxButtons::OK);
        EXPECT_EQ(host.msgBoxes[0].icon, ui::MsgBoxIcon::None);
    } else {
        EXPECT_TRUE(host.msgBoxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SendEmailOutcomes,
                         ::testing::Values(OutcomeCase{MailOutcome::Sent, false, true},
                                           OutcomeCase{MailOutcome::SenderRejected, true, false},
                                           OutcomeCase{MailOutcome::CouldNotConnect, false, true},
                                           OutcomeCase{MailOutcome::LoginRefused, false, true},
                                           OutcomeCase{MailOutcome::RecipientRefused, false, true},
                                           OutcomeCase{MailOutcome::TimedOut, false, true},
                                           OutcomeCase{MailOutcome::SecureConnectionFailed, false, true},
                                           OutcomeCase{MailOutcome::Failed, false, true}));

TEST_F(SendEmail, AnAddressThatCouldBreakAHeaderNeverReachesTheServer) {
    // An address carrying CRLF and a further header is refused before the transport is reached,
    // with the same message as a sender the server rejects.
    EXPECT_EQ(send("ann@example.test\r\nBcc: all@example.test"), MailOutcome::SenderRejected);
    EXPECT_TRUE(os.mail.sent.empty());
    ASSERT_EQ(host.msgBoxes.size(), 1u);
    EXPECT_EQ(host.msgBoxes[0].text, "Please enter a valid email address.");
}

TEST_F(SendEmail, ASecondSendWhileOneIsOnItsWayIsRefused) {
    MailOutcome inner = MailOutcome::Sent;
    // Called from inside the first send while it is still in progress, so it returns
    // AlreadySending and sends nothing of its own.
    os.mail.onSend = [&] { inner = mEmail::SendEmail("again", "x", "bob@example.test"); };
    EXPECT_EQ(send(), MailOutcome::Sent);
    EXPECT_EQ(inner, MailOutcome::AlreadySending);
    EXPECT_EQ(os.mail.sent.size(), 1u);
    // Nothing was tried: the client is not sent to check the connection.
    EXPECT_EQ(mEmail::NotSentMessage(MailOutcome::AlreadySending),
              "Your message was not sent yet: another message is still being sent.\n\nPlease press Send again once it "
              "has gone.");
}

TEST_F(SendEmail, AContactWindowClosedMeanwhileIsNotOpenedAgain) {
    // A window unloaded during the send stays unloaded; SendEmail does not load it again when it
    // sets the caption back.
    os.mail.onSend = [&] { contact().Unload(); };
    EXPECT_EQ(send(), MailOutcome::Sent);
    EXPECT_FALSE(ui::app().isLoaded<mEmail::frmEmail>());
}

TEST(NotSentMessage, NamesTheCauseAndThePhone) {
    for (MailOutcome o : {MailOutcome::CouldNotConnect, MailOutcome::LoginRefused, MailOutcome::RecipientRefused,
                          MailOutcome::TimedOut, MailOutcome::SecureConnectionFailed, MailOutcome::Failed}) {
        const std::string text = mEmail::NotSentMessage(o);
        // Every failure text opens the same way, gives the store's phone number and never claims
        // the mail went; Sent gives no text at all.
        EXPECT_EQ(text.rfind("Your message was not sent: ", 0), 0u) << text;
        EXPECT_NE(text.find(store::kPhone), std::string::npos) << text;
        EXPECT_EQ(text.find("Email sent"), std::string::npos);
    }
    EXPECT_NE(mEmail::NotSentMessage(MailOutcome::CouldNotConnect), mEmail::NotSentMessage(MailOutcome::TimedOut));
    EXPECT_EQ(mEmail::NotSentMessage(MailOutcome::Sent), "");
}

}  // namespace
