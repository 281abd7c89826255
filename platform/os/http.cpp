/*
 * Fetches a URL with libcurl in one blocking call and percent-encodes text for use in URLs.
 * HttpGet sets up a fresh handle for each request, and curl passes the reply piece by piece to a
 * callback that fills the response body up to a limit. Failures come back as text in the response,
 * not as exceptions.
 */
#include "http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "broken_pipe.h"

namespace os {
namespace {

// The global set-up must come before the first handle; threads arriving together wait until one
// has done it.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct BodyTarget {
    std::string* body;
    size_t limit;
};

// Any result other than the byte count offered ends the transfer. With a limit of 100 and 90 bytes
// held, a piece of 10 is taken and one of 11 stops it.
size_t AppendBody(char* data, size_t size, size_t count, void* target) {
    auto* into = static_cast<BodyTarget*>(target);
    size_t bytes = size * count;
    if (into->body->size() + bytes > into->limit)
        return 0; // makes curl stop with a write error
    into->body->append(data, bytes);
    return bytes;
}

} // namespace

HttpResponse HttpGet(const std::string& url, int timeoutMs, const std::vector<std::string>& headers,
                     size_t maxBody) {
    InitialiseCurlOnce();
    IgnoreBrokenPipeSignal(); // the TLS library may write to a socket the server closed
    HttpResponse response;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = "Cannot start an HTTP request";
        return response;
    }
    // curl keeps a pointer to this list and does not copy it, so it must live until the transfer
    // ends.
    std::unique_ptr<curl_slist, CurlDeleter> headerList;
    for (const std::string& header : headers)
        headerList.reset(curl_slist_append(headerList.release(), header.c_str()));

    // Starts empty so that a message written by curl can be told from none.
    char errorText[CURL_ERROR_SIZE] = "";
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    // To curl, 0 means no time limit.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // worker threads: no alarm signals
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendBody);
    BodyTarget target{&response.body, maxBody};
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        // A partial body is dropped, so a failed request never looks like a short reply.
        response.body.clear();
        response.error = *errorText ? errorText : curl_easy_strerror(result);
        if (result == CURLE_WRITE_ERROR)
            response.error = "The reply is larger than " + std::to_string(maxBody) + " bytes";
        return response;
    }
    // Set for any HTTP status, 404 included; callers must look at the status too.
    response.received = true;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

std::string UrlEncode(std::string_view value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so bytes above 127 give valid table indexes: a blank (0x20) becomes "%20", and
    // byte 0xE9 becomes "%E9".
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

} // namespace os
