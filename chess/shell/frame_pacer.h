// How often the 3D view draws. At the display's rate while anything moves or the player
// acts; once nothing has for a while, at a resting rate that still keeps the scenes' own slow
// animations (fire, water, candles, the pieces' idle motion) alive; and not at all while the
// view cannot be seen, when the game is only kept going. Where the swap waits for the
// display's refresh the full rate changes nothing; it matters where a swap does not wait (a
// hidden window, a display without refresh) and would otherwise spin.
#pragma once

#include <cstdint>
#include <optional>

namespace shell {

// The display's refresh rate in frames a second; 60 where the display tells none.
double DisplayRefreshRate();

// Whole milliseconds to wait before the next frame, when the last one began Elapsed seconds
// ago and frames come Interval seconds apart; 0 when the next frame is due.
int32_t MillisecondsToNextFrame(double Elapsed, double Interval);

enum class TFramePace : uint8_t {
    Full,          // drawn at the display's rate
    Resting,       // drawn at RestingFrameRate
    HiddenTicking, // not drawn; the game's frame update runs at HiddenTickRate while things move
    HiddenResting, // not drawn; the game's frame update runs once after each message
};

constexpr double RestAfterSeconds = 2.0;
constexpr double RestingFrameRate = 15.0;
constexpr double HiddenTickRate = 10.0;

// Seconds from one frame's start to the next one's at that pace; none for HiddenResting,
// whose next frame waits for a message. Never shorter than the display's refresh.
std::optional<double> FrameInterval(TFramePace Pace, double RefreshRate);

// The pace from what happened when. Times are seconds on any steady clock (a fake one in
// tests); a new pacer has seen no activity.
class TFramePacer {
public:
    // The player acted or something moved at Now: the full rate (or, hidden, the ticking)
    // from the next frame on.
    void NoteActivity(double Now);
    // Full within RestAfterSeconds of the last activity, Resting after; the hidden paces
    // likewise while the view is not Shown.
    TFramePace Pace(double Now, bool Shown) const;

private:
    std::optional<double> lastActivity_;
};

} // namespace shell
