/*
 * Builds the Contact Us window and sends its request. The constructor lays out the fields, labels
 * filled from the store's details and a link label, then sets the tab order and wires Send and the
 * link to their handlers. Send checks the three contact fields, builds the body from the typed
 * text plus the dashboard's system readouts through RequestLines and BodyOf, and hands it to
 * SendEmail. The shared modGlobal::EmailSent flag is set before sending and may be cleared by
 * SendEmail; together with the outcome, it decides whether the window closes.
 */
#include "mail/frm_email.h"

#include "app/frm_systray.h"
#include "app/global_state.h"
#include "mail/launcher.h"
#include "mail/mail_message.h"
#include "mail/send_email.h"
#include "store_config.h"
#include "ui/msgbox.h"

namespace mEmail {

using ui::Rect;

namespace {
const ui::Color kLinkColor{40, 50, 168};
}

frmEmail::frmEmail()
    : ui::Form(kName),
      txtName(*this, "txtName", Rect{4605, 1050, 3015, 330}, "", false),
      txtPhone(*this, "txtPhone", Rect{4605, 1560, 3015, 330}, "", false),
      txtEmail(*this, "txtEmail", Rect{4605, 2040, 3015, 330}, "", false),
      txtMsg(*this, "txtMsg", Rect{3960, 2940, 5715, 1935}, "", true),
      cmdSend(*this, "cmdSend", Rect{6270, 5040, 1185, 405}, "Send"),
      Label1(*this, "Label1", Rect{3960, 1140, 510, 225}, "Name:"),
      Label2(*this, "Label2", Rect{3915, 1620, 555, 225}, "Phone:"),
      Label12(*this, "Label12", Rect{3960, 2100, 510, 225}, "Email:"),
      Label11(*this, "Label11", Rect{3960, 2670, 2235, 225}, "Please describe your issue:"),
      Label5(*this, "Label5", Rect{3690, 150, 6030, 495}, "Email"),
      Label3(*this, "Label3", Rect{270, 150, 2910, 495}, "Phone / Online"),
      Label7(*this, "Label7", Rect{600, 1920, 1830, 345}, store::kPhone),
      Label6(*this, "Label6", Rect{690, 3120, 1815, 225}, store::kLegalName),
      Label8(*this, "Label8", Rect{690, 3420, 1485, 225}, store::kStreet),
      Label9(*this, "Label9", Rect{690, 3720, 1515, 225}, store::kTownLine),
      lblWWW(*this, "lblWWW", Rect{270, 4170, 2640, 285}, store::kWebHost),
      Line1(*this, "Line1", 3450, 720, 3450, 5010) {
    setCaption("Contact Us");
    clientWidth = 9975;
    clientHeight = 5580;
    font = ui::Font{"Calibri", 9.75f, false};
    icon = "tav.png";
    picture = "contact.png";
    stretchPicture = false;

    // Tab order follows this list: name 0, phone 1, email 2, message 3, Send 4; the labels are not
    // given one here.
    int tab = 0;
    for (ui::Control* c : std::initializer_list<ui::Control*>{&txtName, &txtPhone, &txtEmail, &txtMsg, &cmdSend}) {
        c->tabIndex = tab++;
    }
    for (ui::Label* l : {&Label1, &Label2, &Label12}) l->alignment = ui::Alignment::Right;
    for (ui::Label* l : {&Label5, &Label3}) {
        l->alignment = ui::Alignment::Center;
        l->font.size = 20.25f;
    }
    Label7.font = ui::Font{"Calibri", 14.25f, true};
    lblWWW.font = ui::Font{"Calibri", 12, false, true};
    lblWWW.foreColor = kLinkColor;
    lblWWW.mousePointer = ui::MousePointer::Hand;

    cmdSend.Click = [this] { cmdSend_Click(); };
    lblWWW.Click = [this] { lblWWW_Click(); };
}

// A plain address always holds an @ and a dot, the form's first test.
bool LooksLikeEmail(const std::string& address) { return IsPlainAddress(address); }

// Body lines: name, phone, the message, then the dashboard's OS, CPU, memory, drive, CPU average
// and uptime readouts, with a blank line after each; the drive readout is read with text() while
// the others use caption().
std::vector<std::string> RequestLines(const std::string& name, const std::string& phone, const std::string& text) {
    app::frmSysTray& dash = app::Dashboard();
    return {name, phone, "", text, "", dash.lblOS.caption(), "", dash.lblCPU.caption(), "", dash.lblMemory.caption(), "",
            dash.lblHDD.text(), "", dash.lblCPUAvg.caption(), "", dash.lblSysUptime.caption(), ""};
}

// Every line, the last one included, ends with CR LF, so {"a", "b"} gives "a\r\nb\r\n".
std::string BodyOf(const std::vector<std::string>& lines) {
    std::string body;
    for (const std::string& line : lines) body += line + "\r\n";
    return body;
}

void frmEmail::cmdSend_Click() {
    // Only name, phone and email are required; an empty message still passes.
    const bool complete = !txtName.text().empty() && !txtPhone.text().empty() && !txtEmail.text().empty();
    // A complete form with a bad address gets this box and then the general one below, two boxes
    // in a row.
    if (complete && !LooksLikeEmail(txtEmail.text())) ui::MsgBox("Invalid Email!");
    if (!complete || !LooksLikeEmail(txtEmail.text())) {
        ui::MsgBox("Please make sure to complete form before pressing Send.");
        return;
    }

    // Send stays disabled while SendEmail runs events, so a second click cannot start another send
    // from this window.
    cmdSend.setEnabled(false);
    // Set before sending; SendEmail sets it to kFalse when the sender address is refused, and the
    // test below reads it.
    modGlobal::EmailSent = modGlobal::kTrue;
    std::vector<std::string> lines = RequestLines(txtName.text(), txtPhone.text(), txtMsg.text());
    lines.push_back("PLEASE CONTACT CUSTOMER VIA EMAIL OR PHONE");
    const std::string body = BodyOf(lines);
    const platform::MailOutcome outcome = SendEmail("Tech request from TAV Dashboard", body, txtEmail.text());

    // Send comes back only after the outcome's box, as in the appointment window.
    const bool accepted = outcome == platform::MailOutcome::Sent || outcome == platform::MailOutcome::SenderRejected;
    // SenderRejected counts as accepted so that no not-sent box follows the one SendEmail already
    // showed; because SendEmail then cleared EmailSent, sent is false and the window stays open
    // for a corrected address.
    const bool sent = accepted && modGlobal::EmailSent != modGlobal::kFalse;
    if (!accepted) {
        // Not sent: the window stays open with everything typed, so the client can try again.
        ui::MsgBox(NotSentMessage(outcome));
    } else if (sent) {
        ui::MsgBox(SentMessage());
    }
    cmdSend.setEnabled(true);
    // The window unloads only after the outcome's box is closed and Send is enabled again.
    if (sent) Unload();
    // Left at kTrue for the next press, whatever SendEmail set.
    modGlobal::EmailSent = modGlobal::kTrue;
}

void frmEmail::lblWWW_Click() { mShellExecute::OpenWebPage(store::kHomePageUrl); }

}  // namespace mEmail
