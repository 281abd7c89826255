// The program's embedded pictures and data, by name: what the original platform compiled
// into the executable as resources. The program registers them at start-up; bitmaps and
// texture loaders find them here. Names compare without regard to ASCII case.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Registers Data under Name, replacing an earlier entry of that name. Thread-safe.
void RegisterResource(const std::string& Name, std::vector<uint8_t> Data);
// The data registered under Name, or nullptr. The data stays valid until Name is
// registered again.
const std::vector<uint8_t>* FindResource(const std::string& Name);

} // namespace os
