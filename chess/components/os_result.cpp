/*
 * Turns a failed system call's errno into an exception.
 */
#include "os_result.h"

#include "os/os_error.h"
#include "vcl/sysutils.h"

#include <cerrno>

namespace components {

bool CheckOSResult(bool Value) {
    if (Value)
        return true;
    // Saved first, because the formatting and text lookup below may change errno.
    const int code = errno;
    if (code == 0)
        throw vcl::EOSError("Ein Aufruf einer Betriebssystemfunktion ist fehlgeschlagen", 0);
    throw vcl::EOSError(vcl::Format("Systemfehler.  Code: %d.\n%s", code, os::SystemErrorText(code).c_str()),
                        code);
}

} // namespace components
