// The Windows program: the Win32 host and the Win32 platform services, then the dashboard.
#include <windows.h>

#include "app/frm_systray.h"
#include "platform/curl/mail_curl.h"
#include "platform/curl/http_curl.h"
#include "platform/services.h"
#include "platform/win32/clock_win32.h"
#include "platform/win32/crypto_win32.h"
#include "platform/win32/proxy_win32.h"
#include "platform/win32/drives_win32.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/instance_windows_win32.h"
#include "platform/win32/launcher_win32.h"
#include "platform/win32/management_wmi_win32.h"
#include "platform/win32/processes_win32.h"
#include "platform/win32/session_start_win32.h"
#include "platform/win32/system_times_win32.h"
#include "platform/win32/uptime_win32.h"
#include "store_config.h"
#include "ui/application.h"
#include "ui/win32/win32_host.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The application is registered with setApp before any service is made, so later calls to
    // ui::app() find it.
    ui::win32::Win32Host host(instance);
    ui::Application application(host);
    ui::setApp(&application);

    // Every service is a local of WinMain and lives until host.run() returns; platform::services()
    // keeps only pointers to them.
    platform::ClockWin32 clock;
    platform::FilesWin32 files;
    platform::ProcessesWin32 processes;
    // Declared after processes, which it is given.
    platform::SessionStartWin32 sessionStart(processes);
    platform::InstanceWindowsWin32 instanceWindows(application.title);
    platform::SystemTimesWin32 systemTimes;
    platform::UptimeCounterWin32 uptime;
    platform::LauncherWin32 launcher;
    platform::MailCurl mail(store::MailServer());
    // The user's proxy from Internet Options, as the system's own HTTP client would use it.
    platform::HttpCurl http(platform::SystemProxy());
    platform::CryptoWin32 crypto;
    platform::ManagementWmi management;
    platform::DrivesWin32 drives;
    // The host is given the window that instanceWindows keeps for the application.
    host.setApplicationWindow(instanceWindows.applicationWindow());

    platform::Services& services = platform::services();
    services.clock = &clock;
    services.files = &files;
    services.processes = &processes;
    services.sessionStart = &sessionStart;
    services.instance = &instanceWindows;
    services.systemTimes = &systemTimes;
    services.uptime = &uptime;
    services.launcher = &launcher;
    services.mail = &mail;
    services.http = &http;
    services.crypto = &crypto;
    services.management = &management;
    services.drives = &drives;

    // Registered only after every service pointer is set, so loading the dashboard finds them all
    // filled in.
    application.dispatch([&application] { application.form<app::frmSysTray>().Load(); });
    // The host's loop runs until the program ends, and its result becomes the exit code.
    return host.run();
}
