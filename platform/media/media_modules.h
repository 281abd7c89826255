// The media layer's modules: the parts that bind large outside libraries (video decoding,
// the MIDI synthesiser) are built as modules of their own and loaded at their first use, so
// that the program starts without loading those libraries and the many they pull in.
#pragma once

#include <string>

namespace media {

// The address of Entry in the module Name ("brastel_media_av"), loaded at the first call and
// kept for the program's life (objects it made may live until the end). Looked for beside
// the running program, then in the build's program folder. nullptr when the module or the
// entry is missing; the reason is logged once per module.
void* MediaModuleEntry(const std::string& Name, const std::string& Entry);

} // namespace media
