// Owning references to GObjects: one unref per adopted or added reference, whatever path leaves
// the scope.
#pragma once

#include <glib-object.h>

#include <utility>

namespace nyxol::shell::webkitgtk {

template <class T>
class GRef {
 public:
  GRef() = default;
  // Takes over a reference the caller already owns (a *_new result).
  static GRef adopt(T* object) { return GRef(object); }
  // Adds a reference of its own.
  static GRef share(T* object) { return GRef(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }

  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  GRef(GRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GRef& operator=(GRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GRef() { reset(); }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (object_) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  explicit GRef(T* object) : object_(object) {}
  T* object_ = nullptr;
};

}  // namespace nyxol::shell::webkitgtk
