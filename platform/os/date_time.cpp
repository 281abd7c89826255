/*
 * Converts between calendar fields and TDateTime, a count of days from 30 December 1899 with the
 * time of day as its fraction, and writes such values as text or reads times from it. Dates pass
 * through the day arithmetic of DaysFromCivil and CivilFromDays. FormatDateTime decodes the value,
 * copies the shared settings under their lock and lets a Formatter walk the format. The current
 * time is taken in the local time zone.
 */
#include "date_time.h"

#include <cmath>
#include <ctime>
#include <mutex>

#include "ascii.h"

namespace os {
namespace {

constexpr int64_t MillisecondsPerDay = 86400000;
constexpr int64_t DaysFrom1899To1970 = 25569;

const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
const char* const DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Lock and settings are both made at first use, so formatting works during static initialisation
// too. Settings() is touched only while this lock is held.
std::mutex& SettingsLock() {
    static std::mutex lock;
    return lock;
}

FormatSettings& Settings() {
    static FormatSettings settings;
    return settings;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // its year.
    y -= m <= 2;
    // An era is 400 years or 146097 days. Taking 399 off a negative year makes the division round
    // down.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before a month: 0 for March, 31
    // for April, 61 for May.
    int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1970-01-01 is day 306 of year 369 in era 4, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399 and so stays in its era.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the civil year they belong to.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must be 1 to 12.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Fills up but never cuts: 7 in width 2 gives "07", while 123 stays as it is.
std::string Padded(int value, int width) {
    std::string text = std::to_string(value);
    return text.size() < static_cast<size_t>(width) ? std::string(width - text.size(), '0') + text : text;
}

// The prefix must be in lower case, since only the text is folded. at must not lie past the end,
// or the subtraction wraps.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[at + i]) != prefix[i])
            return false;
    return true;
}

size_t RunLength(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && LowerAscii(text[end]) == LowerAscii(text[at]))
        ++end;
    return end - at;
}

// True when the next letter after `at` that is not inside quotes begins a seconds token.
bool SecondsFollow(std::string_view format, size_t at) {
    for (size_t i = at; i < format.size(); ++i) {
        char c = LowerAscii(format[i]);
        if (c >= 'a' && c <= 'z')
            return c == 's';
        // A quote ends the search, so the "mm" in "mm' 'ss" counts as a month unless an hour came
        // before it.
        if (c == '\'' || c == '"')
            return false;
    }
    return false;
}

// Scans the whole format ahead of writing, because the marker usually stands after the hour it
// affects. Quoted text does not count.
bool UsesTwelveHours(std::string_view format) {
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (quote) {
            quote = format[i] == quote ? 0 : quote;
        } else if (format[i] == '\'' || format[i] == '"') {
            quote = format[i];
        } else if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p")) {
            return true;
        }
    }
    return false;
}

// Turns decoded parts into text token by token, appending to out_. It keeps references to both
// arguments, so they have to outlive it. Write calls itself for tokens that stand for a whole
// format from the settings.
class Formatter {
public:
    Formatter(const DateTimeParts& parts, const FormatSettings& settings) : p_(parts), settings_(settings) {}

    void Write(std::string_view format, int depth = 0) {
        bool twelveHours = UsesTwelveHours(format);
        // True while an hour was the last token and only separators, quoted text or a marker
        // followed; "m" then means minutes.
        bool afterHour = false;
        size_t i = 0;
        while (i < format.size()) {
            char c = LowerAscii(format[i]);
            size_t run = RunLength(format, i);
            bool wasHour = false;
            if (c == '\'' || c == '"') {
                size_t end = format.find(format[i], i + 1);
                // An unclosed quote takes the rest of the format, and i then lies past the end and
                // stops the loop.
                end = end == std::string_view::npos ? format.size() : end;
                out_ += format.substr(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            if (StartsWithNoCase(format, i, "am/pm")) {
                // Copied from the format, so its letter case is kept: "AM/PM" writes "PM" at 15
                // hours and "am/pm" writes "pm".
                out_ += p_.hour < 12 ? format.substr(i, 2) : format.substr(i + 3, 2);
                i += 5;
                continue;
            }
            if (StartsWithNoCase(format, i, "a/p")) {
                out_ += p_.hour < 12 ? format[i] : format[i + 2];
                i += 3;
                continue;
            }
            switch (c) {
            case 'c':
                run = 1;
                // A setting may itself contain "c" or "t"; the depth limit ends that recursion,
                // and at depth 2 such a token writes nothing.
                if (depth < 2) {
                    Write(settings_.shortDateFormat, depth + 1);
                    out_ += ' ';
                    Write(settings_.longTimeFormat, depth + 1);
                }
                break;
            case 't':
                // What exceeds the longest token is read as a new one: "ttt" writes the long time
                // and then the short one.
                run = std::min<size_t>(run, 2);
                if (depth < 2)
                    Write(run == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, depth + 1);
                break;
            case 'd':
                WriteDay(run, depth);
                break;
            case 'm':
                // In "hh:mm" the hour before makes "mm" minutes, in "mm:ss" the seconds after it
                // do, and in "yyyy-mm-dd" it is the month.
                if (afterHour || SecondsFollow(format, i + run)) {
                    run = std::min<size_t>(run, 2);
                    out_ += Padded(p_.minute, static_cast<int>(run));
                } else {
                    WriteMonth(run);
                }
                break;
            case 'y':
                // 2005 gives "05" for one or two letters and "2005" for any longer run.
                out_ += run <= 2 ? Padded(p_.year % 100, 2) : Padded(p_.year, 4);
                break;
            case 'h': {
                run = std::min<size_t>(run, 2);
                // On the twelve-hour clock 0 and 12 both become 12, and 13 becomes 1.
                int hour = twelveHours ? (p_.hour % 12 == 0 ? 12 : p_.hour % 12) : p_.hour;
                out_ += Padded(hour, static_cast<int>(run));
                wasHour = true;
                break;
            }
            case 'n':
                run = std::min<size_t>(run, 2);
                out_ += Padded(p_.minute, static_cast<int>(run));
                break;
            case 's':
                run = std::min<size_t>(run, 2);
                out_ += Padded(p_.second, static_cast<int>(run));
                break;
            case 'z':
                run = std::min<size_t>(run, 3);
                // Only "zzz" pads: 7 milliseconds give "007" there, but "7" for "z" and "zz".
                out_ += Padded(p_.millisecond, run == 3 ? 3 : 1);
                break;
            case '/':
                run = 1;
                out_ += settings_.dateSeparator;
                break;
            case ':':
                run = 1;
                out_ += settings_.timeSeparator;
                wasHour = afterHour;
                break;
            default:
                run = 1;
                out_ += format[i];
                // Separators and blanks between an hour and "mm" keep "mm" as minutes.
                wasHour = afterHour && !(c >= 'a' && c <= 'z');
                break;
            }
            afterHour = wasHour;
            i += run;
        }
    }

    // Moves the text out, so it is to be called once, after the last Write.
    std::string Result() { return std::move(out_); }

private:
    // Five or more letters write the short date. dayOfWeek counts from 1 for Sunday, hence the 1
    // taken off for the table.
    void WriteDay(size_t run, int depth) {
        if (run <= 2)
            out_ += Padded(p_.day, static_cast<int>(run));
        else if (run == 3)
            out_ += std::string_view(DayNames[p_.dayOfWeek - 1]).substr(0, 3);
        else if (run == 4)
            out_ += DayNames[p_.dayOfWeek - 1];
        else if (depth < 2)
            Write(settings_.shortDateFormat, depth + 1);
    }

    void WriteMonth(size_t run) {
        if (run <= 2)
            out_ += Padded(p_.month, static_cast<int>(run));
        else if (run == 3)
            out_ += std::string_view(MonthNames[p_.month - 1]).substr(0, 3);
        else
            out_ += MonthNames[p_.month - 1];
    }

    const DateTimeParts& p_;
    const FormatSettings& settings_;
    std::string out_;
};

// Reads 1..`maxDigits` digits at `at`; nothing when there is none.
std::optional<int> ReadNumber(std::string_view text, size_t& at, size_t maxDigits) {
    size_t start = at;
    int value = 0;
    while (at < text.size() && at - start < maxDigits && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    if (at == start)
        return std::nullopt;
    return value;
}

TDateTime FromLocalTime(std::time_t seconds, int millisecond) {
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // The encoders' results are used unchecked, so the local date must lie in the years 1 to 9999.
    TDateTime date = *EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second can come as 60, which EncodeTime would refuse, so it is held at 59.
    return date + *EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), millisecond);
}

} // namespace

std::optional<TDateTime> EncodeDate(int year, int month, int day) {
    // The order matters: DaysInMonth is reached only with a month known to be 1 to 12.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return static_cast<TDateTime>(DaysFromCivil(year, month, day) + DaysFrom1899To1970);
}

std::optional<TDateTime> EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    // 18:00 gives 64800000 ms, and divided by the day's 86400000 that is 0.75.
    int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<TDateTime>(ms) / MillisecondsPerDay;
}

DateTimeParts DecodeDateTime(TDateTime value) {
    DateTimeParts parts;
    // NaN and the infinities keep the default parts, as converting them to an integer would be
    // undefined.
    if (!std::isfinite(value))
        return parts;
    // The sign belongs to the whole days and the fraction counts forward: -1.25 is 29 December
    // 1899 at 06:00.
    int64_t days = static_cast<int64_t>(std::trunc(value));
    // nearbyint rounds halves to even, as the game's Round does.
    int64_t ms = static_cast<int64_t>(
        std::nearbyint(std::fabs(value - static_cast<double>(days)) * MillisecondsPerDay));
    // Less than half a millisecond before midnight rounds up to a full day, which is carried so
    // that the hour never reads 24.
    if (ms >= MillisecondsPerDay) {
        ms -= MillisecondsPerDay;
        ++days;
    }
    CivilFromDays(days - DaysFrom1899To1970, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(ms / 3600000);
    parts.minute = static_cast<int>(ms / 60000 % 60);
    parts.second = static_cast<int>(ms / 1000 % 60);
    parts.millisecond = static_cast<int>(ms % 1000);
    // 30 December 1899 was a Saturday.
    parts.dayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
    return parts;
}

TDateTime ToDateTime(std::chrono::system_clock::time_point point) {
    auto ms = std::chrono::floor<std::chrono::milliseconds>(point.time_since_epoch()).count();
    // Rounds down before 1970 as well, which keeps the rest within 0 to 999: -1 ms becomes second
    // -1 and 999 ms.
    int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    return FromLocalTime(static_cast<std::time_t>(seconds), static_cast<int>(ms - seconds * 1000));
}

TDateTime Now() {
    return ToDateTime(std::chrono::system_clock::now());
}
TDateTime Date() {
    return std::trunc(Now());
}
TDateTime Time() {
    // One reading serves both terms; two could fall on either side of midnight.
    TDateTime now = Now();
    return now - std::trunc(now);
}

FormatSettings GetFormatSettings() {
    std::lock_guard guard(SettingsLock());
    return Settings();
}

void SetFormatSettings(const FormatSettings& settings) {
    std::lock_guard guard(SettingsLock());
    Settings() = settings;
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
    DateTimeParts parts = DecodeDateTime(value);
    // A copy, so one text uses the same settings throughout even if another thread changes them
    // meanwhile.
    FormatSettings settings = GetFormatSettings();
    Formatter formatter(parts, settings);
    formatter.Write(format);
    return formatter.Result();
}

std::string DateToStr(TDateTime value) {
    return FormatDateTime(GetFormatSettings().shortDateFormat, value);
}
std::string TimeToStr(TDateTime value) {
    return FormatDateTime(GetFormatSettings().longTimeFormat, value);
}
std::string DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

// Reads hours and minutes, then optionally seconds, a fraction and a marker "a", "am", "p" or "pm"
// in either case, with blanks around. A colon is accepted besides the configured separator. Text
// left over gives nullopt.
std::optional<TDateTime> ParseTime(std::string_view text) {
    char separator = GetFormatSettings().timeSeparator;
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos)
        return std::nullopt;
    auto isSeparator = [&](size_t i) { return i < text.size() && (text[i] == ':' || text[i] == separator); };
    std::optional<int> hour = ReadNumber(text, at, 2);
    if (!hour || !isSeparator(at))
        return std::nullopt;
    std::optional<int> minute = ReadNumber(text, ++at, 2);
    // Parts left out count as 0, but a separator calls for its number: "10:20:" is refused.
    std::optional<int> second = 0, millisecond = 0;
    if (minute && isSeparator(at)) {
        second = ReadNumber(text, ++at, 2);
        if (second && at < text.size() && text[at] == '.') {
            size_t start = ++at;
            millisecond = ReadNumber(text, at, 3);
            // Scales by the digits read: ".5" is 500 ms, ".25" is 250 and ".007" is 7.
            if (millisecond)
                *millisecond *= at - start == 1 ? 100 : at - start == 2 ? 10 : 1;
        }
    }
    if (!minute || !second || !millisecond)
        return std::nullopt;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::string_view marker = text.substr(at);
    while (!marker.empty() && marker.back() == ' ')
        marker.remove_suffix(1);
    if (!marker.empty()) {
        bool pm = StartsWithNoCase(marker, 0, "p");
        bool am = StartsWithNoCase(marker, 0, "a");
        // With a marker the hour must be 1 to 12, so "15:00 pm" is refused; 12 am then becomes 0
        // and 12 pm stays 12.
        if (!(am || pm) || (marker.size() != 1 && !(marker.size() == 2 && LowerAscii(marker[1]) == 'm')) ||
            *hour < 1 || *hour > 12)
            return std::nullopt;
        *hour = *hour % 12 + (pm ? 12 : 0);
    }
    // The ranges are checked here, so "24:00" and "10:60" give nullopt.
    return EncodeTime(*hour, *minute, *second, *millisecond);
}

} // namespace os
