/*
 * Keeps the program's forms by name and is the Application that app() returns once setApp has set
 * it. Event handlers run through dispatch, which counts how deeply handlers are nested so that a
 * form discarded during a handler is kept in discarded_ until the outermost dispatch returns.
 */
#include "ui/application.h"

#include <cstdio>
#include <exception>

#include "ui/host.h"

namespace ui {

namespace {
Application* g_app = nullptr;
}

Application& app() { return *g_app; }
void setApp(Application* a) { g_app = a; }

Application::Application(Host& host) : host_(host) {}

Application::~Application() {
    // Forms reach the Host through app() while they are destroyed.
    forms_.clear();
    discarded_.clear();
    // Only the registered Application clears the pointer, so destroying another one leaves app()
    // as it was.
    if (g_app == this) g_app = nullptr;
}

Form* Application::find(const std::string& name) const {
    auto it = forms_.find(name);
    return it == forms_.end() ? nullptr : it->second.get();
}

std::vector<Form*> Application::forms() const {
    std::vector<Form*> all;
    for (const auto& [name, f] : forms_) all.push_back(f.get());
    return all;
}

void Application::discard(Form& f) {
    auto it = forms_.find(f.name());
    if (it == forms_.end() || it->second.get() != &f) return;
    discarded_.push_back(std::move(it->second));
    forms_.erase(it);
    // Inside a handler the form may still be in use, so it is freed only when no handler is
    // running.
    if (depth_ == 0) discarded_.clear();
}

void Application::dispatch(const std::function<void()>& handler) {
    ++depth_;
    try {
        handler();
    } catch (const ProcessEnd&) {
        // ProcessEnd still unwinds the depth and frees discarded forms before it goes on; any
        // other error is reported and stops here.
        if (--depth_ == 0) discarded_.clear();
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "TAVDashboard: unhandled error in an event handler: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "TAVDashboard: unhandled error in an event handler\n");
    }
    if (--depth_ == 0) discarded_.clear();
}

}  // namespace ui
