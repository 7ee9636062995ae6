#pragma once
// Weak handles: a reference to an engine object that reads as null once the object is destroyed.
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a handle can point at. The token is shared with every handle and flips to
// false when the object goes away.
class Object {
public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    virtual ~Object() { *alive_ = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<bool>& AliveToken() const { return alive_; }
    // Marked for destruction: still in memory until the end of the frame, but no longer "there".
    bool IsDestroying() const { return destroying_; }

protected:
    friend class Engine;
    std::shared_ptr<bool> alive_;
    bool destroying_ = false;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : ptr_(object) {
        if (object) alive_ = object->AliveToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : ptr_(other.GetUnchecked()), alive_(other.Token()) {}

    T* Get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

    T* GetUnchecked() const { return ptr_; }
    const std::shared_ptr<bool>& Token() const { return alive_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

// A handle to a component found by dynamic type (null when the object holds no such type).
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
    return Handle<T>(dynamic_cast<T*>(h.Get()));
}

}  // namespace engine
