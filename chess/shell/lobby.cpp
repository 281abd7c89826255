/*
 * Builds the lobby's request addresses, sends them through RunLobbyRequest and takes the replies
 * apart. Without a base address the builders return an empty string, which RunLobbyRequest answers
 * with an empty reply, so callers need no check of their own. An announce stores the identifier
 * from its reply, and a withdraw sends that identifier back, so the announce must have finished
 * first. Rows of a list reply reach the caller only if their address passes AddressRefusal.
 */
#include "lobby.h"

#include "lobby_threads.h"

#include "os/date_time.h"
#include "os/http.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace shell {

std::string LobbyBaseUrl;
int LobbyTimeoutMs = 10000;

namespace {

constexpr const char* GameParameters = "&lang=e&game=Brastel&version=4.31";
// The date and the blank before the time of the creation field.
constexpr size_t CreatedDateLength = 11;
constexpr size_t MaxHostNameLength = 253;
constexpr size_t MaxLabelLength = 63;

// Guards openGameUid, because announce, withdraw and the readers may run on different threads.
std::mutex uidLock;
std::string openGameUid;

// A query value: percent-encoded, a blank as "+".
std::string Value(const std::string& Text) {
    // A percent sign in Text is itself encoded, so "%20" in the result can only stand for a blank:
    // a literal "%20" arrives here as "%2520" and stays as it is.
    std::string encoded = os::UrlEncode(Text);
    std::string result;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded.compare(i, 3, "%20") == 0) {
            result += '+';
            i += 2;
        } else {
            result += encoded[i];
        }
    }
    return result;
}

std::string Request(const std::string& Script) {
    if (LobbyBaseUrl.empty())
        return {};
    // back() needs a non-empty string, which the check above ensures. A base that already ends in
    // "/" gets no second one.
    return LobbyBaseUrl + (LobbyBaseUrl.back() == '/' ? "" : "/") + Script;
}

std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = Text.find(Separator, start);
        // For the last part end is npos; the count is then far too large and substr cuts it to the
        // rest. Empty parts are kept: "a||b" gives three parts, and an empty Text gives one empty
        // part.
        parts.push_back(Text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::string ListRequest() {
    return Request("queryusr.php?game=Brastel");
}

std::string AnnounceRequest(const std::string& Nick) {
    return Request("addusr.php?nick=" + Value(Nick) + GameParameters);
}

std::string WithdrawRequest(const std::string& Uid) {
    return Request("delusr.php?UID=" + Value(Uid));
}

std::string ReportRequest(const std::string& Text) {
    return Request("logerr.php?error=" + Value(Text) + GameParameters);
}

std::string PrepareUrl(const std::string& Url) {
    const auto blank = [](unsigned char c) { return c <= ' '; };
    auto first = std::find_if_not(Url.begin(), Url.end(), blank);
    // In a text of blanks alone, first stands at the end and last at the beginning, so the test
    // below yields an empty string instead of a reversed range.
    auto last = std::find_if_not(Url.rbegin(), Url.rend(), blank).base();
    std::string prepared = first < last ? std::string(first, last) : std::string();
    std::replace(prepared.begin(), prepared.end(), ' ', '+');
    return prepared;
}

std::string AddressRefusal(const std::string& Address) {
    if (Address.empty())
        return "no address";
    in_addr dotted{};
    // inet_pton takes only four decimal parts. Its result is in network order, hence the htonl on
    // the constants compared with it.
    if (::inet_pton(AF_INET, Address.c_str(), &dotted) == 1) {
        if (dotted.s_addr == htonl(INADDR_ANY) || dotted.s_addr == htonl(INADDR_BROADCAST))
            return "no host's address";
        return "";
    }
    // The resolver reads digits and dots, and whatever its number reader takes ("1.2.3" is
    // 1.2.0.3, "0x7f.1" and "017.0.0.1" are 127.0.0.1 in hex and octal, "2130706433" too), as
    // an address of its own reading, never as a name: only the four parts of 0..255 pass.
    in_addr numeric{};
    const bool digitsAndDots = std::all_of(Address.begin(), Address.end(), [](char c) {
        return c == '.' || std::isdigit(static_cast<unsigned char>(c));
    });
    if (digitsAndDots || ::inet_aton(Address.c_str(), &numeric) != 0)
        return "not a valid IPv4 address";
    if (Address.size() > MaxHostNameLength)
        return "too long for a host name";
    // Split keeps empty parts, so "a..b" and a name with a dot at its end are refused for their
    // empty label.
    for (const std::string& label : Split(Address, '.')) {
        const bool wellFormed = !label.empty() && label.size() <= MaxLabelLength && label.front() != '-' &&
                                label.back() != '-' && std::all_of(label.begin(), label.end(), [](char c) {
                                    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                                });
        if (!wellFormed)
            return "neither an IPv4 address nor a host name";
    }
    return "";
}

std::vector<TListedGame> ParseGameList(const std::string& Reply, const TRefusedRow& Refused) {
    std::vector<TListedGame> games;
    // Split would return a text without "#" as one whole row, so such a reply ends here and no
    // refusal is reported.
    if (Reply.find('#') == std::string::npos)
        return games;
    const auto refuse = [&Refused](const std::string& Row, const std::string& Why) {
        if (Refused)
            Refused(Row, Why);
    };
    for (const std::string& row : Split(Reply, '#')) {
        if (row.empty())
            continue;
        const std::vector<std::string> fields = Split(row, '|');
        if (fields.size() < 3) {
            refuse(row, "fewer than three fields");
            continue;
        }
        if (const std::string why = AddressRefusal(fields[1]); !why.empty()) {
            refuse(row, why);
            continue;
        }
        const std::string& created = fields[2];
        // The length test also keeps substr from throwing on a field shorter than the date. A
        // field of 19 characters keeps its last 8, one of 11 or fewer gives an empty time.
        games.push_back({fields[0], fields[1],
                         created.size() > CreatedDateLength ? created.substr(CreatedDateLength) : ""});
    }
    return games;
}

std::string FormatCreatedTime(const std::string& Text) {
    const std::optional<os::TDateTime> time = os::ParseTime(Text);
    return time ? os::FormatDateTime("hh:nn AM/PM", *time) : std::string();
}

std::string ShortReplyLine(const std::string& Text) {
    std::string line;
    for (const char c : Text) {
        // The limit is tested before a byte is added, so the line never exceeds
        // AnnounceReplyLength. Dropped control characters do not count towards it.
        if (c == '\r' || c == '\n' || line.size() == AnnounceReplyLength)
            break;
        if (static_cast<unsigned char>(c) >= ' ' && c != 0x7F)
            line += c;
    }
    // A character cut in two at the end goes.
    size_t lead = line.size();
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx), so that lead ends just behind
    // the first byte of the last character.
    while (lead > 0 && (static_cast<unsigned char>(line[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(line[lead - 1]);
        const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        // Compares the bytes present with the length the first byte promises. If the cut leaves
        // only 0xC3 of a two-byte character, 1 is less than 2 and that byte is removed.
        if (line.size() - (lead - 1) < length)
            line.resize(lead - 1);
    }
    return line;
}

std::string OpenGameUID() {
    std::lock_guard guard(uidLock);
    return openGameUid;
}

void ClearOpenGameUID() {
    std::lock_guard guard(uidLock);
    openGameUid.clear();
}

void AnnounceOpenGame(const std::string& Nick, std::string& Reply) {
    // The request runs before the lock is taken; otherwise OpenGameUID would block for as long as
    // the server takes to answer.
    const std::vector<std::string> parts = Split(RunLobbyRequest(AnnounceRequest(Nick)), '|');
    std::lock_guard guard(uidLock);
    // A failed request gives an empty reply and so a single part: the identifier of an earlier
    // announce is dropped too.
    if (parts.size() < 2) {
        Reply.clear();
        openGameUid.clear();
    } else {
        Reply = ShortReplyLine(parts[0]);
        openGameUid = parts[1];
    }
}

void WithdrawOpenGame() {
    // Works on a copy, so the lock is free during the request. The stored identifier stays until
    // ClearOpenGameUID or the next announce.
    const std::string uid = OpenGameUID();
    if (!uid.empty())
        RunLobbyRequest(WithdrawRequest(uid));
}

void ReportError(const std::string& Text) {
    std::string text = Text;
    std::replace(text.begin(), text.end(), '\'', ' ');
    RunLobbyRequest(ReportRequest(text));
}

} // namespace shell
