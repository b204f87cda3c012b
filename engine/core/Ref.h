#pragma once
// Ref<T>: a non-owning reference to a scene object, transform or component.
// It reads as empty once its target is destroyed, so a presence check is just `if (ref)`.

#include "engine/core/Assert.h"

#include <memory>
#include <type_traits>

namespace topbin {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : p_(p), ptr_(p.get()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : p_(other.weak()), ptr_(other.raw()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const std::shared_ptr<U>& p)
        : p_(std::static_pointer_cast<T>(p)), ptr_(p.get()) {}

    /// The target, or nullptr when there is none or it was destroyed.
    T* get() const {
        // No lock: while the scene owns the target, the pointer kept beside the weak one is valid,
        // and a look at the count costs no atomic write (game code reads its Refs all frame long).
        T* t = raw();
        return (t && !t->destroyed()) ? t : nullptr;
    }
    T* operator->() const {
        T* t = get();
        TOPBIN_ASSERT(t, "dereferencing an empty or destroyed Ref");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Same target, destroyed or not.
    bool sameAs(const Ref& o) const {
        return !p_.owner_before(o.p_) && !o.p_.owner_before(p_) && raw() == o.raw();
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::weak_ptr<T>& weak() const { return p_; }
    std::shared_ptr<T> lock() const { return p_.lock(); }
    void reset() {
        p_.reset();
        ptr_ = nullptr;
    }
    /// The target, destroyed or not; nullptr once it is freed.
    T* raw() const { return p_.expired() ? nullptr : ptr_; }

private:
    std::weak_ptr<T> p_;
    T* ptr_ = nullptr;
};

/// Presence check for owning pointers (the static singletons): set and not destroyed.
template <class T> bool alive(const std::shared_ptr<T>& p) { return p && !p->destroyed(); }
template <class T> bool alive(const Ref<T>& r) { return bool(r); }

} // namespace topbin
