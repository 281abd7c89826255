#include "pgn_index.h"

namespace rules {

namespace {

constexpr std::string_view EventTag = "[Event ";

} // namespace

void TGameStartScanner::Feed(std::string_view Block, int64_t Position) {
    for (size_t k = 0; k < Block.size(); ++k) {
        const char c = Block[k];
        if (matched_ > 0 && c == EventTag[matched_]) {
            if (++matched_ == EventTag.size()) {
                matched_ = 0;
                if (candidate_) {
                    foundAny_ = true;
                    onStart_(Position + static_cast<int64_t>(k) - static_cast<int64_t>(EventTag.size()) + 1);
                }
            }
        } else if (c == EventTag[0]) {
            // "[" occurs only first in the tag, so a broken match restarts here.
            matched_ = 1;
            candidate_ = lineStart_ || !foundAny_;
        } else {
            matched_ = 0;
        }
        lineStart_ = c == '\n' || c == '\r';
    }
}

} // namespace rules
