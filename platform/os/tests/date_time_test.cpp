/*
 * Checks the day count, its text forms and the clocks against known values. A date and time is one
 * number, whole days plus the time of day as a fraction, so the tests build values by adding an
 * encoded date and an encoded time. The format settings belong to the process, so the formatting
 * tests set what they need first. The table tests trace the row at hand, so a failure names its
 * format or text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "os/clock.h"
#include "os/date_time.h"

namespace os {
namespace {

// Dereferences both results unchecked, so the arguments must form a valid date and time.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *EncodeDate(y, mo, d) + *EncodeTime(h, mi, s, ms);
}

TEST(DateTimeTest, EncodesAndDecodesTheGamesDayCount) {
    // Day 0 is 30 December 1899, which puts 1 January 1900 two days later.
    EXPECT_EQ(*EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(*EncodeDate(1900, 1, 1), 2.0);
    // 1 January 2000 is day 36526; 31 days of January and 29 of February make 36586, so the leap
    // day of 2000 counts.
    EXPECT_EQ(*EncodeDate(2000, 3, 1), 36586.0);
    EXPECT_EQ(*EncodeTime(18, 0, 0), 0.75);
    EXPECT_FALSE(EncodeDate(2023, 2, 29));
    EXPECT_TRUE(EncodeDate(2024, 2, 29));
    EXPECT_FALSE(EncodeDate(2024, 4, 31));
    EXPECT_FALSE(EncodeDate(0, 1, 1));
    EXPECT_FALSE(EncodeTime(24, 0, 0));
    EXPECT_FALSE(EncodeTime(0, 60, 0));

    DateTimeParts p = DecodeDateTime(At(2010, 5, 1, 18, 30, 15, 250));
    EXPECT_EQ(std::tie(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond),
              std::make_tuple(2010, 5, 1, 18, 30, 15, 250));
    // The week counts from Sunday as 1.
    EXPECT_EQ(p.dayOfWeek, 7); // a Saturday

    // Day -1 is 29 December, and the 0.25 adds six hours to it rather than taking them off.
    DateTimeParts before = DecodeDateTime(-1.25); // the fraction counts forward
    EXPECT_EQ(std::tie(before.year, before.month, before.day, before.hour), std::make_tuple(1899, 12, 29, 6));
    // Short of day 1 by about 86 nanoseconds, far less than the millisecond that times are kept
    // in, so it reads as midnight on 31 December.
    DateTimeParts almost = DecodeDateTime(1.0 - 1e-12); // rounds up into the next day
    EXPECT_EQ(std::tie(almost.day, almost.hour, almost.minute), std::make_tuple(31, 0, 0));
}

TEST(DateTimeTest, FormatsTheGamesFormats) {
    SetFormatSettings({});
    TDateTime evening = At(2010, 5, 1, 18, 30, 5, 7);
    TDateTime morning = At(2026, 12, 9, 0, 5, 0);
    struct Case {
        const char* format;
        TDateTime value;
        const char* text;
    };
    // "mm" means minutes next to hours or seconds and the month elsewhere, while "nn" is minutes
    // in any place. The slash stands for the date separator, "-" by default, so "d/m/yy" gives
    // "1-5-10". On the 12-hour clock 00:05 reads 12:05.
    const Case cases[] = {
        {"hh:mm AM/PM", evening, "06:30 PM"},
        {"hh:mm am/pm", morning, "12:05 am"},
        {"h:nn a/p", evening, "6:30 p"},
        {"hh:mm:ss", evening, "18:30:05"},
        {"hh:mm:ss", 1.0 / 24 + 2.0 / 1440 + 5.0 / 86400, "01:02:05"}, // an elapsed clock
        {"mm:ss", evening, "30:05"},
        {"dd.mm.yyyy", evening, "01.05.2010"},
        {"d/m/yy", evening, "1-5-10"},
        {"dddd, d mmmm yyyy", evening, "Saturday, 1 May 2010"},
        {"ddd mmm", morning, "Wed Dec"},
        {"hh:nn:ss.zzz", evening, "18:30:05.007"},
        {"'at' hh \"o'clock\"", evening, "at 18 o'clock"},
        {"c", evening, "2010-05-01 18:30:05"},
        {"t", evening, "18:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(c.format, c.value), c.text);
    }
}

TEST(DateTimeTest, ProcessWideFormats) {
    FormatSettings settings;
    settings.longTimeFormat = "hh:mm:ss";
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.dateSeparator = '.';
    SetFormatSettings(settings);
    TDateTime value = At(2026, 12, 9, 7, 8, 9);
    EXPECT_EQ(TimeToStr(value), "07:08:09");
    EXPECT_EQ(DateToStr(value), "09.12.2026");
    EXPECT_EQ(DateTimeToStr(value), "09.12.2026 07:08:09");
    // Puts the defaults back, as the settings would outlive this test.
    SetFormatSettings({});
}

TEST(DateTimeTest, ParsesTimesOfDay) {
    struct Case {
        const char* text;
        std::optional<TDateTime> value;
    };
    // ".25" is a fraction of a second, so 250 ms. 12 am is midnight and 12 pm noon, while 13 does
    // not go with PM. An hour alone, trailing words or a date in front are refused. The values are
    // compared exactly, so parsing has to arrive at the same double as EncodeTime.
    const Case cases[] = {
        {"18:30:00", *EncodeTime(18, 30, 0)},
        {" 18:30 ", *EncodeTime(18, 30, 0)},
        {"6:30:15.25", *EncodeTime(6, 30, 15, 250)},
        {"6:30 PM", *EncodeTime(18, 30, 0)},
        {"12:00 am", *EncodeTime(0, 0, 0)},
        {"12:00 p", *EncodeTime(12, 0, 0)},
        {"24:00", std::nullopt},
        {"13:00 PM", std::nullopt},
        {"18:61", std::nullopt},
        {"18", std::nullopt},
        {"18:30 tea", std::nullopt},
        {"", std::nullopt},
        {"2010-05-01 18:30:00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTime(c.text), c.value);
    }
}

TEST(DateTimeTest, NowAgreesWithTheSystemClock) {
    TDateTime now = Now();
    TDateTime system = ToDateTime(std::chrono::system_clock::now());
    EXPECT_LT(std::fabs(system - now), 1.0 / 86400); // within a second
    EXPECT_EQ(Date(), std::trunc(Date()));
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}

TEST(ClockTest, MonotonicAndTickCountAgree) {
    int64_t first = MonotonicMilliseconds();
    // The unsigned differences below hold across a wrap too: from 4294967290 to 4 is 10 ticks.
    uint32_t tick = TickCount();
    int64_t second = MonotonicMilliseconds();
    EXPECT_LE(first, second);
    // The tick count is the same clock cut to 32 bits: it lies between the two readings.
    EXPECT_LE(tick - static_cast<uint32_t>(first), static_cast<uint32_t>(second - first));
}

} // namespace
} // namespace os
