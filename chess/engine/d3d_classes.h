// Named objects and named, use-counted shared resources (textures, materials, cube maps,
// mesh files, model data). The engine finds them by name, counts their users and frees them
// when the count reaches zero; these classes never free anything themselves.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class TSingleObject {
public:
    // Keeps the first 100 characters of Name.
    explicit TSingleObject(const std::string& Name);
    virtual ~TSingleObject() = default;

    std::string GetName() const { return Name; }

    std::string Name;
};

class TRefObject : public TSingleObject {
public:
    // UseCount starts at 0.
    explicit TRefObject(const std::string& Name);

    void IncUse();
    // Freeing is the owner's decision. A release at zero uses is refused and logged: the
    // count stays at zero, so the owner's "count reached 0" test cannot be passed twice.
    void DecUse();

    int32_t UseCount = 0;
};

} // namespace engine
