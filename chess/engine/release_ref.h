// Giving up a held reference of the device's reference-counted objects.
#pragma once

namespace engine {

// Releases a held reference and forgets it; nothing for none.
template <class T> void ReleaseRef(T*& Object) {
    if (Object)
        Object->Release();
    Object = nullptr;
}

} // namespace engine
