// The proxy of the user's Internet Options (Windows' own proxy setting), for libcurl.
#pragma once
#include <string>

#include "platform/curl/http_curl.h"

namespace platform {

// The user's fixed proxy, as Internet Options keep it; empty without one. A proxy script (PAC)
// or automatic detection is not followed.
Proxy SystemProxy();

// Internet Options' proxy text ("host:port", or per protocol "http=host:port;https=host:port")
// and bypass list ("*.store.test;<local>") as libcurl takes them: the proxy for https (the
// update's addresses), else for http, else the one for all; the bypass hosts comma-separated,
// "<local>" (names without a dot) left out, since libcurl has no such entry.
Proxy ProxyFromInternetOptions(const std::string& proxy, const std::string& bypass);

}  // namespace platform
