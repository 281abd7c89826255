// Language identifiers (primary language in the low ten bits, sublanguage above) of the
// locales this system names as language_TERRITORY ("de_DE.UTF-8").
#pragma once

#include <cstdint>
#include <string>

namespace widgets {

constexpr uint16_t LANG_INVARIANT = 0x007F; // the "C" and "POSIX" locales

// The identifier of a locale name: its language and territory, else its language's
// default territory; LANG_INVARIANT for "C", "POSIX", an empty name or a language the
// table does not know.
uint16_t LanguageIdOfLocale(const std::string& LocaleName);

// The English name of a language identifier ("German (Germany)"); for an identifier the
// table does not know, the name of its primary language, else "".
std::string LanguageNameOf(uint16_t LanguageId);

} // namespace widgets
