#include "engine_fixture.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "fen.h"
#include "init.h"
#include "makemove.h"
#include "movegen.h"
#include "output.h"
#include "position.h"

namespace quendel::testing {
namespace {

// The tables are built once for the whole test program, as the engine does at start-up.
class TablesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(initarr()); }
    void TearDown() override { free_tables(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

} // namespace

int32_t sq(const char* name) {
    return square_at(name[0] - 'a', name[1] - '1');
}

int32_t setup(const std::string& fen) {
    int32_t side = -1;
    OutputCapture quiet;
    const char* end = set_position(fen.c_str(), &side);
    EXPECT_NE(end, nullptr) << fen << ": " << quiet.text();
    return side;
}

Move find_move(const char* text, int32_t side) {
    static const char promotions[] = " nbrq";
    const int32_t n = genmoves(side, 0);
    for (int32_t i = 0; i < n; ++i) {
        const Move m = M[0][i].move;
        const char promotion = text[4] ? text[4] : ' ';
        if (move_from(m) == sq(text) && move_to(m) == sq(text + 2) &&
            promotions[move_promotion(m) ? move_promotion(m) - 1 : 0] == promotion)
            return m;
    }
    return 0;
}

int32_t play(int32_t side, std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
        const Move m = find_move(text, side);
        EXPECT_TRUE(m != 0 && domove(m, side)) << text;
        side ^= 1;
    }
    return side;
}

OutputCapture::OutputCapture() : stream_(open_memstream(&buffer_, &size_)) {
    set_engine_output(stream_);
}

OutputCapture::~OutputCapture() {
    set_engine_output(nullptr);
    std::fclose(stream_);
    std::free(buffer_);
}

std::string OutputCapture::text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
}

} // namespace quendel::testing
