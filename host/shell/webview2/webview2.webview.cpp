// The web view's objects: creating them, serving the page, its navigation, messages and the
// failures of the runtime's processes. With webview2.lockdown.cpp, the only place that includes the
// WebView2 SDK's header.
#include <objbase.h>
#include <shlwapi.h>

#include <WebView2.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "base/wide_text.h"
#include "shell/hung_renderer.h"
#include "shell/webview2/webview2.com.h"
#include "shell/webview2/webview2.lockdown.h"
#include "shell/webview2/webview2.webview.h"

namespace nyxol::shell::webview2 {

namespace {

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

std::string hresult_text(HRESULT result) {
  char text[24];
  std::snprintf(text, sizeof text, " (0x%08lX)", static_cast<unsigned long>(result));
  return text;
}

// The results of environment creation that an earlier browser process on the same data folder
// gives while it is still exiting: options that differ from a running browser's
// (ERROR_INVALID_STATE, as the reference names it), and the busy and access errors reported after
// quick restarts.
constexpr int environment_retries = 1;
constexpr std::chrono::milliseconds environment_retry_delay{2000};
bool may_pass(HRESULT result) {
  return result == HRESULT_FROM_WIN32(ERROR_INVALID_STATE) ||
         result == HRESULT_FROM_WIN32(ERROR_BUSY) || result == E_ACCESSDENIED;
}

// Runs `task` on this thread from its loop after `delay`, unless `window` is gone by then.
void run_later(HWND window, std::chrono::milliseconds delay, std::function<void()> task) {
  auto* pending = new std::function<void()>(std::move(task));
  const auto fire = [](HWND timer_window, UINT, UINT_PTR id, DWORD) {
    KillTimer(timer_window, id);
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(id));
    (*task)();
  };
  if (!SetTimer(window, reinterpret_cast<UINT_PTR>(pending), static_cast<UINT>(delay.count()),
                fire)) {
    delete pending;
  }
}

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
  void create_environment(std::function<void(Status)> created, int retries_left);

  void post_json(const std::string& json) override {
    if (view_) view_->PostWebMessageAsJson(win32::to_wide(json).c_str());
  }
  void open_start_page() override {
    // The start page rather than Reload: after a crash the runtime shows an error page of its own.
    if (view_) navigate_to_start_page();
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

  // Settles `created` once the start page is asked for, or with what went wrong.
  void configure(const Com<ICoreWebView2Controller>& controller,
                 std::function<void(Status)> created);
  void apply_zoom();
  HRESULT navigate_to_start_page();
  // The page is gone: reported once per document of ours, however many of the runtime's events
  // tell of it (a renderer that ends during a load also fails that load).
  void page_failed(bool fresh_web_view);
  void watch(ICoreWebView2* view);
  void serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  void process_failed(ICoreWebView2ProcessFailedEventArgs* args);

  const RuntimeLibrary& runtime_;
  HWND parent_;
  WebViewSettings settings_;
  WebViewEvents& events_;
  std::shared_ptr<RuntimeWebView*> self_ = std::make_shared<RuntimeWebView*>(this);

  Com<ICoreWebView2Environment> environment_;
  Com<ICoreWebView2Controller> controller_;
  Com<ICoreWebView2> view_;
  HungRendererWatch hang_watch_;
  bool page_failed_ = false;  // since our last navigation started
  // Navigations the shell started and whose NavigationStarting is still to come: only these load.
  // Every other one (back and forward with the mouse's buttons through the history that each
  // reload adds, a reload of the runtime's own) would bring the page back without the shell.
  int own_navigations_ = 0;
};

HRESULT RuntimeWebView::navigate_to_start_page() {
  ++own_navigations_;
  const HRESULT started = view_->Navigate(settings_.start_url.c_str());
  if (FAILED(started)) --own_navigations_;
  return started;
}

void RuntimeWebView::create(std::function<void(Status)> created) {
  create_environment(std::move(created), environment_retries);
}

void RuntimeWebView::create_environment(std::function<void(Status)> created, int retries_left) {
  auto options = Com<ICoreWebView2EnvironmentOptions>::adopt(
      new EnvironmentOptions(settings_.browser_arguments));
  auto on_controller = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      guarded([created](RuntimeWebView& self, HRESULT result, ICoreWebView2Controller* controller) {
        if (FAILED(result) || !controller) {
          created(Error{"the web view could not be created" + hresult_text(result)});
          return S_OK;
        }
        self.configure(Com<ICoreWebView2Controller>::share(controller), created);
        return S_OK;
      }));
  // The runtime refuses a new environment while the browser process of an earlier one on the same
  // data folder is still exiting (a setup killed and started again, or the web view built again
  // after a hang): tried once more after a moment.
  auto not_started = [self = self_, created, retries_left](HRESULT result) {
    if (retries_left > 0 && may_pass(result)) {
      run_later((*self)->parent_, environment_retry_delay, [self, created, retries_left] {
        if (*self) (*self)->create_environment(created, retries_left - 1);
      });
      return;
    }
    created(Error{"the web view runtime did not start" + hresult_text(result)});
  };
  auto on_environment = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      guarded([created, on_controller, not_started](RuntimeWebView& self, HRESULT result,
                                                    ICoreWebView2Environment* environment) {
        if (FAILED(result) || !environment) {
          not_started(FAILED(result) ? result : E_POINTER);
          return S_OK;
        }
        self.environment_ = Com<ICoreWebView2Environment>::share(environment);
        const HRESULT made =
            environment->CreateCoreWebView2Controller(self.parent_, on_controller.get());
        if (FAILED(made)) created(Error{"the web view could not be created" + hresult_text(made)});
        return S_OK;
      }));
  const HRESULT started = runtime_.create_environment(settings_.data_folder.c_str(), options.get(),
                                                      on_environment.get());
  if (FAILED(started)) not_started(started);
}

void RuntimeWebView::configure(const Com<ICoreWebView2Controller>& controller,
                               std::function<void(Status)> created) {
  controller_ = controller;
  if (FAILED(controller_->get_CoreWebView2(view_.out())) || !view_) {
    created(Error{"the web view could not be created"});
    return;
  }
  // The web view paints the window's own colour until the page paints.
  if (auto controller2 =
          controller_.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
    const Color& c = settings_.background;
    controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{c.alpha, c.red, c.green, c.blue});
  }
  apply_zoom();
  fit_to(parent_);
  // The window is shown to the system by now (cloaked until the page is ready): a web view that
  // counts as visible renders, and the page's first frame is a real one.
  controller_->put_IsVisible(TRUE);

  const Result<bool> native_drag = lock_down(view_.get());
  if (!native_drag) {
    created(native_drag.error());
    return;
  }
  const std::wstring filter = std::wstring(page_origin) + L"*";
  if (FAILED(view_->AddWebResourceRequestedFilter(filter.c_str(),
                                                  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL))) {
    created(Error{"the page could not be served"});
    return;
  }
  watch(view_.get());
  // "The script is applied asynchronously and you must wait for the completed handler before you
  // can be sure that the script is ready to execute on future navigations": a first document
  // loaded before then would have no bridge, and the page no shell to talk to.
  auto on_script = handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
      guarded([created](RuntimeWebView& self, HRESULT result, LPCWSTR) {
        if (FAILED(result)) {
          created(Error{"the page-side bridge could not be installed"});
        } else if (FAILED(self.navigate_to_start_page())) {
          created(Error{"the page could not be opened"});
        } else {
          created(success());
        }
        return S_OK;
      }));
  const std::wstring script = win32::to_wide(bridge_script(*native_drag));
  if (FAILED(view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), on_script.get()))) {
    created(Error{"the page-side bridge could not be installed"});
  }
}

void RuntimeWebView::apply_zoom() {
  if (settings_.page_zoom != 1) controller_->put_ZoomFactor(settings_.page_zoom);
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

  // Only our own page is ever loaded, and only when the shell asks for it: every other navigation
  // is refused. (Fragment changes within the page raise no NavigationStarting.)
  view->add_NavigationStarting(
      handler<ICoreWebView2NavigationStartingEventHandler>(
          IID_ICoreWebView2NavigationStartingEventHandler,
          guarded([](RuntimeWebView& self, ICoreWebView2*,
                     ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            if (is_our_page(take_string(uri)) && self.own_navigations_ > 0) {
              --self.own_navigations_;
              self.page_failed_ = false;
              self.events_.page_unloaded();
            } else {
              args->put_Cancel(TRUE);
            }
            return S_OK;
          }))
          .get(),
      &token);
  // "ContentLoading is raised before any content is loaded, including scripts added with
  // AddScriptToExecuteOnDocumentCreated": from here the new document exists, and a message posted
  // now reaches it after the bridge script has set up its listener.
  view->add_ContentLoading(handler<ICoreWebView2ContentLoadingEventHandler>(
                               IID_ICoreWebView2ContentLoadingEventHandler,
                               guarded([](RuntimeWebView& self, ICoreWebView2* sender,
                                          ICoreWebView2ContentLoadingEventArgs* args) {
                                 BOOL error_page = FALSE;
                                 args->get_IsErrorPage(&error_page);
                                 LPWSTR uri = nullptr;
                                 sender->get_Source(&uri);
                                 if (!error_page && is_our_page(take_string(uri)))
                                   self.events_.document_created();
                                 return S_OK;
                               }))
                               .get(),
                           &token);
  // Our own document that could not be shown (answered 4xx, or an error page of the runtime's)
  // is a failure like a crash. "WebView2 will report the navigation as 'unsuccessful' if the load
  // [...] did not reach the expected completion for any reason", among them a navigation the shell
  // cancelled or replaced with a later one: those report OPERATION_CANCELED and are no failure.
  view->add_NavigationCompleted(
      handler<ICoreWebView2NavigationCompletedEventHandler>(
          IID_ICoreWebView2NavigationCompletedEventHandler,
          guarded([](RuntimeWebView& self, ICoreWebView2* sender,
                     ICoreWebView2NavigationCompletedEventArgs* args) {
            BOOL ok = TRUE;
            args->get_IsSuccess(&ok);
            COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
            args->get_WebErrorStatus(&status);
            LPWSTR uri = nullptr;
            sender->get_Source(&uri);
            // A navigation that was cancelled can reset the zoom to 100% (a known fault of the
            // runtime's): every navigation's end sets it again.
            self.apply_zoom();
            if (!ok && status != COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED &&
                is_our_page(take_string(uri))) {
              self.page_failed(false);
            }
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
                                     self.hang_watch_.responsive();
                                     LPWSTR text = nullptr;
                                     if (FAILED(args->TryGetWebMessageAsString(&text)))
                                       return S_OK;  // not a text
                                     std::string message = win32::to_utf8(take_string(text));
                                     if (message == listening_notice) {
                                       self.events_.page_listening();
                                     } else {
                                       self.events_.page_message(std::move(message));
                                     }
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

  // Every request of our origin gets an answer: one left unanswered would go to the network.
  auto stream = Com<IStream>::adopt(SHCreateMemStream(
      reinterpret_cast<const BYTE*>(page.body.data()), static_cast<UINT>(page.body.size())));
  const std::wstring headers = L"Content-Type: " + win32::to_wide(page.media_type) +
                               L"\r\nContent-Security-Policy: " +
                               win32::to_wide(page.content_policy);
  Com<ICoreWebView2WebResourceResponse> response;
  const int status = stream ? page.status : 500;  // no memory for the body
  if (SUCCEEDED(environment_->CreateWebResourceResponse(stream.get(), status, reason_for(status),
                                                        headers.c_str(), response.out()))) {
    args->put_Response(response.get());
  }
}

void RuntimeWebView::page_failed(bool fresh_web_view) {
  if (std::exchange(page_failed_, true)) return;
  events_.page_unloaded();
  events_.content_failed(fresh_web_view);
}

void RuntimeWebView::process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  args->get_ProcessFailedKind(&kind);
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      // The whole web view is gone; only a new one brings the page back. This always counts:
      // whatever failed in it before, the web view that could have shown the page again is gone.
      page_failed_ = false;
      page_failed(true);
      break;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED: page_failed(false); break;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
      // hung_renderer.h: a busy machine is no failure. A navigation would be handed to the same
      // stuck renderer, so the page comes back in a web view built afresh, with a process of its
      // own: closing this one ends the stuck renderer with it.
      if (hang_watch_.unresponsive(HungRendererWatch::Clock::now())) page_failed(true);
      break;
    default: break;  // helper processes: the runtime starts them again itself
  }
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
