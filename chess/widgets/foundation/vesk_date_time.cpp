/*
 * Keeps a date and time as one number and presents it as separate parts. The getters decode the
 * number on each call; a part's setter decodes it, replaces that part and encodes the result
 * through SetDate or SetTime. Successful changes end in Store, which notifies, and loading from a
 * form uses the same setters, so parts read from a stream are checked the same way.
 */
#include "vesk_date_time.h"

#include "vcl/filer.h"
#include "vcl/sysutils.h"

#include <cmath>

namespace widgets {

namespace {

// Whole days and a time of day into one value; before 30 December 1899 the fraction
// still counts forward.
os::TDateTime Combine(os::TDateTime Date, os::TDateTime Time) {
    // For day -2 at 06:00 the result is -2.25; plain addition would give -1.75, which is a time on
    // day -1.
    return Date >= 0 ? Date + Time : Date - Time;
}

os::DateTimeParts Parts(os::TDateTime Value) {
    return os::DecodeDateTime(Value);
}

} // namespace

TVeskDateTime::TVeskDateTime() : value_(*os::EncodeDate(1990, 1, 1)) {}

void TVeskDateTime::SetValue(os::TDateTime Value) {
    // An equal value is dropped here without a notification; Store itself does not compare.
    if (Value != value_)
        Store(Value);
}

void TVeskDateTime::Store(os::TDateTime Value) {
    // Stored before Change, so that an OnChange handler already reads the new value.
    value_ = Value;
    Change();
}

uint8_t TVeskDateTime::Day() const {
    return static_cast<uint8_t>(Parts(value_).day);
}
uint8_t TVeskDateTime::Month() const {
    return static_cast<uint8_t>(Parts(value_).month);
}
int32_t TVeskDateTime::Year() const {
    return Parts(value_).year;
}
uint8_t TVeskDateTime::Hour() const {
    return static_cast<uint8_t>(Parts(value_).hour);
}
uint8_t TVeskDateTime::Minute() const {
    return static_cast<uint8_t>(Parts(value_).minute);
}
uint8_t TVeskDateTime::Second() const {
    return static_cast<uint8_t>(Parts(value_).second);
}

void TVeskDateTime::SetDate(int Year, int Month, int Day) {
    const os::DateTimeParts p = Parts(value_);
    const auto date = os::EncodeDate(Year, Month, Day);
    // Thrown before Store, so a refused date neither alters the value nor notifies.
    if (!date)
        throw vcl::EConvertError("Invalid argument to date encode");
    // Only hour, minute and second are passed on: 10:20:30.500 becomes 10:20:30.
    Store(Combine(*date, *os::EncodeTime(p.hour, p.minute, p.second)));
}

void TVeskDateTime::SetTime(int Hour, int Minute, int Second) {
    const os::DateTimeParts p = Parts(value_);
    const auto time = os::EncodeTime(Hour, Minute, Second, p.millisecond);
    if (!time)
        throw vcl::EConvertError("Invalid argument to time encode");
    Store(Combine(*os::EncodeDate(p.year, p.month, p.day), *time));
}

void TVeskDateTime::SetDay(uint8_t Value) {
    const os::DateTimeParts p = Parts(value_);
    // Setting the current day again returns without a notification and leaves the milliseconds
    // alone.
    if (Value != p.day)
        SetDate(p.year, p.month, Value);
}
void TVeskDateTime::SetMonth(uint8_t Value) {
    const os::DateTimeParts p = Parts(value_);
    // The day is not adjusted to the new month: on 31 January, setting month 2 raises the
    // conversion error. Move the day first in such a case.
    if (Value != p.month)
        SetDate(p.year, Value, p.day);
}
void TVeskDateTime::SetYear(int32_t Value) {
    const os::DateTimeParts p = Parts(value_);
    if (Value != p.year)
        SetDate(Value, p.month, p.day);
}
void TVeskDateTime::SetHour(uint8_t Value) {
    const os::DateTimeParts p = Parts(value_);
    if (Value != p.hour)
        SetTime(Value, p.minute, p.second);
}
void TVeskDateTime::SetMinute(uint8_t Value) {
    const os::DateTimeParts p = Parts(value_);
    if (Value != p.minute)
        SetTime(p.hour, Value, p.second);
}
void TVeskDateTime::SetSecond(uint8_t Value) {
    const os::DateTimeParts p = Parts(value_);
    if (Value != p.second)
        SetTime(p.hour, p.minute, Value);
}

void TVeskDateTime::Assign(vcl::TPersistent* Source) {
    if (auto* other = dynamic_cast<TVeskDateTime*>(Source)) {
        // Copying from another object notifies even when both values are equal; assigning an
        // object to itself does nothing.
        if (other != this)
            Store(other->value_);
        return;
    }
    TVeskObject::Assign(Source);
}

void TVeskDateTime::DefineProperties(vcl::TFiler& Filer) {
    // The last argument leaves out parts equal to the constructor's defaults, so the two must stay
    // in step. Reading 29 February 1992 into a new object passes through 1 January 1992 and 1
    // February 1992, each a valid date.
    Filer.DefineProperty(
        "Year", [this](vcl::TReader& r) { SetYear(r.ReadInteger()); },
        [this](vcl::TWriter& w) { w.WriteInteger(Year()); }, Year() != 1990);
    Filer.DefineProperty(
        "Month", [this](vcl::TReader& r) { SetMonth(static_cast<uint8_t>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(Month()); }, Month() != 1);
    Filer.DefineProperty(
        "Day", [this](vcl::TReader& r) { SetDay(static_cast<uint8_t>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(Day()); }, Day() != 1);
    Filer.DefineProperty(
        "Hour", [this](vcl::TReader& r) { SetHour(static_cast<uint8_t>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(Hour()); }, Hour() != 0);
    Filer.DefineProperty(
        "Minute", [this](vcl::TReader& r) { SetMinute(static_cast<uint8_t>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(Minute()); }, Minute() != 0);
    Filer.DefineProperty(
        "Second", [this](vcl::TReader& r) { SetSecond(static_cast<uint8_t>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(Second()); }, Second() != 0);
}

} // namespace widgets
