// The published single-line edit.
#pragma once

#include "vesk_custom_edit.h"

namespace widgets {

class TVeskEdit : public TVeskCustomEdit {
public:
    using TVeskCustomEdit::TVeskCustomEdit;
};

} // namespace widgets
