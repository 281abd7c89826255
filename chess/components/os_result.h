// Raising failed system calls as the framework's operating-system error.
#pragma once

namespace components {

// Answers Value. When Value is false, raises vcl::EOSError for the calling thread's last
// error (errno): "Systemfehler.  Code: <code>." and a line with the system's text for it,
// carrying the code; with no error recorded, "Ein Aufruf einer
// Betriebssystemfunktion ist fehlgeschlagen" and code 0. Any thread.
bool CheckOSResult(bool Value);

} // namespace components
