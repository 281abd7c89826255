#include "linux_locale_items.h"

#include <climits>
#include <clocale>
#include <langinfo.h>

#include <cstring>
#include <string_view>

namespace widgets {

namespace {

std::string Langinfo(nl_item Item) {
    const char* text = nl_langinfo(Item);
    return text != nullptr ? text : "";
}

std::optional<std::string> Digit(char Value) {
    if (Value == CHAR_MAX || Value < 0)
        return std::nullopt;
    return std::to_string(static_cast<int>(Value));
}

// "3;0" for groups of three repeated, "3;2;0" for three then twos; empty grouping: "0".
std::string GroupingOf(const char* Grouping) {
    if (Grouping == nullptr || *Grouping == 0 || *Grouping == CHAR_MAX)
        return "0";
    std::string result;
    const char* g = Grouping;
    for (; *g != 0 && *g != CHAR_MAX; ++g)
        result += std::to_string(static_cast<int>(*g)) + ";";
    // A grouping that ends at 0 repeats its last group ("3;0"); one that ends at CHAR_MAX
    // does not ("3").
    return *g == 0 ? result + "0" : result.substr(0, result.size() - 1);
}

// The positive currency format: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
std::optional<std::string> PositiveCurrency(const lconv& Conv) {
    if (Conv.p_cs_precedes == CHAR_MAX || Conv.p_sep_by_space == CHAR_MAX)
        return std::nullopt;
    const int spaced = Conv.p_sep_by_space != 0 ? 2 : 0;
    return std::to_string((Conv.p_cs_precedes != 0 ? 0 : 1) + spaced);
}

// The negative currency format codes of the common layouts: sign before the symbol
// ("-$1" 1, "-$ 1" 9), after the number ("1$-" 7, "1 $-" 10), before the number
// ("-1$" 5, "-1 $" 8), in parentheses ("($1)" 0, "(1$)" 4).
std::optional<std::string> NegativeCurrency(const lconv& Conv) {
    if (Conv.n_cs_precedes == CHAR_MAX || Conv.n_sep_by_space == CHAR_MAX || Conv.n_sign_posn == CHAR_MAX)
        return std::nullopt;
    const bool before = Conv.n_cs_precedes != 0;
    const bool spaced = Conv.n_sep_by_space != 0;
    switch (Conv.n_sign_posn) {
    case 0:
        return before ? "0" : "4";
    case 1:
    case 3:
        return before ? (spaced ? "9" : "1") : (spaced ? "8" : "5");
    case 2:
    case 4:
        return before ? (spaced ? "11" : "3") : (spaced ? "10" : "7");
    default:
        return std::nullopt;
    }
}

// The first character of a picture that is not a letter: its separator.
std::optional<std::string> SeparatorOf(const std::string& Picture) {
    for (char c : Picture)
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z'))
            return std::string(1, c);
    return std::nullopt;
}

// Monday 0 .. Sunday 6, from glibc's first weekday (1 = the week's first day, which is
// Sunday in every locale that glibc ships).
std::optional<std::string> FirstDayOfWeek() {
    const int first = static_cast<unsigned char>(*nl_langinfo(_NL_TIME_FIRST_WEEKDAY));
    if (first < 1 || first > 7)
        return std::nullopt;
    return std::to_string((first + 5) % 7);
}

// 0: the week with 1 January; 1: the first full week; 2: the first week with four days.
std::optional<std::string> FirstWeekOfYear() {
    switch (static_cast<unsigned char>(*nl_langinfo(_NL_TIME_WEEK_1STWEEK))) {
    case 1:
        return "0";
    case 7:
        return "1";
    case 4:
        return "2";
    default:
        return std::nullopt;
    }
}

// 0 metric, 1 U.S. customary.
std::optional<std::string> MeasureSystem() {
    switch (static_cast<unsigned char>(*nl_langinfo(_NL_MEASUREMENT_MEASUREMENT))) {
    case 1:
        return "0";
    case 2:
        return "1";
    default:
        return std::nullopt;
    }
}

std::string TimeFormatPicture() {
    return DatePictureOf(Langinfo(T_FMT));
}

// A long date picture: the weekday, the day, the month's name and the year in the order
// the short date gives them.
std::string LongDatePicture() {
    const std::string shortDate = DatePictureOf(Langinfo(D_FMT));
    const auto day = shortDate.find('d');
    const auto month = shortDate.find('M');
    if (day != std::string::npos && month != std::string::npos && month < day)
        return "dddd, MMMM d, yyyy";
    return "dddd, d. MMMM yyyy";
}

} // namespace

std::string DatePictureOf(const std::string& Format) {
    struct Conversion {
        char Letter;
        std::string_view Picture;
    };
    static constexpr Conversion kConversions[] = {
        {'d', "dd"},       {'m', "MM"},       {'Y', "yyyy"},  {'y', "yy"},          {'H', "HH"},
        {'I', "hh"},       {'M', "mm"},       {'S', "ss"},    {'p', "tt"},          {'e', "d"},
        {'b', "MMM"},      {'h', "MMM"},      {'B', "MMMM"},  {'a', "ddd"},         {'A', "dddd"},
        {'T', "HH:mm:ss"}, {'D', "MM/dd/yy"}, {'R', "HH:mm"}, {'r', "hh:mm:ss tt"}, {'F', "yyyy-MM-dd"},
    };
    std::string picture;
    for (size_t i = 0; i < Format.size(); ++i) {
        if (Format[i] != '%' || i + 1 == Format.size()) {
            picture += Format[i];
            continue;
        }
        char letter = Format[++i];
        // Flags and the E and O modifiers of glibc's formats ("%-d", "%Ey"); "-" drops the
        // leading zero ("%-d" -> "d").
        bool unpadded = false;
        while ((letter == '-' || letter == '_' || letter == '0' || letter == 'E' || letter == 'O') &&
               i + 1 < Format.size()) {
            unpadded = unpadded || letter == '-';
            letter = Format[++i];
        }
        if (letter == '%') {
            picture += '%';
            continue;
        }
        for (const Conversion& c : kConversions) {
            if (c.Letter != letter)
                continue;
            const bool pair = c.Picture.size() == 2 && c.Picture[0] == c.Picture[1];
            picture += unpadded && pair ? c.Picture.substr(0, 1) : c.Picture;
        }
    }
    return picture;
}

std::optional<std::string> ReadLocaleItem(int Index) {
    const lconv& conv = *localeconv();
    switch (Index) {
    case 0: // calendar type: the C library knows the Gregorian calendar only
        return "1";
    case 1:
        return Digit(conv.frac_digits);
    case 2:
        return PositiveCurrency(conv);
    case 3: // fractional digits of numbers: as many as of amounts
        return Digit(conv.frac_digits);
    case 4:
        return FirstDayOfWeek();
    case 5:
        return FirstWeekOfYear();
    case 6: // leading zero: the C library writes "0.5"
        return "1";
    case 7:
        return MeasureSystem();
    case 8:
        return NegativeCurrency(conv);
    case 9: // negative numbers: "-1.1"
        return "1";
    case 10: // 1: 24-hour clock
        return TimeFormatPicture().find('H') != std::string::npos ? "1" : "0";
    case 11:
        return Langinfo(AM_STR);
    case 12:
        return Langinfo(PM_STR);
    case 13:
        return std::string(conv.currency_symbol);
    case 14:
        return SeparatorOf(DatePictureOf(Langinfo(D_FMT)));
    case 15:
        return std::string(conv.decimal_point);
    case 16:
        return GroupingOf(conv.grouping);
    case 17: // list separator: ";" where the comma is the decimal separator
        return std::string(conv.decimal_point) == "," ? ";" : ",";
    case 18:
        return LongDatePicture();
    case 19:
        return std::string(conv.mon_decimal_point);
    case 20:
        return GroupingOf(conv.mon_grouping);
    case 21:
        return std::string(conv.mon_thousands_sep);
    case 22:
        return std::string(conv.negative_sign);
    case 23:
        return std::string(conv.positive_sign);
    case 24:
        return DatePictureOf(Langinfo(D_FMT));
    case 25:
        return std::string(conv.thousands_sep);
    case 26:
        return SeparatorOf(TimeFormatPicture());
    case 27:
        return TimeFormatPicture();
    default:
        return std::nullopt;
    }
}

} // namespace widgets
