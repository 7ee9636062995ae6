#pragma once
// The one way to be a manager that exists once. The first copy to claim the slot is the instance,
// read through T::Instance(); the slot reads null once that copy is destroyed (or gives it up).
// What a later copy does is the manager's own rule; DestroyDuplicate is the usual one.
#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/Log.h"

#include <type_traits>

namespace engine {

template <class T>
class SingleInstance {
public:
    static T* Instance() { return slot_.Get(); }

protected:
    SingleInstance() = default;
    ~SingleInstance() = default;

    // Becomes the instance unless another live copy already is; true when this copy is the instance.
    bool ClaimInstance() {
        T* self = static_cast<T*>(this);
        if (T* live = Instance(); live && live != self) return false;
        slot_ = Handle<T>(self);
        return true;
    }
    // Becomes the instance whoever held it (a stand-in giving way to the real one).
    void TakeOverInstance() { slot_ = Handle<T>(static_cast<T*>(this)); }
    // Gives the slot up when this copy holds it, for a manager that stops counting before it is gone.
    void ReleaseInstance() {
        if (Instance() == static_cast<T*>(this)) slot_.Reset();
    }
    bool IsInstance() const { return Instance() == static_cast<const T*>(this); }

    // A later copy goes, with one log line naming `role`: the component alone, or its whole object.
    void DestroyDuplicate(const char* role, bool wholeObject) {
        T* self = static_cast<T*>(this);
        Log().info("a second {} on '{}' destroys itself", role, self->gameObject().name);
        if (wholeObject) Engine::Get().Destroy(&self->gameObject());
        else Engine::Get().Destroy(self);
    }

private:
    static inline Handle<T> slot_;
};

}  // namespace engine
