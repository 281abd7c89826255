// The library's owned-collection base; the face controller's state objects derive their
// collection from it.
#pragma once

#include "vcl/collections.h"

namespace widgets {

class TVeskCollection : public vcl::TOwnedCollection {
public:
    using vcl::TOwnedCollection::TOwnedCollection;
};

} // namespace widgets
