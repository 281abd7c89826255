// Clipboard formats registered by name. The same name (compared without regard to case)
// always answers the same number, from 0xC000 up, for the life of the process.
#pragma once

#include <cstdint>
#include <string>

namespace vcl {

constexpr uint32_t FirstRegisteredClipboardFormat = 0xC000;

// Answers the format number of Name, registering it on first use; 0 for an empty name.
// Thread-safe.
uint32_t RegisterClipboardFormat(const std::string& Name);

} // namespace vcl
