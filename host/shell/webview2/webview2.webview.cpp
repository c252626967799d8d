// The one translation unit that includes the WebView2 SDK's header. Completion and event
// handlers are small hand-written COM objects (mingw-w64 has no WRL helpers), and interface ids
// are passed explicitly (the SDK's interfaces carry no uuid that mingw-w64 can link).
#include <objbase.h>
#include <shlwapi.h>

#include <WebView2.h>

#include <atomic>
#include <utility>

#include "base/wide_text.h"
#include "shell/webview2/webview2.webview.h"

namespace nyxol::shell::webview2 {

namespace {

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
std::wstring take_string(LPWSTR text) {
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

// The options the environment is created with. The runtime reads them once, at creation.
class EnvironmentOptions final
    : public ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(std::wstring browser_arguments)
      : ComObject(IID_ICoreWebView2EnvironmentOptions),
        browser_arguments_(std::move(browser_arguments)) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copy_out(browser_arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    browser_arguments_ = value ? value : L"";
    return S_OK;
  }
  // Empty: the page follows the system's language; the setup chooses its own texts.
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return copy_out(L"", value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy_out(minimum_runtime_version_text, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
    if (!value) return E_POINTER;
    *value = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return S_OK;
  }

 private:
  static HRESULT copy_out(std::wstring_view text, LPWSTR* value) {
    if (!value) return E_POINTER;
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*value) return E_OUTOFMEMORY;
    std::wmemcpy(*value, text.data(), text.size());
    (*value)[text.size()] = L'\0';
    return S_OK;
  }

  std::wstring browser_arguments_;
};

const wchar_t* reason_for(int status) {
  switch (status) {
    case 200: return L"OK";
    case 404: return L"Not Found";
    default: return L"Internal Server Error";
  }
}

bool is_our_page(std::wstring_view uri) { return uri.starts_with(page_origin); }

class RuntimeWebView final : public WebView {
 public:
  RuntimeWebView(const RuntimeLibrary& runtime, HWND parent, WebViewSettings settings,
                 WebViewEvents& events)
      : runtime_(runtime), parent_(parent), settings_(std::move(settings)), events_(events) {}

  ~RuntimeWebView() override {
    // Handlers still held by the runtime find nobody to call from now on.
    *self_ = nullptr;
    if (controller_) controller_->Close();
  }

  void create(std::function<void(Status)> created);

  void post_json(const std::string& json) override {
    if (view_) view_->PostWebMessageAsJson(win32::to_wide(json).c_str());
  }
  void fit_to(HWND parent) override {
    RECT bounds{};
    GetClientRect(parent, &bounds);
    if (controller_) controller_->put_Bounds(bounds);
  }
  void set_visible(bool visible) override {
    if (controller_) controller_->put_IsVisible(visible ? TRUE : FALSE);
  }
  void focus() override {
    if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }
  void parent_moved() override {
    if (controller_) controller_->NotifyParentWindowPositionChanged();
  }

 private:
  // Calls `body` with this object while it lives.
  template <class Body>
  auto guarded(Body body) {
    return [self = self_, body = std::move(body)](auto first, auto second) -> HRESULT {
      if (!*self) return S_OK;
      return body(**self, first, second);
    };
  }

  Status configure(const Com<ICoreWebView2Controller>& controller);
  void watch(ICoreWebView2* view);
  void serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  void process_failed(ICoreWebView2ProcessFailedEventArgs* args);
  void restart();

  const RuntimeLibrary& runtime_;
  HWND parent_;
  WebViewSettings settings_;
  WebViewEvents& events_;
  std::shared_ptr<RuntimeWebView*> self_ = std::make_shared<RuntimeWebView*>(this);

  Com<ICoreWebView2Environment> environment_;
  Com<ICoreWebView2Controller> controller_;
  Com<ICoreWebView2> view_;
};

void RuntimeWebView::create(std::function<void(Status)> created) {
  auto options = Com<ICoreWebView2EnvironmentOptions>::adopt(
      new EnvironmentOptions(settings_.browser_arguments));
  auto on_controller = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      guarded([created](RuntimeWebView& self, HRESULT result, ICoreWebView2Controller* controller) {
        if (FAILED(result) || !controller) {
          created(Error{"the web view could not be created"});
          return S_OK;
        }
        created(self.configure(Com<ICoreWebView2Controller>::share(controller)));
        return S_OK;
      }));
  auto on_environment = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      guarded([created, on_controller](RuntimeWebView& self, HRESULT result,
                                       ICoreWebView2Environment* environment) {
        if (FAILED(result) || !environment) {
          created(Error{"the web view runtime did not start"});
          return S_OK;
        }
        self.environment_ = Com<ICoreWebView2Environment>::share(environment);
        if (FAILED(environment->CreateCoreWebView2Controller(self.parent_, on_controller.get()))) {
          created(Error{"the web view could not be created"});
        }
        return S_OK;
      }));
  const HRESULT started = runtime_.create_environment(settings_.data_folder.c_str(), options.get(),
                                                      on_environment.get());
  if (FAILED(started)) created(Error{"the web view runtime did not start"});
}

Status RuntimeWebView::configure(const Com<ICoreWebView2Controller>& controller) {
  controller_ = controller;
  if (FAILED(controller_->get_CoreWebView2(view_.out())) || !view_) {
    return Error{"the web view could not be created"};
  }
  // The web view paints the window's own colour until the page paints.
  if (auto controller2 =
          controller_.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
    const Color& c = settings_.background;
    controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{c.alpha, c.red, c.green, c.blue});
  }
  if (settings_.page_zoom != 1) controller_->put_ZoomFactor(settings_.page_zoom);
  fit_to(parent_);
  controller_->put_IsVisible(TRUE);

  // Where the runtime supports it, drag regions are caption areas of the runtime's own, which
  // also gives them the system's snapping; elsewhere the page asks the host to start a move.
  bool native_drag = false;
  Com<ICoreWebView2Settings> settings;
  if (SUCCEEDED(view_->get_Settings(settings.out())) && settings) {
    if (auto settings9 = settings.query<ICoreWebView2Settings9>(IID_ICoreWebView2Settings9)) {
      native_drag = SUCCEEDED(settings9->put_IsNonClientRegionSupportEnabled(TRUE));
    }
  }
  const std::wstring script = win32::to_wide(bridge_script(native_drag));
  if (FAILED(view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr))) {
    return Error{"the page-side bridge could not be installed"};
  }
  const std::wstring filter = std::wstring(page_origin) + L"*";
  if (FAILED(view_->AddWebResourceRequestedFilter(filter.c_str(),
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL))) {
    return Error{"the page could not be served"};
  }
  watch(view_.get());
  if (FAILED(view_->Navigate(settings_.start_url.c_str()))) {
    return Error{"the page could not be opened"};
  }
  return success();
}

void RuntimeWebView::watch(ICoreWebView2* view) {
  EventRegistrationToken token{};
  view->add_WebResourceRequested(handler<ICoreWebView2WebResourceRequestedEventHandler>(
                                     IID_ICoreWebView2WebResourceRequestedEventHandler,
                                     guarded([](RuntimeWebView& self, ICoreWebView2*,
                                                ICoreWebView2WebResourceRequestedEventArgs* args) {
                                       self.serve(args);
                                       return S_OK;
                                     }))
                                     .get(),
                                 &token);

  // Only our own page is ever loaded: navigation elsewhere is refused.
  view->add_NavigationStarting(handler<ICoreWebView2NavigationStartingEventHandler>(
                                   IID_ICoreWebView2NavigationStartingEventHandler,
                                   guarded([](RuntimeWebView& self, ICoreWebView2*,
                                              ICoreWebView2NavigationStartingEventArgs* args) {
                                     LPWSTR uri = nullptr;
                                     args->get_Uri(&uri);
                                     if (is_our_page(take_string(uri))) {
                                       self.events_.page_unloaded();
                                     } else {
                                       args->put_Cancel(TRUE);
                                     }
                                     return S_OK;
                                   }))
                                   .get(),
                               &token);
  view->add_NavigationCompleted(handler<ICoreWebView2NavigationCompletedEventHandler>(
                                    IID_ICoreWebView2NavigationCompletedEventHandler,
                                    guarded([](RuntimeWebView& self, ICoreWebView2* sender,
                                               ICoreWebView2NavigationCompletedEventArgs* args) {
                                      BOOL ok = FALSE;
                                      args->get_IsSuccess(&ok);
                                      LPWSTR uri = nullptr;
                                      sender->get_Source(&uri);
                                      if (ok && is_our_page(take_string(uri)))
                                        self.events_.page_loaded();
                                      return S_OK;
                                    }))
                                    .get(),
                                &token);
  // There is only ever one window: handled without a new web view means none opens.
  view->add_NewWindowRequested(handler<ICoreWebView2NewWindowRequestedEventHandler>(
                                   IID_ICoreWebView2NewWindowRequestedEventHandler,
                                   guarded([](RuntimeWebView&, ICoreWebView2*,
                                              ICoreWebView2NewWindowRequestedEventArgs* args) {
                                     args->put_Handled(TRUE);
                                     return S_OK;
                                   }))
                                   .get(),
                               &token);
  view->add_WebMessageReceived(handler<ICoreWebView2WebMessageReceivedEventHandler>(
                                   IID_ICoreWebView2WebMessageReceivedEventHandler,
                                   guarded([](RuntimeWebView& self, ICoreWebView2*,
                                              ICoreWebView2WebMessageReceivedEventArgs* args) {
                                     LPWSTR source = nullptr;
                                     args->get_Source(&source);
                                     if (!is_our_page(take_string(source)))
                                       return S_OK;  // not our document
                                     LPWSTR text = nullptr;
                                     if (FAILED(args->TryGetWebMessageAsString(&text)))
                                       return S_OK;  // not a text
                                     self.events_.page_message(win32::to_utf8(take_string(text)));
                                     return S_OK;
                                   }))
                                   .get(),
                               &token);
  view->add_ProcessFailed(handler<ICoreWebView2ProcessFailedEventHandler>(
                              IID_ICoreWebView2ProcessFailedEventHandler,
                              guarded([](RuntimeWebView& self, ICoreWebView2*,
                                         ICoreWebView2ProcessFailedEventArgs* args) {
                                self.process_failed(args);
                                return S_OK;
                              }))
                              .get(),
                          &token);
}

void RuntimeWebView::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  Com<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.out())) || !request) return;
  LPWSTR raw_uri = nullptr;
  request->get_Uri(&raw_uri);
  const std::wstring uri = take_string(raw_uri);
  // The filter lets only our origin through; the path keeps its leading slash.
  const std::string path =
      is_our_page(uri) ? win32::to_utf8(std::wstring_view(uri).substr(page_origin.size() - 1)) : "";
  const PageResponse page = events_.serve(path);

  auto stream = Com<IStream>::adopt(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(page.body.data()), static_cast<UINT>(page.body.size())));
  if (!stream) return;
  const std::wstring headers = L"Content-Type: " + win32::to_wide(page.media_type) +
                               L"\r\nContent-Security-Policy: " +
                               win32::to_wide(page.content_policy);
  Com<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment_->CreateWebResourceResponse(
          stream.get(), page.status, reason_for(page.status), headers.c_str(), response.out()))) {
    args->put_Response(response.get());
  }
}

void RuntimeWebView::process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  args->get_ProcessFailedKind(&kind);
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      // The whole web view is gone: make it again. The run lives in the host, so the page that
      // comes back asks for the state and hears the events from here on.
      events_.page_unloaded();
      restart();
      break;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      events_.page_unloaded();
      if (view_) view_->Reload();
      break;
    default: break;  // helper processes: the runtime starts them again itself
  }
}

void RuntimeWebView::restart() {
  view_ = Com<ICoreWebView2>();
  controller_ = Com<ICoreWebView2Controller>();
  environment_ = Com<ICoreWebView2Environment>();
  // Nobody waits for the outcome: a web view that cannot come back leaves the dark window, and
  // the run still ends the setup.
  create([](Status) {});
}

}  // namespace

std::unique_ptr<WebView> WebView::start(const RuntimeLibrary& runtime, HWND parent,
                                        WebViewSettings settings, WebViewEvents& events,
                                        std::function<void(Status)> created) {
  auto view = std::make_unique<RuntimeWebView>(runtime, parent, std::move(settings), events);
  view->create(std::move(created));
  return view;
}

}  // namespace nyxol::shell::webview2
