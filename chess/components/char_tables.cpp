/*
 * Holds one process-wide set of byte tables, filled by StartUpCharTables and read through
 * CharTables. The filling takes no lock, so it belongs before any concurrent reading.
 */
#include "char_tables.h"

#include <locale.h>

#include <cctype>
#include <cstddef>

namespace components {

namespace {

TCharTables tables;
bool caseMapsBuilt = false;

uint16_t CharacterType(int c, locale_t locale) {
    uint16_t type = 0;
    // Classes overlap and their bits add up: 'A' is upper case, hex digit and letter, 0x0181, and
    // with C1_DEFINED 0x0381.
    const struct {
        int (*test)(int, locale_t);
        uint16_t bit;
    } classes[] = {{isupper_l, C1_UPPER}, {islower_l, C1_LOWER},   {isdigit_l, C1_DIGIT},
                   {isspace_l, C1_SPACE}, {ispunct_l, C1_PUNCT},   {iscntrl_l, C1_CNTRL},
                   {isblank_l, C1_BLANK}, {isxdigit_l, C1_XDIGIT}, {isalpha_l, C1_ALPHA}};
    for (const auto& cls : classes)
        if (cls.test(c, locale))
            type |= cls.bit;
    if (c < 0x80)
        type |= C1_DEFINED;
    return type;
}

} // namespace

const TCharTables& CharTables() {
    return tables;
}

void StartUpCharTables() {
    // An explicit locale object keeps the result independent of the program's current locale.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    for (int i = 0; i < 256; ++i)
        tables.Types[static_cast<size_t>(i)] = CharacterType(i, c);
    if (!caseMapsBuilt) {
        for (int i = 0; i < 256; ++i) {
            const auto index = static_cast<size_t>(i);
            tables.Lower[index] = static_cast<uint8_t>(tolower_l(i, c));
            tables.Upper[index] = static_cast<uint8_t>(toupper_l(i, c));
            const uint16_t type = tables.Types[index];
            // Relies on Types and on both maps being filled for this index already: 'a' becomes
            // 'A', while '1' stays '1'.
            tables.Swapped[index] = (type & C1_UPPER)   ? tables.Lower[index]
                                    : (type & C1_LOWER) ? tables.Upper[index]
                                                        : static_cast<uint8_t>(i);
        }
        caseMapsBuilt = true;
    }
    freelocale(c);
}

} // namespace components
