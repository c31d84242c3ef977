/*
 * Sets up the dashboard tests: a fresh Application over the fake host is made current, with global
 * state reset both before and after. The journals of os.files and os.sessionStart feed the host's
 * single journal. startUp returns false when loading the dashboard ended the process.
 */
#include "support/dashboard_fixture.h"

#include "app/global_state.h"

namespace fakes {

DashboardTest::DashboardTest() : application(std::make_unique<ui::Application>(host)) {
    ui::setApp(application.get());
    modGlobal::Reset();
    os.files.journal = &host.journal;
    os.sessionStart.journal = &host.journal;
}

DashboardTest::~DashboardTest() {
    // The application goes first, so its forms are torn down before the globals are reset.
    application.reset();
    modGlobal::Reset();
}

bool DashboardTest::startUp() {
    try {
        app::Dashboard().Load();
        return true;
    } catch (const ProcessEnded&) {
        return false;
    }
}

}  // namespace fakes
