/*
 * Runs one HTTP GET per call through libcurl's multi interface, so the caller's yield runs between
 * short polls and its cancelled check can stop the transfer. A Transfer on the stack of get is
 * shared by the body and header callbacks. They enforce the caller's size limits by returning 0,
 * which aborts the transfer, and they record why. OutcomeOf then maps libcurl's result and those
 * flags to an HttpResponse outcome. Both handles are made and released within the call.
 */
#include "platform/curl/http_curl.h"

#include <curl/curl.h>

#include "platform/trim.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// The longest wait in curl_multi_poll, so yield and cancelled run at least this often while the
// transfer is pending.
const int kPollMs = 50;

// Holds references to the caller's limits and to the response being filled; it lives on the stack
// of get for the whole transfer.
struct Transfer {
    const HttpLimits& limits;
    HttpResponse& response;
    bool cut = false;       // the body reached the limit and the rest was not read
    bool tooLarge = false;  // refused for its size
    size_t headerBytes = 0;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The subtraction cannot wrap: a body already at the limit leaves 0. With a limit of 1000, 900
    // bytes held and a 300-byte chunk, room is 100.
    const size_t room = t->limits.maxBodyBytes - std::min(t->limits.maxBodyBytes, t->response.body.size());
    if (n > room) {
        if (t->limits.cutAtLimit) {
            // Cut mode keeps exactly the bytes that fit, so in that example the body ends at 1000.
            t->response.body.append(data, room);
            t->cut = true;
        } else {
            t->tooLarge = true;
        }
        // Returning less than n makes libcurl end the transfer with a write error, which OutcomeOf
        // replaces because it checks the flags first.
        return 0;  // stops the transfer
    }
    t->response.body.append(data, n);
    return n;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Our own bound, not only the library's: the headers' bytes are counted as they come.
    t->headerBytes += size * count;
    if (t->headerBytes > t->limits.maxHeaderBytes) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    const std::string line(data, size * count);
    const size_t colon = line.find(':');
    if (line.rfind("HTTP/", 0) == 0) t->response.contentLength.reset();  // a new response (after a redirect)
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // Content-Length is kept as trimmed text, "Content-Length: 123" gives "123", and it is not
        // parsed here.
        if (name == "content-length") t->response.contentLength = Trim(line.substr(colon + 1), kWhitespace);
    }
    return size * count;
}

HttpResponse::Outcome OutcomeOf(CURLcode code, const Transfer& t) {
    // The flags come first because the callbacks' aborts would otherwise fall to Failed; a cut
    // body still counts as answered.
    if (t.tooLarge) return HttpResponse::Outcome::TooLarge;
    if (t.cut) return HttpResponse::Outcome::Answered;
    switch (code) {
        case CURLE_OK: return HttpResponse::Outcome::Answered;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpResponse::Outcome::CouldNotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            // A timeout with no status and no body is TimedOut; once anything has arrived, it is
            // Incomplete.
            return t.response.status == 0 && t.response.body.empty() ? HttpResponse::Outcome::TimedOut
                                                                    : HttpResponse::Outcome::Incomplete;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return HttpResponse::Outcome::Incomplete;
        // Raised by the MAXFILESIZE_LARGE bound set below when the body is not cut.
        case CURLE_FILESIZE_EXCEEDED: return HttpResponse::Outcome::TooLarge;
        default: return HttpResponse::Outcome::Failed;
    }
}

}  // namespace

HttpResponse HttpCurl::get(const std::string& url, const HttpLimits& limits, const std::function<void()>& yield,
                           const std::function<bool()>& cancelled) {
    HttpResponse response;
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return response;
    }
    Transfer transfer{limits, response};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only http and https addresses are fetched.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    // A redirect never leaves https for http: an address given as https stays encrypted.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, url.rfind("https:", 0) == 0 ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Revocation checks that cannot be completed do not fail the connection.
    curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
    if (!proxy_.address.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy_.address.c_str());
        curl_easy_setopt(easy, CURLOPT_NOPROXY, proxy_.bypass.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    // A total timeout of 0 or less sets no overall limit; the connect and stall bounds still
    // apply.
    if (limits.totalTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // A transfer that stalls: less than one byte a second for the stall bound.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // With a stall bound of 30, a transfer averaging under one byte a second for 30 seconds ends
    // as a timeout.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.stallTimeoutSeconds);
    // In cut mode no size bound is given to libcurl, so an oversized body is still read up to the
    // limit.
    if (!limits.cutAtLimit) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);

    curl_multi_add_handle(multi, easy);
    int running = 1;
    bool stopped = false;
    while (running > 0) {
        // The loop ends when the transfer finishes or the multi handle reports an error.
        if (curl_multi_perform(multi, &running) != CURLM_OK || running == 0) break;
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        if (yield) yield();
        if (cancelled && cancelled()) {
            stopped = true;
            break;
        }
    }
    // Stays a receive error, and so Incomplete, when no done message is found, as after cancelling
    // or a multi error.
    CURLcode result = CURLE_RECV_ERROR;
    int pending = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &pending)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    }
    long status = 0;
    // The code of the last response received, or 0 if none came.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    // Cancelling overrides whatever libcurl reported.
    response.outcome = stopped ? HttpResponse::Outcome::Cancelled : OutcomeOf(result, transfer);

    // The easy handle is removed from the multi handle before either is cleaned up.
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    return response;
}

}  // namespace platform
