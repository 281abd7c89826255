// The locale items of the system-information component, read from the C library's
// current locale (nl_langinfo and localeconv) and written in the forms the component's
// callers know (date pictures "dd.MM.yyyy", grouping "3;0", flag digits "0"/"1").
#pragma once

#include <optional>
#include <string>

namespace widgets {

// Item Index 0 .. 27 in the order of the component's locale properties; nothing for an
// item the locale leaves undefined (a currency format of the "C" locale) or any other
// index.
std::optional<std::string> ReadLocaleItem(int Index);

// A strftime format turned into a date or time picture: %d -> dd, %m -> MM, %Y -> yyyy,
// %y -> yy, %H -> HH, %I -> hh, %M -> mm, %S -> ss, %p -> tt, %e -> d, %b -> MMM,
// %B -> MMMM, %a -> ddd, %A -> dddd, %T -> HH:mm:ss, %D -> MM/dd/yy, %R -> HH:mm,
// %r -> hh:mm:ss tt; other conversions are dropped, other characters kept.
std::string DatePictureOf(const std::string& Format);

} // namespace widgets
