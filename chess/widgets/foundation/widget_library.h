// The widget library's start and end: the steps its units take, in order, once the
// program's application object exists, and undone in the reverse order at the end.
#pragma once

namespace widgets {

// Counted: the first call starts the library (platform flags, the global theme manager,
// the global application object, the global container of lists); further calls only count.
void InitializeWidgetLibrary();
// The call that matches the first InitializeWidgetLibrary frees what it made.
void FinalizeWidgetLibrary();

} // namespace widgets
