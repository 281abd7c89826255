// The component library's own error: raised where a routine's argument breaks its contract.
#pragma once

#include "vcl/sysutils.h"

namespace components {

class EOxuError : public vcl::Exception {
public:
    using vcl::Exception::Exception;
};

} // namespace components
