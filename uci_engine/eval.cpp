#include "eval.h"

#include "position.h"

namespace quendel {

// Until the full tapered evaluation is written, material and middle-game square values
// from the history record give a usable score.
int32_t eval(int32_t side) {
    return status->mgscore[side] - status->mgscore[side ^ 1];
}

} // namespace quendel
