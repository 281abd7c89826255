/*
 * Turns a saved game into one packed byte string and back. Encoding appends the fields in a fixed
 * order with PutShortString and Put; decoding walks the same order with TReader, whose position
 * alone tells which field comes next. A field added, moved or resized on one side must therefore
 * change on the other too, and in SavedGameFixedSize. Decoding proves the total size first, then
 * checks the values, and hands out a game only when they pass. Castling is respelt on decoding
 * only; encoding writes the PGN text as it is given.
 */
#include "saved_game_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>

namespace shell {

namespace {

// Clocks of more than this many days are no thinking time a game can have used.
constexpr double MaxClockDays = 1000.0;
// Both limits are inclusive: 100000 is accepted, 100001 refused.
constexpr int32_t MaxMoveIndex = 100000;
constexpr int32_t MaxCounter = 100000;

// Writes a length byte, the text and zeros, exactly Field bytes in all. Field must lie between 1
// and 256 so that the length fits its byte. With Field 41, a name of 50 characters is cut to 40,
// and one of 5 is followed by 35 zeros.
void PutShortString(std::string& Out, std::string_view Text, size_t Field) {
    const size_t length = std::min(Text.size(), Field - 1);
    Out.push_back(static_cast<char>(length));
    Out.append(Text.substr(0, length));
    Out.append(Field - 1 - length, '\0');
}

// The calls name T explicitly because it fixes the width in the file, whatever type the argument
// has.
template <typename T> void Put(std::string& Out, T Value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &Value, sizeof(T));
    // Little-endian whatever the machine.
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    Out.append(bytes, sizeof(T));
}

// Reads the fields in order; every read stays inside the bytes (the size is checked first).
class TReader {
public:
    explicit TReader(std::string_view Bytes) : bytes_(Bytes) {}
    template <typename T> T Get() {
        char bytes[sizeof(T)];
        // Packed fields lie at any offset, so the bytes are copied out rather than read through a
        // cast pointer, which could be misaligned.
        std::memcpy(bytes, bytes_.data() + pos_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(bytes, bytes + sizeof(T));
        pos_ += sizeof(T);
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // A length-prefixed string in a field of Field bytes; false when the length byte
    // claims more than the field holds.
    bool ShortString(size_t Field, std::string& Text) {
        // A plain char may be signed: without the cast, a length of 200 could turn negative.
        const auto length = static_cast<uint8_t>(bytes_[pos_]);
        const bool fits = length < Field;
        Text.assign(bytes_.substr(pos_ + 1, fits ? length : 0));
        // The whole field is skipped, whatever the length byte says, so the next read starts at
        // the right place even after a refusal.
        pos_ += Field;
        return fits;
    }
    // The result points into the caller's bytes, which must outlive it.
    std::string_view Take(size_t Count) {
        const std::string_view part = bytes_.substr(pos_, Count);
        pos_ += Count;
        return part;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

bool IsFlag(uint8_t Value) {
    return Value <= 1;
}

// Consumes one 48-byte player record: 41 for the name, three single bytes and two 16-bit numbers.
// On failure it sets Reason and may leave Player half filled, so the caller must drop the game.
bool ReadPlayer(TReader& Reader, const TSavedGameLimits& Limits, TStoredPlayer& Player, std::string& Reason) {
    if (!Reader.ShortString(StoredNameLength + 1, Player.Name)) {
        Reason = "a player's name is too long";
        return false;
    }
    const auto computer = Reader.Get<uint8_t>();
    const auto remote = Reader.Get<uint8_t>();
    Reader.Get<uint8_t>(); // fill byte
    Player.EngineIndex = Reader.Get<int16_t>();
    Player.Level = Reader.Get<int16_t>();
    if (!IsFlag(computer) || !IsFlag(remote)) {
        Reason = "a player's computer or network flag is damaged";
        return false;
    }
    Player.Computer = computer == 1;
    Player.Remote = remote == 1;
    // With three engines installed, -1 to 2 pass and 3 is refused.
    if (Player.EngineIndex < -1 || Player.EngineIndex >= Limits.EngineCount) {
        Reason = "a player's engine " + std::to_string(Player.EngineIndex) + " is not installed";
        return false;
    }
    // The search cannot go deeper than its plies.
    if (Player.Level < 1 || Player.Level >= Limits.PlyCount) {
        Reason = "a player's level " + std::to_string(Player.Level) + " is out of range";
        return false;
    }
    return true;
}

// Refuses NaN, infinities and negative times; the upper limit is exclusive. A value of 0.5 means
// twelve hours.
bool ValidClock(double Value) {
    return std::isfinite(Value) && Value >= 0 && Value < MaxClockDays;
}

// Whether Text at Pos starts a castling token written with lower-case "o": "o-o" or
// "o-o-o", not part of a longer word. Its length, else 0.
size_t LowerCastlingAt(std::string_view Text, size_t Pos) {
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // The hyphen counts as part of a word, so a longer chain such as "o-o-o-o" matches at none of
    // its positions and stays untouched. "1.o-o+" does match, as neither the dot nor the plus sign
    // blocks it.
    if (Pos > 0 && (letter(Text[Pos - 1]) || Text[Pos - 1] == '-'))
        return 0;
    for (size_t length : {size_t(5), size_t(3)}) {
        const std::string_view token = length == 5 ? "o-o-o" : "o-o";
        if (Text.substr(Pos, length) != token)
            continue;
        const size_t end = Pos + length;
        if (end < Text.size() && (letter(Text[end]) || Text[end] == '-'))
            continue;
        return length;
    }
    return 0;
}

} // namespace

std::string EncodeSavedGame(const TSavedGame& Game) {
    std::string out;
    out.reserve(SavedGameFixedSize + Game.PGN.size());
    PutShortString(out, Game.Comment, SavedCommentSize);
    // The length counts bytes and precedes the text, because decoding needs it to find where the
    // players start.
    Put<int32_t>(out, static_cast<int32_t>(Game.PGN.size()));
    out.append(Game.PGN);
    for (const TStoredPlayer& player : Game.Players) {
        PutShortString(out, player.Name, StoredNameLength + 1);
        Put<uint8_t>(out, player.Computer ? 1 : 0);
        Put<uint8_t>(out, player.Remote ? 1 : 0);
        // The fill byte brings the player record to its 48 bytes.
        Put<uint8_t>(out, 0);
        Put<int16_t>(out, player.EngineIndex);
        Put<int16_t>(out, player.Level);
    }
    Put<int16_t>(out, Game.PlayerToMove);
    Put<int16_t>(out, Game.SideToMove);
    Put<uint8_t>(out, Game.InCheck ? 1 : 0);
    Put<int32_t>(out, Game.SearchPly);
    Put<int16_t>(out, Game.SearchColour);
    Put<int32_t>(out, Game.MoveIndex);
    for (int32_t counter : Game.Counters)
        Put<int32_t>(out, counter);
    Put<double>(out, Game.WhiteClock);
    Put<double>(out, Game.BlackClock);
    return out;
}

// Reason is written only on failure. When the player to move is neither 0 nor 1, the game is
// returned with its turn, ply, counters and clocks unchecked, so callers must test PlayerToMove
// before using them.
std::optional<TSavedGame> DecodeSavedGame(std::string_view Bytes, const TSavedGameLimits& Limits,
                                          std::string& Reason) {
    if (Bytes.size() < SavedGameFixedSize) {
        Reason = "the file is too short";
        return std::nullopt;
    }
    TReader reader(Bytes);
    TSavedGame game;
    reader.ShortString(SavedCommentSize, game.Comment); // 255 characters fit always
    const auto length = reader.Get<int32_t>();
    // The match must be exact: a file of 1000 bytes has to state 217. The earlier size test keeps
    // the subtraction from wrapping, and this one keeps all later reads inside the bytes.
    if (length < 0 || static_cast<uint64_t>(length) != Bytes.size() - SavedGameFixedSize) {
        Reason = "the length of its move text does not fit the file's size";
        return std::nullopt;
    }
    game.PGN = NormaliseCastling(reader.Take(static_cast<size_t>(length)));
    for (TStoredPlayer& player : game.Players)
        if (!ReadPlayer(reader, Limits, player, Reason))
            return std::nullopt;
    game.PlayerToMove = reader.Get<int16_t>();
    game.SideToMove = reader.Get<int16_t>();
    const auto check = reader.Get<uint8_t>();
    game.SearchPly = reader.Get<int32_t>();
    game.SearchColour = reader.Get<int16_t>();
    game.MoveIndex = reader.Get<int32_t>();
    for (int32_t& counter : game.Counters)
        counter = reader.Get<int32_t>();
    game.WhiteClock = reader.Get<double>();
    game.BlackClock = reader.Get<double>();
    game.InCheck = check == 1;

    // The state counts only with a player to move of 0 or 1; it must then be whole.
    if (game.PlayerToMove != 0 && game.PlayerToMove != 1)
        return game;
    // White is 0 and 1, Black 1 and -1; a pair such as 0 and -1 is refused.
    if (game.SideToMove != (game.PlayerToMove == 0 ? 1 : -1))
        Reason = "the side to move does not fit the player to move";
    else if (!IsFlag(check))
        Reason = "the check flag is damaged";
    else if (game.SearchPly < 0 || game.SearchPly >= Limits.PlyCount)
        Reason = "the search ply is out of range";
    else if (game.SearchColour != 1 && game.SearchColour != -1)
        Reason = "the colour to move is damaged";
    else if (game.MoveIndex < 0 || game.MoveIndex > MaxMoveIndex)
        Reason = "the move index is out of range";
    else if (std::any_of(game.Counters.begin(), game.Counters.end(),
                         [](int32_t c) { return c < 0 || c > MaxCounter; }))
        Reason = "a move counter is out of range";
    else if (!ValidClock(game.WhiteClock) || !ValidClock(game.BlackClock))
        Reason = "a clock is out of range";
    else
        return game;
    return std::nullopt;
}

// Needs only the first 256 bytes, so a list can show comments without reading whole files. A
// length byte of at most 255 cannot reach past them.
std::string SavedComment(std::string_view Bytes) {
    if (Bytes.size() < SavedCommentSize)
        return "";
    const auto length = static_cast<uint8_t>(Bytes[0]);
    return std::string(Bytes.substr(1, length));
}

// Copies the text in one pass, and its length never changes. An unclosed comment or tag runs to
// the end of the text and is copied as it stands.
std::string NormaliseCastling(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    bool lineStart = true;
    char closing = 0; // the end of the tag, comment or rest-of-line comment we are in
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (closing != 0) {
            out.push_back(c);
            if (c == closing)
                closing = 0;
        } else if (c == '{') {
            closing = '}';
            out.push_back(c);
        } else if (c == ';' || (c == '[' && lineStart)) {
            // A bracket opens a tag only where nothing but blanks precedes it on its line.
            closing = c == ';' ? '\n' : ']';
            out.push_back(c);
        } else if (const size_t length = LowerCastlingAt(Text, i); length > 0) {
            out.append(length == 5 ? "O-O-O" : "O-O");
            // The loop's own step adds the last character of the token.
            i += length - 1;
        } else {
            out.push_back(c);
        }
        if (c == '\n')
            lineStart = true;
        else if (c != ' ' && c != '\t' && c != '\r')
            lineStart = false;
    }
    return out;
}

} // namespace shell
