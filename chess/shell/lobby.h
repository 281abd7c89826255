// The lobby of open network games: four scripts on the game's web server, called by HTTP
// GET below the base address "LobbyURL" of the settings. A hosting game announces itself
// and withdraws again, failures of a connection are reported, and the open-games window
// asks for the list. Without a base address no request is made and every reply is empty.
// The lobby calls block their caller (up to LobbyTimeoutMs) and may run on any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace shell {

// The web server's base address ("http://host/path/"), read from the settings at start.
extern std::string LobbyBaseUrl;
// The longest a lobby request may take; a server that never answers gives an empty reply.
extern int LobbyTimeoutMs;
// The largest reply taken; a larger one is refused like a failed request (empty).
constexpr size_t LobbyMaxReply = 256 * 1024;
// The longest announce reply that is shown, in bytes.
constexpr size_t AnnounceReplyLength = 80;

// The request addresses (base and script with every value percent-encoded, a blank as
// "+"); empty without a base address.
std::string ListRequest();
std::string AnnounceRequest(const std::string& Nick);
std::string WithdrawRequest(const std::string& Uid);
std::string ReportRequest(const std::string& Text);
// What is sent: leading and trailing white space removed, every blank a "+".
std::string PrepareUrl(const std::string& Url);

// One row of the list reply.
struct TListedGame {
    std::string Nick;
    std::string IP;
    std::string Created; // the third field without the date in front (its first 11 characters)
};
// Why a listed address cannot be joined or pinged, empty when it can: a dotted IPv4
// address other than 0.0.0.0 and 255.255.255.255 (four decimal parts of 0..255 without
// leading zeros), or a host name (letters, digits, "-" and "." in labels of at most 63, at
// most 253 in all) that the resolver would not read as a number: not digits and dots alone,
// no hex ("0x7f.1"), octal ("017.0.0.1") or fewer parts ("127.1", "2130706433").
std::string AddressRefusal(const std::string& Address);
// Hears each row a list reply refuses (with fewer than three fields, or no valid address).
using TRefusedRow = std::function<void(const std::string& Row, const std::string& Why)>;
// The rows of a list reply: cut at "#" (no "#": no open game), each row at "|"; empty rows
// are skipped, refused ones (see TRefusedRow) told to Refused, further fields ignored.
std::vector<TListedGame> ParseGameList(const std::string& Reply, const TRefusedRow& Refused = {});
// "18:30:00" -> "06:30 PM"; empty when Text is no time of day.
std::string FormatCreatedTime(const std::string& Text);

// Text up to its first line end, other control characters dropped, cut to at most
// AnnounceReplyLength bytes (never inside a UTF-8 character).
std::string ShortReplyLine(const std::string& Text);

// The identifier of this instance's open game, from the last announce (empty: none).
std::string OpenGameUID();
void ClearOpenGameUID();

// Announces this instance's game under Nick. Reply gets the text before the first "|" as
// one short line (ShortReplyLine) and OpenGameUID the part after it; a reply without "|"
// clears both.
void AnnounceOpenGame(const std::string& Nick, std::string& Reply);
// Withdraws the announced game; nothing is sent without an identifier.
void WithdrawOpenGame();
// Reports Text to the lobby's error script, every "'" sent as a blank.
void ReportError(const std::string& Text);

} // namespace shell
