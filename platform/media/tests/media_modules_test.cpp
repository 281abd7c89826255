#include "media/media_modules.h"

#include <gtest/gtest.h>

namespace media {
namespace {

TEST(MediaModules, EntriesAreFoundOnlyInModulesThatHaveThem) {
    struct Row {
        const char* Module;
        const char* Entry;
        bool Found;
    };
    const Row rows[] = {
        {"brastel_media_av", "BrastelMediaCreateAvDecoder", true},
        {"brastel_media_midi", "BrastelMediaCreateMidiSynth", true},
        {"brastel_media_av", "BrastelMediaCreateMidiSynth", false},
        {"brastel_media_missing", "BrastelMediaCreateAvDecoder", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MediaModuleEntry(row.Module, row.Entry) != nullptr, row.Found)
            << row.Module << " " << row.Entry;
    // A module that is not there is asked again without a crash; the answer stays.
    EXPECT_EQ(MediaModuleEntry("brastel_media_missing", "BrastelMediaCreateAvDecoder"), nullptr);
}

} // namespace
} // namespace media
