// The data-provider framework as a whole (items, lists, contexts, consumers and their
// extensions) and the start-up that registers its classes for the stream reader.
#pragma once

#include "data_consumer.h"
#include "data_contexts.h"
#include "data_items.h"
#include "data_items_ext.h"

#include <string>
#include <vector>

namespace components {

// The thirteen classes form streams may name, in the order the start-up registers them.
const std::vector<std::string>& DataProviderClassNames();
// Registers them by name (the data-provider unit's start-up).
void RegisterDataProviderClasses();

} // namespace components
