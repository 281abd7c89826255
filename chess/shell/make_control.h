// Making a window's controls in code: named, owned by Owner, shown on Parent.
#pragma once

#include "vcl/win_control.h"

#include <string>

namespace shell {

template <typename T> T* Make(vcl::TComponent* Owner, vcl::TWinControl* Parent, const std::string& Name) {
    auto* control = new T(Owner);
    control->SetName(Name);
    control->SetParent(Parent);
    return control;
}

} // namespace shell
