// A date and time as a property object: the framework's date-time value published as
// day, month, year, hour, minute and second.
#pragma once

#include "vesk_object.h"

#include "os/date_time.h"

#include <cstdint>

namespace widgets {

class TVeskDateTime : public TVeskObject {
public:
    // 1 January 1990, 00:00:00.
    TVeskDateTime();

    os::TDateTime Value() const { return value_; }
    void SetValue(os::TDateTime Value);

    uint8_t Day() const;
    uint8_t Month() const;
    int32_t Year() const;
    uint8_t Hour() const;
    uint8_t Minute() const;
    uint8_t Second() const;
    // The date is made anew with the new part, with the time of day without its
    // milliseconds. An impossible date raises vcl::EConvertError and keeps the value.
    void SetDay(uint8_t Value);
    void SetMonth(uint8_t Value);
    void SetYear(int32_t Value);
    // The time is made anew with the new part, keeping the milliseconds. A time outside
    // the day raises vcl::EConvertError and keeps the value.
    void SetHour(uint8_t Value);
    void SetMinute(uint8_t Value);
    void SetSecond(uint8_t Value);

    // Copies another TVeskDateTime's value; other classes are refused.
    void Assign(vcl::TPersistent* Source) override;
    // Written year first, so that reading into a new object never meets an impossible
    // date on the way (29 February).
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    void SetDate(int Year, int Month, int Day);
    void SetTime(int Hour, int Minute, int Second);
    void Store(os::TDateTime Value);

    os::TDateTime value_;
};

} // namespace widgets
