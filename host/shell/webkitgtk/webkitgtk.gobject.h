// Owning references to GObjects, and owning handles to the GLib and WebKit values that are not
// GObjects: one release per adopted or added reference, whatever path leaves the scope.
#pragma once

#include <glib-object.h>
#include <webkit2/webkit2.h>

#include <utility>

namespace nyxol::shell::webkitgtk {

template <class T>
class GRef {
 public:
  GRef() = default;
  // Takes over a reference the caller already owns (a *_new result).
  static GRef adopt(T* object) { return GRef(object); }
  // Adds a reference of its own.
  static GRef share(T* object) {
    return GRef(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
  }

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

// A value of a type with a release function of its own (g_bytes_unref, g_error_free, ...). It
// takes over the reference it is given; add one first (the type's *_ref) to keep the caller's.
template <class T, auto release>
class GHandle {
 public:
  GHandle() = default;
  explicit GHandle(T* value) : value_(value) {}

  GHandle(const GHandle&) = delete;
  GHandle& operator=(const GHandle&) = delete;
  GHandle(GHandle&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  GHandle& operator=(GHandle&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }
  ~GHandle() { reset(); }

  T* get() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  // For functions that hand out a new value through a pointer (GError**).
  T** out() {
    reset();
    return &value_;
  }
  void reset() {
    if (value_) release(std::exchange(value_, nullptr));
  }

 private:
  T* value_ = nullptr;
};

// g_free takes any pointer; text handles need one that takes theirs.
inline void free_text(gchar* text) { g_free(text); }

using GBytesHandle = GHandle<GBytes, g_bytes_unref>;
using GErrorHandle = GHandle<GError, g_error_free>;
using GTextHandle = GHandle<gchar, free_text>;
using UserScriptHandle = GHandle<WebKitUserScript, webkit_user_script_unref>;
using ScriptReplyHandle = GHandle<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

}  // namespace nyxol::shell::webkitgtk
