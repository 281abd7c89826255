#include "effect_params.h"

namespace engine {

TEffectParams EffectParams;

} // namespace engine
