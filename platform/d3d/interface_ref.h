// Holds one reference to a device or mesh-library object and releases it at the end.
#pragma once

namespace d3d {

template <class T> class TRef {
public:
    TRef() = default;
    TRef(const TRef&) = delete;
    TRef& operator=(const TRef&) = delete;
    TRef(TRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~TRef() { Reset(); }

    // For the out-parameter of a creating call; releases what was held before.
    T** Out() {
        Reset();
        return &object_;
    }
    void Reset() {
        if (object_)
            object_->Release();
        object_ = nullptr;
    }
    // Hands the reference over to the caller.
    T* Detach() {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    T* operator->() const { return object_; }
    T* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace d3d
