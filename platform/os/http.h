// HTTP GET through libcurl, for the lobby of open network games. Safe to call from
// several threads at once; never throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

struct HttpResponse {
    bool received = false; // a reply came, whatever its status
    long status = 0;       // the HTTP status of the last reply, after redirects
    std::string body;
    std::string error; // why no reply came (no connection, time-out, bad address)
};

constexpr int DefaultHttpTimeoutMs = 30000;

// A reply body larger than this is refused, so that a wrong address cannot fill memory.
constexpr size_t MaxHttpBody = 16 * 1024 * 1024;

// Fetches `url` (http or https only), following up to 10 redirects, giving up after
// `timeoutMs` for the whole request (0: no limit). `headers` are extra request lines ("Name: value").
// A body of more than `maxBody` bytes is refused: no reply, with the reason.
HttpResponse HttpGet(const std::string& url, int timeoutMs = DefaultHttpTimeoutMs,
                     const std::vector<std::string>& headers = {}, size_t maxBody = MaxHttpBody);

// Percent-encodes every byte of `value` except the unreserved A-Z a-z 0-9 - . _ ~, for
// query values ("a b&c" -> "a%20b%26c").
std::string UrlEncode(std::string_view value);

} // namespace os
