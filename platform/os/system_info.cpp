/*
 * Gives fixed answers: 9 for the version, and a logged refusal for a firewall request, with no
 * setting changed.
 */
#include "system_info.h"

#include "log.h"

namespace os {

int GetDirectXVersion() {
    return 9;
}

bool AddFirewallException(const std::string& exePath, const std::string& displayName) {
    Log("Firewall exception for \"" + displayName + "\" (" + exePath +
        ") not added: this system has no firewall helper; allow TCP port 20000 in its own firewall for "
        "network games");
    return false;
}

} // namespace os
