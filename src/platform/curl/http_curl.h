// HTTP GETs through libcurl on its multi interface, driven from the calling thread: it sleeps
// in libcurl's poll between network events and lets the caller's yield run window events.
// HTTPS addresses are verified against the system's certificates.
#pragma once
#include <string>

#include "platform/http.h"

namespace platform {

// A proxy the system names: libcurl's form of its address ("host:port"), and the hosts reached
// without it (comma-separated). Empty: libcurl's own rules (the http_proxy variables) apply.
struct Proxy {
    std::string address;
    std::string bypass;
};

class HttpCurl : public HttpClient {
public:
    explicit HttpCurl(Proxy proxy = {}) : proxy_(std::move(proxy)) {}
    HttpResponse get(const std::string& url, const HttpLimits& limits, const std::function<void()>& yield,
                     const std::function<bool()>& cancelled) override;

private:
    Proxy proxy_;
};

}  // namespace platform
