// A media graph on the loopback device, and a folder for the files the test writes.
#pragma once

#include "media/filter_graph.h"
#include "media_testing/loopback.h"
#include "os_testing/temp_folder.h"

#include <memory>
#include <string>

namespace media::testing {

// The name as the graph takes it (the tests' names are ASCII).
inline std::u16string Wide(const std::string& s) {
    return {s.begin(), s.end()};
}

class GraphTest : public LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        ASSERT_EQ(CreateFilterGraph(graph_), S_OK);
    }
    os::testing::TempFolder folder_;
    std::unique_ptr<IGraphBuilder> graph_;
};

} // namespace media::testing
