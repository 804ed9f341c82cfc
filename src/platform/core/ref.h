// Weak handles between objects and components: they read as empty once the target is removed.
#pragma once

#include <memory>
#include <type_traits>

namespace hp {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // From a live object or component (anything that derives from enable_shared_from_this).
    explicit Ref(T* target) {
        if (target) ptr_ = std::static_pointer_cast<T>(target->selfShared());
    }
    explicit Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.weak()) {}
    explicit Ref(std::weak_ptr<T> w) : ptr_(std::move(w)) {}

    // The target, or nullptr once it has been removed.
    T* get() const {
        if (ptr_.expired()) return nullptr;
        return ptr_.lock().get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_.reset(); }
    const std::weak_ptr<T>& weak() const { return ptr_; }

  private:
    std::weak_ptr<T> ptr_;
};

template <class T>
Ref<T> refTo(T* target) {
    return Ref<T>(target);
}

}  // namespace hp
