// The wall clock in the game's date-time form and the date and time texts it shows and
// writes (log lines, clocks "hh:mm:ss", lobby times "hh:mm AM/PM", saved-game dates).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// Days since 30 December 1899 in the integer part; the time of day as the fraction of a
// day. For values before that day the fraction still counts forward: -1.25 is
// 29 December 1899, 06:00.
using TDateTime = double;

struct DateTimeParts {
    int year = 1899, month = 12, day = 30; // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 7; // 1 Sunday .. 7 Saturday
};

// The date; nothing for an impossible one (31 April, year 0).
std::optional<TDateTime> EncodeDate(int year, int month, int day);
// The time of day; nothing outside 0:00:00.000 .. 23:59:59.999.
std::optional<TDateTime> EncodeTime(int hour, int minute, int second, int millisecond = 0);
// The parts, to the nearest millisecond.
DateTimeParts DecodeDateTime(TDateTime value);

TDateTime Now();  // local date and time
TDateTime Date(); // today, at 0:00
TDateTime Time(); // the time of day only
// A point of the system clock (a file's write time) as local date and time.
TDateTime ToDateTime(std::chrono::system_clock::time_point point);

// The process-wide formats. The game sets the long time format "hh:mm:ss" at start.
struct FormatSettings {
    std::string shortDateFormat = "yyyy/mm/dd";
    std::string longTimeFormat = "hh:nn:ss";
    std::string shortTimeFormat = "hh:nn";
    char dateSeparator = '-'; // what "/" in a format writes
    char timeSeparator = ':'; // what ":" in a format writes
};
FormatSettings GetFormatSettings();
void SetFormatSettings(const FormatSettings& settings); // thread-safe

// Formats `value` by the tokens of the game's formats (case-blind): d dd ddd dddd,
// m mm mmm mmmm (minutes right after an hour or before seconds), yy yyyy, h hh, n nn,
// s ss, z zzz, am/pm and a/p (12-hour clock, written in the token's case), c (short
// date and long time), t (short time), tt (long time), / and : (the separators), text in
// '...' or "..." as it stands; any other character as it stands.
std::string FormatDateTime(std::string_view format, TDateTime value);

std::string DateToStr(TDateTime value);     // short date format
std::string TimeToStr(TDateTime value);     // long time format
std::string DateTimeToStr(TDateTime value); // short date, a blank, long time

// Reads a time of day: "18:30", "18:30:00", "6:30:15.250", "6:30 PM" (blanks around it
// ignored). Nothing when it is no valid time.
std::optional<TDateTime> ParseTime(std::string_view text);

} // namespace os
