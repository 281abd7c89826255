/*
 * Translates between locale names and numeric language identifiers through one constant table.
 * Both directions try an exact match over the whole table first and only then fall back to the
 * language alone, where the first entry found wins, so the order of the table matters.
 */
#include "language_ids.h"

#include <string_view>

namespace widgets {

namespace {

// Name must have the form "Language (Country)", because LanguageNameOf cuts it at " (".
struct LanguageEntry {
    std::string_view Locale; // language_TERRITORY; the first entry of a language is its default
    uint16_t Id;
    std::string_view Name;
};

// A new territory goes after its language's default entry: en_US stands first, so "en_ZA" gets
// 0x0409.
constexpr LanguageEntry kLanguages[] = {
    {"C", LANG_INVARIANT, "Invariant Language (Invariant Country)"},
    {"en_US", 0x0409, "English (United States)"},
    {"en_GB", 0x0809, "English (United Kingdom)"},
    {"en_AU", 0x0C09, "English (Australia)"},
    {"en_CA", 0x1009, "English (Canada)"},
    {"de_DE", 0x0407, "German (Germany)"},
    {"de_CH", 0x0807, "German (Switzerland)"},
    {"de_AT", 0x0C07, "German (Austria)"},
    {"fr_FR", 0x040C, "French (France)"},
    {"fr_BE", 0x080C, "French (Belgium)"},
    {"fr_CA", 0x0C0C, "French (Canada)"},
    {"fr_CH", 0x100C, "French (Switzerland)"},
    {"es_ES", 0x0C0A, "Spanish (Spain)"},
    {"es_MX", 0x080A, "Spanish (Mexico)"},
    {"it_IT", 0x0410, "Italian (Italy)"},
    {"nl_NL", 0x0413, "Dutch (Netherlands)"},
    {"nl_BE", 0x0813, "Dutch (Belgium)"},
    {"pt_BR", 0x0416, "Portuguese (Brazil)"},
    {"pt_PT", 0x0816, "Portuguese (Portugal)"},
    {"da_DK", 0x0406, "Danish (Denmark)"},
    {"sv_SE", 0x041D, "Swedish (Sweden)"},
    {"nb_NO", 0x0414, "Norwegian, Bokmål (Norway)"},
    {"fi_FI", 0x040B, "Finnish (Finland)"},
    {"pl_PL", 0x0415, "Polish (Poland)"},
    {"cs_CZ", 0x0405, "Czech (Czech Republic)"},
    {"hu_HU", 0x040E, "Hungarian (Hungary)"},
    {"ru_RU", 0x0419, "Russian (Russia)"},
    {"tr_TR", 0x041F, "Turkish (Turkey)"},
    {"el_GR", 0x0408, "Greek (Greece)"},
    {"ja_JP", 0x0411, "Japanese (Japan)"},
    {"zh_CN", 0x0804, "Chinese (People's Republic of China)"},
    {"zh_TW", 0x0404, "Chinese (Taiwan)"},
    {"ko_KR", 0x0412, "Korean (Korea)"},
};

// Without an underscore find gives npos and the whole name is kept, so a bare "de" works as a
// language.
std::string_view LanguageOf(std::string_view Locale) {
    return Locale.substr(0, Locale.find('_'));
}

} // namespace

uint16_t LanguageIdOfLocale(const std::string& LocaleName) {
    // "de_DE.UTF-8@euro" -> "de_DE"
    std::string_view name = LocaleName;
    // "C.UTF-8" becomes "C", which the table's first entry answers; a name that starts with "." or
    // "@" becomes empty.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "POSIX")
        return LANG_INVARIANT;
    for (const LanguageEntry& entry : kLanguages)
        if (entry.Locale == name)
            return entry.Id;
    // This has to be a second pass: in a single loop "en_GB" would already stop at en_US. "de_LU"
    // has no entry and gets 0x0407 from de_DE.
    for (const LanguageEntry& entry : kLanguages)
        if (LanguageOf(entry.Locale) == LanguageOf(name))
            return entry.Id;
    return LANG_INVARIANT;
}

std::string LanguageNameOf(uint16_t LanguageId) {
    for (const LanguageEntry& entry : kLanguages)
        if (entry.Id == LanguageId)
            return std::string(entry.Name);
    // The low ten bits are the primary language: 0x1407 gives 0x007, the same as German (Germany)
    // with 0x0407.
    const uint16_t primary = LanguageId & 0x3FF;
    for (const LanguageEntry& entry : kLanguages)
        if ((entry.Id & 0x3FF) == primary) {
            // The country is cut off because it belongs to another sublanguage, so 0x1407 yields
            // just "German".
            const std::string_view name = entry.Name;
            return std::string(name.substr(0, name.find(" (")));
        }
    return {};
}

} // namespace widgets
