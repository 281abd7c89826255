/*
 * Prepares the engine's global state for the tests and gives them short ways to set up positions,
 * play moves and read what is printed. A GoogleTest environment builds the tables and puts a pipe
 * in place of the search's input before the first test, and undoes both after the last. The
 * helpers share the engine's current position: setup() fills it, find_move() generates from it and
 * play() changes it, so a position must be set before moves are looked up.
 */
#include "engine_fixture.h"

#include <cstdlib>

#include <unistd.h>

#include <gtest/gtest.h>

#include "quendel/fen.h"
#include "quendel/init.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/output.h"
#include "quendel/position.h"
#include "quendel/search_control.h"
#include "quendel/tables.h"

namespace quendel::testing {
namespace {

int search_input_writer = -1;

// The tables are built once for the whole test program, as the engine does at start-up.
class TablesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(initarr());
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        FILE* in = fdopen(ends[0], "r");
        ASSERT_NE(in, nullptr);
        // Without buffering, bytes stay in the pipe until they are asked for. A stdio buffer could
        // take them in early, and a poll of the descriptor would then miss them.
        std::setvbuf(in, nullptr, _IONBF, 0);
        set_search_input(in);
        search_input_writer = ends[1];
    }
    void TearDown() override {
        free_tables();
        // Closes the read end too, and must come before the pointer is reset.
        std::fclose(search_input());
        set_search_input(nullptr);
        close(search_input_writer);
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TablesEnvironment);

} // namespace

int32_t sq(const char* name) {
    return square_at(name[0] - 'a', name[1] - '1');
}

Bitboard bit(const char* name) {
    return bitmask000[sq(name)];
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
    const int32_t n = genmoves(side, SparePly);
    for (int32_t i = 0; i < n; ++i) {
        const Move m = M[SparePly][i].move;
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
        // A failed expectation does not stop the loop; a move that was not found is never passed
        // to domove().
        EXPECT_TRUE(m != 0 && domove(m, side)) << text;
        side ^= 1;
    }
    return side;
}

std::string without_progress(const std::string& text) {
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        const bool progress = line.starts_with("info depth") || line.starts_with("info currmove") ||
                              line.starts_with("info time");
        if (!progress)
            kept += line;
        start = end;
    }
    return kept;
}

void send_to_search(const std::string& text) {
    ASSERT_EQ(write(search_input_writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

OutputCapture::OutputCapture() : stream_(open_memstream(&buffer_, &size_)) {
    // The stream is declared after the buffer and size, so their initialisers cannot overwrite
    // what open_memstream() stores.
    set_engine_output(stream_);
}

OutputCapture::~OutputCapture() {
    set_engine_output(nullptr);
    std::fclose(stream_);
    std::free(buffer_);
}

std::string OutputCapture::text() {
    // Flushing is what brings the buffer pointer and size up to date.
    std::fflush(stream_);
    return std::string(buffer_, size_);
}

} // namespace quendel::testing
