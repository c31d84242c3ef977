/*
 * Carries out the fake host. Window calls go to both log and journal, caption and label changes to
 * journal alone, and user actions run their handlers through the application's dispatch. Focus is
 * kept per form: it is seeded with the first focus on the first show, cleared on destroy and moved
 * by key presses as the window model decides. Message boxes take their scripted answers in order.
 */
#include "support/fake_host.h"

#include "ui/application.h"
#include "ui/tray_codes.h"
#include "ui/form.h"

namespace fakes {

void FakeHost::note(const std::string& entry) {
    log.push_back(entry);
    journal.push_back(entry);
}

void FakeHost::realize(ui::Form& f) { note("realize " + f.name()); }
void FakeHost::destroy(ui::Form& f) {
    focus_.erase(&f);
    note("destroy " + f.name());
}
void FakeHost::show(ui::Form& f) {
    if (!focus_.count(&f)) focus_[&f] = ui::FirstFocus(f);
    note("show " + f.name());
}
void FakeHost::hide(ui::Form& f) { note("hide " + f.name()); }
void FakeHost::formChanged(ui::Form& f) {
    const std::string entry = f.name() + ": " + f.caption();
    // A caption set twice in a row is recorded once: setting "frmX: A" and then "frmX: A" again
    // adds a single entry.
    if (captions.empty() || captions.back() != entry) {
        captions.push_back(entry);
        journal.push_back("caption " + entry);
    }
}
void FakeHost::controlChanged(ui::Control& c) {
    if (c.kind() == ui::ControlKind::Label) {
        journal.push_back("label " + c.form().name() + "." + c.name() + ": " +
                          static_cast<ui::CaptionedControl&>(c).caption());
    }
}
void FakeHost::refresh(ui::Form& f) { note("refresh " + f.name()); }

ui::MsgBoxResult FakeHost::msgBox(const std::string& text, ui::MsgBoxButtons buttons, ui::MsgBoxIcon icon,
                                  const std::string& title) {
    msgBoxes.push_back({text, buttons, icon, title});
    journal.push_back("msgbox " + text);
    if (onMsgBox) onMsgBox();
    // With no answers scripted, every box is answered OK.
    if (msgBoxAnswers.empty()) return ui::MsgBoxResult::OK;
    ui::MsgBoxResult r = msgBoxAnswers.front();
    msgBoxAnswers.pop_front();
    return r;
}

void FakeHost::doEvents() {
    ++doEventsCalls;
    // An action queued by a running action also runs in this same call, because the loop checks
    // the queue again each time until it is empty.
    while (!pendingEvents.empty()) {
        auto fn = std::move(pendingEvents.front());
        pendingEvents.pop_front();
        ui::app().dispatch(fn);
    }
}

bool FakeHost::trayIcon(ui::TrayRequest request, const ui::TrayIcon& record) {
    trayCalls.push_back({request, record});
    return true;
}

void FakeHost::popupMenu(ui::Menu& menu, ui::Form& owner) {
    note("popup " + menu.name() + " by " + owner.name());
    if (onPopup) onPopup(menu);
}

void FakeHost::setForeground(ui::Form& f) { note("foreground " + f.name()); }

void FakeHost::endProcess(int code) {
    note("end " + std::to_string(code));
    // The throw carries the code out through dispatch to the test's caller.
    throw ProcessEnded{code};
}

void FakeHost::click(ui::Control& c) {
    ui::app().dispatch([&c] { if (c.Click) c.Click(); });
}

void FakeHost::pressKey(ui::Form& f, ui::Key key) {
    ui::Perform(ui::OnKey(f, focused(f), key), [this](ui::Control& c) { focus(c); });
}

ui::Control* FakeHost::focused(const ui::Form& f) const {
    auto it = focus_.find(&f);
    return it == focus_.end() ? nullptr : it->second;
}

void FakeHost::tick(ui::Timer& t, int times) {
    for (int i = 0; i < times; ++i) t.fire();
}

void FakeHost::trayCallback(int messageCode) {
    ui::Form* owner = nullptr;
    // The owner of the last recorded tray call is used; with no calls, nothing happens.
    for (const TrayCall& call : trayCalls) owner = call.record.owner;
    if (!owner) return;
    const float x = ui::TrayCallbackX(messageCode, tpp);
    ui::app().dispatch([owner, x] { owner->Form_MouseMove(0, 0, x, 0); });
}

}  // namespace fakes
