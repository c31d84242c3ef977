/*
 * Gets the current user's proxy settings through WinHTTP and reduces them to one Proxy.
 * SystemProxy copies the proxy and bypass texts out of WinHTTP's buffers and frees them.
 * ProxyFromInternetOptions then splits both texts with Entries, picks a single address by protocol
 * key, and joins the remaining bypass hosts.
 */
#include "platform/win32/proxy_win32.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "platform/win32/text_win32.h"

namespace platform {

namespace {

// The entries of a list separated by ';' or blanks.
std::vector<std::string> Entries(const std::string& list) {
    std::vector<std::string> entries;
    std::string entry;
    // The ";" added at the end flushes the last entry without a check after the loop; runs of
    // separators give no empty entries.
    for (char c : list + ";") {
        if (c == ';' || c == ' ' || c == '\t') {
            if (!entry.empty()) entries.push_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    return entries;
}

}  // namespace

Proxy ProxyFromInternetOptions(const std::string& proxy, const std::string& bypass) {
    Proxy p;
    std::string forHttp, forAll;
    for (const std::string& e : Entries(proxy)) {
        const size_t eq = e.find('=');
        // An entry without '=' counts for every protocol; when there are several, the last one
        // wins, as with a repeated key.
        if (eq == std::string::npos) forAll = e;
        else if (e.compare(0, eq, "https") == 0) p.address = e.substr(eq + 1);
        else if (e.compare(0, eq, "http") == 0) forHttp = e.substr(eq + 1);
    }
    if (p.address.empty()) p.address = !forHttp.empty() ? forHttp : forAll;
    // Without an address the bypass list is dropped too.
    if (p.address.empty()) return {};
    for (const std::string& e : Entries(bypass)) {
        if (e == "<local>") continue;
        if (!p.bypass.empty()) p.bypass += ',';
        p.bypass += e;
    }
    return p;
}

Proxy SystemProxy() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return {};
    const std::string proxy = config.lpszProxy ? Narrow(config.lpszProxy) : std::string();
    const std::string bypass = config.lpszProxyBypass ? Narrow(config.lpszProxyBypass) : std::string();
    // Each string is freed only after Narrow has copied it, including the unused auto-config URL.
    for (LPWSTR s : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass}) {
        if (s) GlobalFree(s);
    }
    return ProxyFromInternetOptions(proxy, bypass);
}

}  // namespace platform
