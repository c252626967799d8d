// Small COM helpers for the files that speak to the WebView2 runtime's objects (included after
// the SDK's header). mingw-w64 has no WRL: completion and event handlers are hand-written IUnknown
// classes, and interface ids are passed explicitly (the SDK's interfaces carry no uuid that
// mingw-w64 can link).
#pragma once

#include <objbase.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace nyxol::shell::webview2 {

// An owning reference to a COM object.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com& other) : pointer_(other.pointer_) {
    if (pointer_) pointer_->AddRef();
  }
  Com& operator=(Com other) {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~Com() {
    if (pointer_) pointer_->Release();
  }
  static Com adopt(T* pointer) {
    Com com;
    com.pointer_ = pointer;
    return com;
  }
  static Com share(T* pointer) {
    if (pointer) pointer->AddRef();
    return adopt(pointer);
  }
  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  T** out() {
    *this = Com();
    return &pointer_;
  }
  // Empty when the object does not have the interface (an older runtime, say).
  template <class U>
  Com<U> query(const IID& iid) const {
    Com<U> other;
    if (pointer_) pointer_->QueryInterface(iid, reinterpret_cast<void**>(other.out()));
    return other;
  }

 private:
  T* pointer_ = nullptr;
};

// A string the runtime allocated for us.
inline std::wstring take_string(LPWSTR text) {
  std::wstring copy = text ? text : L"";
  CoTaskMemFree(text);
  return copy;
}

template <class Method>
struct InvokeArguments;
template <class Interface, class First, class Second>
struct InvokeArguments<HRESULT (STDMETHODCALLTYPE Interface::*)(First, Second)> {
  using first = First;
  using second = Second;
};

// The IUnknown part of an object of ours that the runtime holds: it answers for IUnknown and its
// one interface, and deletes itself with its last reference.
template <class Derived, class Interface>
class ComObject : public Interface {
 public:
  explicit ComObject(const IID& iid) : iid_(iid) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 private:
  const IID& iid_;
  std::atomic<ULONG> references_{1};
};

// A completion or event handler: every such interface has one method, Invoke, with two
// arguments. It must answer QueryInterface for its own interface id.
template <class Interface>
class Handler final : public ComObject<Handler<Interface>, Interface> {
  using Arguments = InvokeArguments<decltype(&Interface::Invoke)>;
  using Function = std::function<HRESULT(typename Arguments::first, typename Arguments::second)>;

 public:
  Handler(const IID& iid, Function function)
      : ComObject<Handler<Interface>, Interface>(iid), function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE Invoke(typename Arguments::first first,
                                   typename Arguments::second second) override {
    return function_(first, second);
  }

 private:
  Function function_;
};

template <class Interface, class Function>
Com<Interface> handler(const IID& iid, Function function) {
  return Com<Interface>::adopt(new Handler<Interface>(iid, std::move(function)));
}

}  // namespace nyxol::shell::webview2
