#include "engine_fixture.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "fen.h"
#include "init.h"
#include "output.h"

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
