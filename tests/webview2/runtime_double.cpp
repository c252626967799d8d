// A test double of the web view runtime's library (EmbeddedBrowserWebView.dll): just enough of
// the environment, controller and web view objects for the shell to create its web view, and for
// a test to record what the shell asked and to play the page's part (messages, requests,
// navigations, failures). Built against the SDK's C view of the interfaces: every slot of every
// table starts as a stub that stops the process with the slot's number, and only the methods the
// shell is expected to call are filled in, so an unexpected call can never pass unnoticed.
//
// The double plays the runtime version of the folder it lies in (<version>\EBWebView\x64\): it has
// the interfaces that version has, judged by the version's build number, which is also the SDK
// build that introduced each interface. So one library, copied into several version folders,
// plays an old runtime and a current one.
//
// Set NYXOL_RUNTIME_DOUBLE_LOG to a file to get the log there too, and NYXOL_RUNTIME_DOUBLE_SCRIPT
// to steps (one per line) that play the page once it has loaded, one every 200 ms:
//   post <text>    the page posts <text>
//   close          the window gets a close request
//   visible        logs "visible 1" or "visible 0" for the window
//   fail <kind>    a process of the runtime fails (a COREWEBVIEW2_PROCESS_FAILED_KIND)
//   hang           the page stops answering, now and in every document loaded after it
//   input          input waits for the page (a click on it)
//   advance <s>    the double's clock moves on by <s> seconds (reports due meanwhile are raised)
//   await document <n>  the script waits until the n-th document has loaded
// NYXOL_RUNTIME_DOUBLE_STALL set to "environment" or "controller" makes the double never complete
// the creation of that object, as reports describe the runtime doing. NYXOL_RUNTIME_DOUBLE_OPTIONS
// names the options (runtime_double_control.h) the double starts with, separated by blanks.
//
// By default the double is kinder than the runtime: completions run at once, scripts apply at
// once, every post reaches a document. Each option makes one behaviour as the runtime's reference
// allows it, so that a test says which rule it exercises. The double's clock, on which a hung
// renderer's reports come, runs only when a test moves it on.
#define CINTERFACE
#define COBJMACROS
#define NYXOL_RUNTIME_DOUBLE
#include <windows.h>

#include <WebView2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime_double_control.h"

namespace {

// ---- text --------------------------------------------------------------------------------

std::string narrow(const wchar_t* text) {
  if (!text) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring widen(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(size > 0 ? size - 1 : 0, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  return out;
}

LPWSTR co_string(const std::wstring& text) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return out;
}

// ---- the log -----------------------------------------------------------------------------

std::mutex log_lock;
std::vector<std::string> log_lines;

void record(const std::string& line) {
  std::lock_guard lock(log_lock);
  log_lines.push_back(line);
  if (const char* file = std::getenv("NYXOL_RUNTIME_DOUBLE_LOG")) {
    std::ofstream(file, std::ios::app | std::ios::binary) << line << '\n';
  }
}

// ---- objects and their tables -----------------------------------------------------------

// Every object of the double: its table first, as COM wants, then its name for the stubs.
struct Object {
  const void* table;
  const char* name;
  LONG references;
};

[[noreturn]] void unexpected(void* self, std::size_t slot) {
  const char* name = self ? static_cast<Object*>(self)->name : "?";
  std::string line = "UNEXPECTED CALL: slot " + std::to_string(slot) + " of " + name;
  record(line);
  std::fprintf(stderr, "runtime double: %s\n", line.c_str());
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 99);
  std::abort();
}

template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE stub(void* self) {
  unexpected(self, Slot);
}

template <class Table, std::size_t... Slots>
void fill_with_stubs(Table& table, std::index_sequence<Slots...>) {
  void** slots = reinterpret_cast<void**>(&table);
  ((slots[Slots] = reinterpret_cast<void*>(&stub<Slots>)), ...);
}

// A table whose every slot stops the process until a real method is put there.
template <class Table>
Table failing_table() {
  Table table;
  fill_with_stubs(table, std::make_index_sequence<sizeof(Table) / sizeof(void*)>());
  return table;
}

template <class Interface>
ULONG STDMETHODCALLTYPE add_ref(Interface* self) {
  return InterlockedIncrement(&reinterpret_cast<Object*>(self)->references);
}
// Objects of the double live as long as the process: a test's few objects are not worth freeing.
template <class Interface>
ULONG STDMETHODCALLTYPE release(Interface* self) {
  return InterlockedDecrement(&reinterpret_cast<Object*>(self)->references);
}

// Answers IUnknown and the given interface ids with the object itself (a later interface's
// table begins with its predecessors'), and records every other id asked for.
template <class Interface, const IID*... Ids>
HRESULT STDMETHODCALLTYPE query(Interface* self, REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || (IsEqualIID(iid, *Ids) || ...)) {
    *object = self;
    add_ref(self);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

template <class Table, class Interface, const IID*... Ids>
Table unknown_table() {
  Table table = failing_table<Table>();
  table.QueryInterface = &query<Interface, Ids...>;
  table.AddRef = &add_ref<Interface>;
  table.Release = &release<Interface>;
  return table;
}

// An object of the double with the state its methods keep.
template <class State>
struct Made : Object, State {};

template <class Interface, class State, class Table>
Interface* make(const Table& table, const char* name, State state = {}) {
  auto* made = new Made<State>{{&table, name, 1}, std::move(state)};
  return reinterpret_cast<Interface*>(static_cast<Object*>(made));
}

template <class Interface, class State>
State& state_of(Interface* self) {
  return *static_cast<State*>(static_cast<Made<State>*>(reinterpret_cast<Object*>(self)));
}

struct Stateless {};

// ---- the runtime played -----------------------------------------------------------------

// The build number (third part) of the version folder this library lies in; 0 when it names none.
unsigned runtime_build() {
  static const unsigned build = [] {
    HMODULE self = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&runtime_build), &self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder = path;
    for (int up = 0; up < 3; ++up) folder.resize(folder.find_last_of(L"\\/"));
    const std::string version = narrow(folder.substr(folder.find_last_of(L"\\/") + 1).c_str());
    unsigned parts[4] = {};
    return std::sscanf(version.c_str(), "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2],
                       &parts[3]) == 4
               ? parts[2]
               : 0u;
  }();
  return build;
}

// An interface of a later SDK, with the SDK build that introduced it.
struct LaterInterface {
  const IID* iid;
  unsigned since_build;
};

template <std::size_t Count>
bool runtime_has(const LaterInterface (&interfaces)[Count], REFIID iid) {
  for (const LaterInterface& later : interfaces) {
    if (IsEqualIID(iid, *later.iid)) return runtime_build() >= later.since_build;
  }
  return false;
}

// Set by a test in this process, or for a whole setup through the environment.
std::string stall_override;
bool stall_overridden = false;

std::string stalled_step() {
  if (stall_overridden) return stall_override;
  const char* stall = std::getenv("NYXOL_RUNTIME_DOUBLE_STALL");
  return stall ? stall : "";
}

// The creation the double holds back, to complete when a test asks.
ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* stalled_controller = nullptr;
HWND stalled_parent = nullptr;

// ---- the double's world ------------------------------------------------------------------

struct Handlers {
  ICoreWebView2WebResourceRequestedEventHandler* resource = nullptr;
  ICoreWebView2NavigationStartingEventHandler* navigation_starting = nullptr;
  ICoreWebView2NavigationCompletedEventHandler* navigation_completed = nullptr;
  ICoreWebView2ContentLoadingEventHandler* content_loading = nullptr;
  ICoreWebView2NewWindowRequestedEventHandler* new_window = nullptr;
  ICoreWebView2WebMessageReceivedEventHandler* message = nullptr;
  ICoreWebView2ProcessFailedEventHandler* process_failed = nullptr;
  ICoreWebView2PermissionRequestedEventHandler* permission = nullptr;
  ICoreWebView2DownloadStartingEventHandler* download = nullptr;
};

struct World {
  HWND control = nullptr;  // on the thread that made the environment
  HWND parent = nullptr;
  ICoreWebView2Environment* environment = nullptr;
  ICoreWebView2* view = nullptr;
  Handlers handlers;
  std::vector<std::wstring> filters;
  std::wstring source;
  bool page_loaded = false;
  // The document that hears posted messages and may post its own: numbered from 1 as the runtime
  // creates them, 0 while there is none (before the first, and from a navigation's start until
  // the next document is created).
  int document = 0;
  int documents_made = 0;
  // The scripts to run at each document's creation, by what they are.
  std::vector<std::string> document_scripts;
  // A navigation stops before the event of this name until a test releases it.
  std::string hold;
  std::vector<std::pair<std::string, std::function<bool()>>> held_steps;  // one Step each
  // The next load of the page fails with this COREWEBVIEW2_WEB_ERROR_STATUS (0: it does not).
  int failing_load_status = 0;
  std::vector<std::string> script;
  bool script_started = false;
  // Every document of ours stops answering once it has loaded (a page that hangs again after each
  // reload), and `hung` while the current one's renderer does: that lasts until the web view is
  // closed, whatever is navigated meanwhile.
  bool hang_every_document = false;
  bool hung = false;
  // Whether the current document's bridge has its listener in place (its scripts have run).
  bool listening = false;
  // The navigation under way, by number: steps of a navigation that was ended are dropped.
  int navigation = 0;
  bool navigating = false;
  // The double's clock in milliseconds, moved on only by a test, and when the next report of a
  // hung renderer is due on it (input has waited that long); 0: none is due.
  long long clock_ms = 0;
  long long next_report_ms = 0;
  std::size_t reports = 0;
  double zoom = 1;
  // Environment creations still to fail, and with what.
  int failing_environments = 0;
  HRESULT environment_failure = S_OK;
};
World world;

// ---- options: the runtime as its reference allows it -----------------------------------

struct Options {
  bool late_scripts = false;
  bool late_completions = false;
  bool listener_needed = false;
  bool crash_fails_load = false;
  bool zoom_reset_on_cancel = false;
  bool script_fails = false;
};
Options runtime_options;

bool* option_named(const std::string& name) {
  if (name == "late-scripts") return &runtime_options.late_scripts;
  if (name == "late-completions") return &runtime_options.late_completions;
  if (name == "listener-needed") return &runtime_options.listener_needed;
  if (name == "crash-fails-load") return &runtime_options.crash_fails_load;
  if (name == "zoom-reset-on-cancel") return &runtime_options.zoom_reset_on_cancel;
  if (name == "script-fails") return &runtime_options.script_fails;
  return nullptr;
}

void options_from_environment() {
  static bool read = false;
  if (std::exchange(read, true)) return;
  const char* text = std::getenv("NYXOL_RUNTIME_DOUBLE_OPTIONS");
  std::istringstream names(text ? text : "");
  for (std::string name; names >> name;) {
    if (bool* option = option_named(name)) *option = true;
  }
}

constexpr UINT run_on_thread = WM_APP + 7;
constexpr UINT_PTR script_timer = 1;
constexpr UINT_PTR script_apply_timer = 2;
// "ProcessFailed [...] will continue to be raised every few seconds until the renderer process has
// become responsive again": the browser's hang timer is 15 s, and the reports come with jitter.
constexpr long long hang_timer_ms = 15000;
constexpr long long report_intervals_ms[] = {15020, 16000, 17500};

// Runs `body` on the double's thread and waits for it.
void on_double_thread(const std::function<void()>& body) {
  if (!world.control) return;
  if (GetWindowThreadProcessId(world.control, nullptr) == GetCurrentThreadId()) {
    body();
    return;
  }
  SendMessageW(world.control, run_on_thread, 0, reinterpret_cast<LPARAM>(&body));
}

// Runs `task` from the loop, later, as the runtime's own events and completions come.
void on_loop(std::function<void()> task) {
  PostMessageW(world.control, run_on_thread, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

void run_script_step();
void start_hang();
void apply_added_scripts();

LRESULT CALLBACK control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == run_on_thread) {
    (*reinterpret_cast<const std::function<void()>*>(lparam))();
    return 0;
  }
  if (message == WM_TIMER && wparam == script_timer) {
    run_script_step();
    return 0;
  }
  if (message == WM_TIMER && wparam == script_apply_timer) {
    KillTimer(window, script_apply_timer);
    apply_added_scripts();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// ---- event arguments -------------------------------------------------------------------

struct RequestState {
  std::wstring uri;
};
HRESULT STDMETHODCALLTYPE request_get_uri(ICoreWebView2WebResourceRequest* self, LPWSTR* uri) {
  *uri = co_string(state_of<ICoreWebView2WebResourceRequest, RequestState>(self).uri);
  return S_OK;
}
const ICoreWebView2WebResourceRequestVtbl request_table = [] {
  auto table = unknown_table<ICoreWebView2WebResourceRequestVtbl, ICoreWebView2WebResourceRequest,
                             &IID_ICoreWebView2WebResourceRequest>();
  table.get_Uri = &request_get_uri;
  return table;
}();

struct ResponseState {
  IStream* content = nullptr;
  int status = 0;
  std::wstring headers;
};
const ICoreWebView2WebResourceResponseVtbl response_table =
    unknown_table<ICoreWebView2WebResourceResponseVtbl, ICoreWebView2WebResourceResponse,
                  &IID_ICoreWebView2WebResourceResponse>();

struct ResourceArgsState {
  ICoreWebView2WebResourceRequest* request = nullptr;
  ICoreWebView2WebResourceResponse* response = nullptr;
};
HRESULT STDMETHODCALLTYPE resource_get_request(ICoreWebView2WebResourceRequestedEventArgs* self,
                                               ICoreWebView2WebResourceRequest** request) {
  auto& state = state_of<ICoreWebView2WebResourceRequestedEventArgs, ResourceArgsState>(self);
  add_ref(state.request);
  *request = state.request;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE resource_put_response(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                ICoreWebView2WebResourceResponse* response) {
  add_ref(response);
  state_of<ICoreWebView2WebResourceRequestedEventArgs, ResourceArgsState>(self).response = response;
  return S_OK;
}
const ICoreWebView2WebResourceRequestedEventArgsVtbl resource_args_table = [] {
  auto table = unknown_table<ICoreWebView2WebResourceRequestedEventArgsVtbl,
                             ICoreWebView2WebResourceRequestedEventArgs,
                             &IID_ICoreWebView2WebResourceRequestedEventArgs>();
  table.get_Request = &resource_get_request;
  table.put_Response = &resource_put_response;
  return table;
}();

struct NavigationArgsState {
  std::wstring uri;
  BOOL cancel = FALSE;
};
HRESULT STDMETHODCALLTYPE navigation_get_uri(ICoreWebView2NavigationStartingEventArgs* self,
                                             LPWSTR* uri) {
  *uri =
      co_string(state_of<ICoreWebView2NavigationStartingEventArgs, NavigationArgsState>(self).uri);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE navigation_put_cancel(ICoreWebView2NavigationStartingEventArgs* self,
                                                BOOL cancel) {
  state_of<ICoreWebView2NavigationStartingEventArgs, NavigationArgsState>(self).cancel = cancel;
  return S_OK;
}
const ICoreWebView2NavigationStartingEventArgsVtbl navigation_args_table = [] {
  auto table = unknown_table<ICoreWebView2NavigationStartingEventArgsVtbl,
                             ICoreWebView2NavigationStartingEventArgs,
                             &IID_ICoreWebView2NavigationStartingEventArgs>();
  table.get_Uri = &navigation_get_uri;
  table.put_Cancel = &navigation_put_cancel;
  return table;
}();

struct CompletedArgsState {
  BOOL success = TRUE;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
};
HRESULT STDMETHODCALLTYPE completed_get_success(ICoreWebView2NavigationCompletedEventArgs* self,
                                                BOOL* success) {
  *success = state_of<ICoreWebView2NavigationCompletedEventArgs, CompletedArgsState>(self).success;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE completed_get_status(ICoreWebView2NavigationCompletedEventArgs* self,
                                               COREWEBVIEW2_WEB_ERROR_STATUS* status) {
  *status = state_of<ICoreWebView2NavigationCompletedEventArgs, CompletedArgsState>(self).status;
  return S_OK;
}
const ICoreWebView2NavigationCompletedEventArgsVtbl completed_args_table = [] {
  auto table = unknown_table<ICoreWebView2NavigationCompletedEventArgsVtbl,
                             ICoreWebView2NavigationCompletedEventArgs,
                             &IID_ICoreWebView2NavigationCompletedEventArgs>();
  table.get_IsSuccess = &completed_get_success;
  table.get_WebErrorStatus = &completed_get_status;
  return table;
}();

struct ContentLoadingArgsState {
  BOOL error_page = FALSE;
};
HRESULT STDMETHODCALLTYPE content_loading_error_page(ICoreWebView2ContentLoadingEventArgs* self,
                                                     BOOL* error_page) {
  *error_page =
      state_of<ICoreWebView2ContentLoadingEventArgs, ContentLoadingArgsState>(self).error_page;
  return S_OK;
}
const ICoreWebView2ContentLoadingEventArgsVtbl content_loading_args_table = [] {
  auto table =
      unknown_table<ICoreWebView2ContentLoadingEventArgsVtbl, ICoreWebView2ContentLoadingEventArgs,
                    &IID_ICoreWebView2ContentLoadingEventArgs>();
  table.get_IsErrorPage = &content_loading_error_page;
  return table;
}();

struct NewWindowArgsState {
  BOOL handled = FALSE;
};
HRESULT STDMETHODCALLTYPE new_window_put_handled(ICoreWebView2NewWindowRequestedEventArgs* self,
                                                 BOOL handled) {
  state_of<ICoreWebView2NewWindowRequestedEventArgs, NewWindowArgsState>(self).handled = handled;
  return S_OK;
}
const ICoreWebView2NewWindowRequestedEventArgsVtbl new_window_args_table = [] {
  auto table = unknown_table<ICoreWebView2NewWindowRequestedEventArgsVtbl,
                             ICoreWebView2NewWindowRequestedEventArgs,
                             &IID_ICoreWebView2NewWindowRequestedEventArgs>();
  table.put_Handled = &new_window_put_handled;
  return table;
}();

struct MessageArgsState {
  std::wstring text;
  std::wstring source;
};
HRESULT STDMETHODCALLTYPE message_get_source(ICoreWebView2WebMessageReceivedEventArgs* self,
                                             LPWSTR* source) {
  *source =
      co_string(state_of<ICoreWebView2WebMessageReceivedEventArgs, MessageArgsState>(self).source);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE message_as_string(ICoreWebView2WebMessageReceivedEventArgs* self,
                                            LPWSTR* text) {
  *text =
      co_string(state_of<ICoreWebView2WebMessageReceivedEventArgs, MessageArgsState>(self).text);
  return S_OK;
}
const ICoreWebView2WebMessageReceivedEventArgsVtbl message_args_table = [] {
  auto table = unknown_table<ICoreWebView2WebMessageReceivedEventArgsVtbl,
                             ICoreWebView2WebMessageReceivedEventArgs,
                             &IID_ICoreWebView2WebMessageReceivedEventArgs>();
  table.get_Source = &message_get_source;
  table.TryGetWebMessageAsString = &message_as_string;
  return table;
}();

struct FailedArgsState {
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
};
HRESULT STDMETHODCALLTYPE failed_get_kind(ICoreWebView2ProcessFailedEventArgs* self,
                                          COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  *kind = state_of<ICoreWebView2ProcessFailedEventArgs, FailedArgsState>(self).kind;
  return S_OK;
}
const ICoreWebView2ProcessFailedEventArgsVtbl failed_args_table = [] {
  auto table =
      unknown_table<ICoreWebView2ProcessFailedEventArgsVtbl, ICoreWebView2ProcessFailedEventArgs,
                    &IID_ICoreWebView2ProcessFailedEventArgs>();
  table.get_ProcessFailedKind = &failed_get_kind;
  return table;
}();

struct DownloadArgsState {
  BOOL cancel = FALSE;
  BOOL handled = FALSE;
};
HRESULT STDMETHODCALLTYPE download_put_cancel(ICoreWebView2DownloadStartingEventArgs* self,
                                              BOOL cancel) {
  state_of<ICoreWebView2DownloadStartingEventArgs, DownloadArgsState>(self).cancel = cancel;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE download_put_handled(ICoreWebView2DownloadStartingEventArgs* self,
                                               BOOL handled) {
  state_of<ICoreWebView2DownloadStartingEventArgs, DownloadArgsState>(self).handled = handled;
  return S_OK;
}
const ICoreWebView2DownloadStartingEventArgsVtbl download_args_table = [] {
  auto table = unknown_table<ICoreWebView2DownloadStartingEventArgsVtbl,
                             ICoreWebView2DownloadStartingEventArgs,
                             &IID_ICoreWebView2DownloadStartingEventArgs>();
  table.put_Cancel = &download_put_cancel;
  table.put_Handled = &download_put_handled;
  return table;
}();

struct PermissionArgsState {
  COREWEBVIEW2_PERMISSION_KIND kind{};
  std::wstring uri;
  int state = -1;  // not answered
};
HRESULT STDMETHODCALLTYPE permission_get_kind(ICoreWebView2PermissionRequestedEventArgs* self,
                                              COREWEBVIEW2_PERMISSION_KIND* kind) {
  *kind = state_of<ICoreWebView2PermissionRequestedEventArgs, PermissionArgsState>(self).kind;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE permission_get_uri(ICoreWebView2PermissionRequestedEventArgs* self,
                                             LPWSTR* uri) {
  *uri =
      co_string(state_of<ICoreWebView2PermissionRequestedEventArgs, PermissionArgsState>(self).uri);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE permission_put_state(ICoreWebView2PermissionRequestedEventArgs* self,
                                               COREWEBVIEW2_PERMISSION_STATE state) {
  state_of<ICoreWebView2PermissionRequestedEventArgs, PermissionArgsState>(self).state = state;
  return S_OK;
}
const ICoreWebView2PermissionRequestedEventArgsVtbl permission_args_table = [] {
  auto table = unknown_table<ICoreWebView2PermissionRequestedEventArgsVtbl,
                             ICoreWebView2PermissionRequestedEventArgs,
                             &IID_ICoreWebView2PermissionRequestedEventArgs>();
  table.get_PermissionKind = &permission_get_kind;
  table.get_Uri = &permission_get_uri;
  table.put_State = &permission_put_state;
  return table;
}();

// ---- playing the page ------------------------------------------------------------------

bool matches_filter(const std::wstring& uri) {
  for (const std::wstring& filter : world.filters) {
    const std::wstring prefix =
        filter.ends_with(L'*') ? filter.substr(0, filter.size() - 1) : filter;
    if (uri.starts_with(prefix)) return true;
  }
  return false;
}

ResponseState* request(const std::wstring& uri) {
  if (!world.handlers.resource || !matches_filter(uri)) return nullptr;
  auto* request_object =
      make<ICoreWebView2WebResourceRequest>(request_table, "WebResourceRequest", RequestState{uri});
  auto* args = make<ICoreWebView2WebResourceRequestedEventArgs>(
      resource_args_table, "WebResourceRequestedEventArgs", ResourceArgsState{request_object});
  world.handlers.resource->lpVtbl->Invoke(world.handlers.resource, world.view, args);
  auto* response =
      state_of<ICoreWebView2WebResourceRequestedEventArgs, ResourceArgsState>(args).response;
  return response ? &state_of<ICoreWebView2WebResourceResponse, ResponseState>(response) : nullptr;
}

int navigation_starting(const std::wstring& uri) {
  if (!world.handlers.navigation_starting) return -1;
  auto* args = make<ICoreWebView2NavigationStartingEventArgs>(
      navigation_args_table, "NavigationStartingEventArgs", NavigationArgsState{uri});
  world.handlers.navigation_starting->lpVtbl->Invoke(world.handlers.navigation_starting, world.view,
                                                     args);
  return state_of<ICoreWebView2NavigationStartingEventArgs, NavigationArgsState>(args).cancel ? 1
                                                                                              : 0;
}

// Only a document that exists posts: from its creation (when the injected scripts have run, and
// before any script of the page's own) until the next navigation starts. -2 without one. A
// renderer that hangs posts nothing.
int post(const std::wstring& text, const std::wstring& source) {
  if (world.document == 0) {
    record("post refused: no document");
    return -2;
  }
  if (world.hung) {
    record("post refused: the renderer hangs");
    return -2;
  }
  if (!world.handlers.message) return -1;
  auto* args = make<ICoreWebView2WebMessageReceivedEventArgs>(
      message_args_table, "WebMessageReceivedEventArgs", MessageArgsState{text, source});
  return world.handlers.message->lpVtbl->Invoke(world.handlers.message, world.view, args);
}

// A navigation's events as the documentation orders them ("Navigation events for WebView2
// apps"): NavigationStarting, SourceChanged, ContentLoading, HistoryChanged, DOMContentLoaded,
// NavigationCompleted. Each is raised from the loop on its own, as the runtime's events arrive
// one by one, so that the shell's loop runs between them; a test may hold the navigation before
// any of them. The events the shell does not listen to are only logged.
// One event of a navigation; false ends the navigation there.
using Step = std::pair<std::string, std::function<bool()>>;
void run_steps(std::vector<Step> steps);

// The rest of the navigation, from the loop, unless it was ended meanwhile.
void post_steps(std::vector<Step> steps) {
  on_loop([navigation = world.navigation, steps = std::move(steps)]() mutable {
    if (navigation == world.navigation) run_steps(std::move(steps));
  });
}

// The navigation under way ends where it is: its remaining events never come.
void end_navigation() {
  ++world.navigation;
  world.navigating = false;
  world.held_steps.clear();
}

void run_steps(std::vector<Step> steps) {
  if (steps.empty()) return;
  if (!world.hold.empty() && steps.front().first == world.hold) {
    world.hold.clear();
    record("held before " + steps.front().first);
    world.held_steps = std::move(steps);
    return;
  }
  auto [name, step] = std::move(steps.front());
  steps.erase(steps.begin());
  record("event " + name);
  if (step()) post_steps(std::move(steps));
}

void complete_navigation(BOOL success, COREWEBVIEW2_WEB_ERROR_STATUS status) {
  if (!world.handlers.navigation_completed) return;
  auto* args = make<ICoreWebView2NavigationCompletedEventArgs>(
      completed_args_table, "NavigationCompletedEventArgs", CompletedArgsState{success, status});
  world.handlers.navigation_completed->lpVtbl->Invoke(world.handlers.navigation_completed,
                                                      world.view, args);
}

// ContentLoading "is raised before any content is loaded, including scripts added with
// AddScriptToExecuteOnDocumentCreated": the new document exists from here, its injected scripts
// run first, and messages posted from now on reach it after them.
void create_document(bool error_page) {
  world.document = ++world.documents_made;
  world.listening = false;
  std::string scripts;
  for (const std::string& script : world.document_scripts) scripts += " " + script;
  record("document " + std::to_string(world.document) + " created" +
         (error_page ? " (the runtime's error page)" : "") + ", scripts:" + scripts);
  if (world.handlers.content_loading) {
    auto* args = make<ICoreWebView2ContentLoadingEventArgs>(
        content_loading_args_table, "ContentLoadingEventArgs",
        ContentLoadingArgsState{error_page ? TRUE : FALSE});
    world.handlers.content_loading->lpVtbl->Invoke(world.handlers.content_loading, world.view,
                                                   args);
  }
  // Then the injected scripts run: the bridge sets up its listener and says so.
  if (std::ranges::find(world.document_scripts, "bridge") == world.document_scripts.end()) return;
  world.listening = true;
  record("bridge listening");
  post(L"listening", world.source);
}

// How a navigation's document came back.
struct Loaded {
  BOOL success = TRUE;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  bool error_page = false;  // the runtime shows its own page instead
};

// "WebView2 will report the navigation as 'unsuccessful' if [...] the app cancel[s] a
// navigation": completed, with OPERATION_CANCELED; the document before stays. A cancelled
// navigation can reset the zoom factor (a known fault of the runtime's), with the option.
void cancelled(const std::wstring& uri) {
  record("navigation cancelled " + narrow(uri.c_str()));
  if (runtime_options.zoom_reset_on_cancel && world.zoom != 1) {
    world.zoom = 1;
    record("zoom reset to 1.000");
  }
  complete_navigation(FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
}

void load(const std::wstring& uri) {
  auto loaded = std::make_shared<Loaded>();
  std::vector<Step> steps;
  steps.emplace_back("NavigationStarting", [uri, loaded] {
    if (navigation_starting(uri) == 1) {
      world.navigating = false;
      cancelled(uri);
      return false;
    }
    // A renderer that hangs gets the navigation too, and never commits it: only closing the web
    // view ends it.
    if (world.hung) {
      record("navigation waits for the hung renderer");
      return false;
    }
    // The document before is leaving: it hears nothing more, and says nothing more.
    world.document = 0;
    world.listening = false;
    world.page_loaded = false;
    const ResponseState* document = request(uri);
    record(document ? "document " + std::to_string(document->status)
                    : std::string("document unanswered"));
    if (const int status = std::exchange(world.failing_load_status, 0)) {
      *loaded = {FALSE, static_cast<COREWEBVIEW2_WEB_ERROR_STATUS>(status), true};
    } else if (!document) {
      // Unanswered, the request goes to the network, where the page's name never resolves.
      *loaded = {FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED, true};
    } else if (document->status >= 400) {
      // The server's own content is shown, and the navigation counts as failed.
      *loaded = {FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, false};
    }
    return true;
  });
  steps.emplace_back("SourceChanged", [uri] {
    world.source = uri;
    return true;
  });
  steps.emplace_back("ContentLoading", [loaded] {
    create_document(loaded->error_page);
    return true;
  });
  steps.emplace_back("HistoryChanged", [] { return true; });
  steps.emplace_back("DOMContentLoaded", [] { return true; });
  steps.emplace_back("NavigationCompleted", [loaded] {
    world.navigating = false;
    complete_navigation(loaded->success, loaded->status);
    world.page_loaded = true;
    if (world.hang_every_document) start_hang();
    if (!world.script.empty() && !world.script_started) {
      world.script_started = true;
      SetTimer(world.control, script_timer, 200, nullptr);
    }
    return true;
  });
  world.navigating = true;
  run_steps(std::move(steps));
}

void fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  if (!world.handlers.process_failed) return;
  auto* args = make<ICoreWebView2ProcessFailedEventArgs>(
      failed_args_table, "ProcessFailedEventArgs", FailedArgsState{kind});
  world.handlers.process_failed->lpVtbl->Invoke(world.handlers.process_failed, world.view, args);
  // A renderer that ends while a navigation is under way leaves that navigation unfinished: the
  // runtime completes it as failed too, as a separate event.
  if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
      runtime_options.crash_fails_load && world.navigating) {
    end_navigation();
    record("the navigation under way failed with the renderer");
    on_loop([] { complete_navigation(FALSE, COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED); });
  }
}

// The renderer answers no input. The runtime notices only input that waits: its hang timer runs
// from there, and "the ProcessFailed event will continue to be raised every few seconds until the
// renderer process has become responsive again".
void start_hang() {
  if (std::exchange(world.hung, true)) return;
  record("hung");
}

void input_waits() {
  record("input waits");
  if (world.hung && world.next_report_ms == 0)
    world.next_report_ms = world.clock_ms + hang_timer_ms;
}

// The double's clock moves on: the reports due meanwhile come in their order, each at its time.
void advance_clock(long long ms) {
  const long long until = world.clock_ms + ms;
  while (world.hung && world.next_report_ms != 0 && world.next_report_ms <= until) {
    world.clock_ms = world.next_report_ms;
    const long long interval =
        report_intervals_ms[world.reports++ % std::size(report_intervals_ms)];
    world.next_report_ms += interval;
    record("unresponsive reported at " + std::to_string(world.clock_ms) + " ms");
    fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
  }
  world.clock_ms = until;
}

// The web view is closed: its renderer goes with it, hung or not, and so does its navigation.
void close_web_view() {
  if (world.hung) record("the hung renderer ended");
  world.hung = false;
  world.next_report_ms = 0;
  world.document = 0;
  world.listening = false;
  world.page_loaded = false;
  world.handlers = {};
  end_navigation();
}

void run_script_step() {
  if (world.script.empty()) {
    KillTimer(world.control, script_timer);
    return;
  }
  const std::string step = world.script.front();
  if (step.starts_with("await document ") &&
      (world.documents_made < std::atoi(step.c_str() + 15) || !world.page_loaded)) {
    return;  // not yet: looked at again at the next turn
  }
  world.script.erase(world.script.begin());
  record("step " + step);
  if (step.starts_with("post ")) {
    post(widen(step.substr(5)), world.source);
  } else if (step == "close") {
    PostMessageW(world.parent, WM_CLOSE, 0, 0);
  } else if (step == "visible") {
    record(std::string("visible ") + (IsWindowVisible(world.parent) ? "1" : "0"));
  } else if (step.starts_with("fail ")) {
    fail_process(static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(std::atoi(step.c_str() + 5)));
  } else if (step == "hang") {
    world.hang_every_document = true;
    start_hang();
  } else if (step == "input") {
    input_waits();
  } else if (step.starts_with("advance ")) {
    advance_clock(std::atoll(step.c_str() + 8) * 1000);
  }
}

// ---- the web view ----------------------------------------------------------------------

// Every setting of the kind the shell turns on or off, through the latest settings interface.
#define NYXOL_DOUBLE_SETTINGS(X)      \
  X(IsScriptEnabled)                  \
  X(IsWebMessageEnabled)              \
  X(AreDefaultScriptDialogsEnabled)   \
  X(IsStatusBarEnabled)               \
  X(AreDevToolsEnabled)               \
  X(AreDefaultContextMenusEnabled)    \
  X(AreHostObjectsAllowed)            \
  X(IsZoomControlEnabled)             \
  X(IsBuiltInErrorPageEnabled)        \
  X(AreBrowserAcceleratorKeysEnabled) \
  X(IsPasswordAutosaveEnabled)        \
  X(IsGeneralAutofillEnabled)         \
  X(IsPinchZoomEnabled)               \
  X(IsSwipeNavigationEnabled)         \
  X(IsReputationCheckingRequired)     \
  X(IsNonClientRegionSupportEnabled)

#define NYXOL_DOUBLE_RECORDED_SETTING(name)                                            \
  HRESULT STDMETHODCALLTYPE settings_put_##name(ICoreWebView2Settings9*, BOOL value) { \
    record("Settings put_" #name " " + std::to_string(value));                         \
    return S_OK;                                                                       \
  }
NYXOL_DOUBLE_SETTINGS(NYXOL_DOUBLE_RECORDED_SETTING)

const LaterInterface later_settings[] = {
    {&IID_ICoreWebView2Settings2, 864},  {&IID_ICoreWebView2Settings3, 864},
    {&IID_ICoreWebView2Settings4, 864},  {&IID_ICoreWebView2Settings5, 902},
    {&IID_ICoreWebView2Settings6, 992},  {&IID_ICoreWebView2Settings7, 1264},
    {&IID_ICoreWebView2Settings8, 1661}, {&IID_ICoreWebView2Settings9, 2420},
};

HRESULT STDMETHODCALLTYPE settings_query(ICoreWebView2Settings9* self, REFIID iid, void** object) {
  if (runtime_has(later_settings, iid)) {
    *object = self;
    add_ref(self);
    return S_OK;
  }
  return query<ICoreWebView2Settings9, &IID_ICoreWebView2Settings>(self, iid, object);
}
const ICoreWebView2Settings9Vtbl settings_table = [] {
  auto table = unknown_table<ICoreWebView2Settings9Vtbl, ICoreWebView2Settings9,
                             &IID_ICoreWebView2Settings>();
  table.QueryInterface = &settings_query;
#define NYXOL_DOUBLE_FILL_SETTING(name) table.put_##name = &settings_put_##name;
  NYXOL_DOUBLE_SETTINGS(NYXOL_DOUBLE_FILL_SETTING)
  return table;
}();

HRESULT STDMETHODCALLTYPE view_get_settings(ICoreWebView2*, ICoreWebView2Settings** settings) {
  *settings = reinterpret_cast<ICoreWebView2Settings*>(
      make<ICoreWebView2Settings9>(settings_table, "ICoreWebView2Settings", Stateless{}));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_get_source(ICoreWebView2*, LPWSTR* uri) {
  *uri = co_string(world.source);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_navigate(ICoreWebView2*, LPCWSTR uri) {
  record("Navigate " + narrow(uri));
  // Later, from the loop, as the runtime does.
  auto* target = new std::wstring(uri);
  PostMessageW(world.control, run_on_thread, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>([target] {
                 load(*target);
                 delete target;
               })));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_reload(ICoreWebView2*) {
  record("Reload");
  std::wstring uri = world.source;
  PostMessageW(world.control, run_on_thread, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>([uri] { load(uri); })));
  return S_OK;
}
// A script added, and the handler that hears when it is in place (none: nobody asked).
struct AddedScript {
  std::string kind;  // "bridge" or "other"
  ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* completed = nullptr;
};
std::vector<AddedScript> scripts_to_apply;

// The scripts added take effect for the documents created from now on, and their handlers hear it.
void apply_added_scripts() {
  for (AddedScript& added : std::exchange(scripts_to_apply, {})) {
    world.document_scripts.push_back(added.kind);
    record("script applied: " + added.kind);
    if (!added.completed) continue;
    const HRESULT result = runtime_options.script_fails ? E_FAIL : S_OK;
    added.completed->lpVtbl->Invoke(added.completed, result, L"1");
    added.completed->lpVtbl->Release(added.completed);
  }
}

// "Applied asynchronously": with the option, only once the loop has nothing else to do (a timer's
// message comes only then), so after the navigation already asked for has run its course.
HRESULT STDMETHODCALLTYPE
view_add_script(ICoreWebView2*, LPCWSTR script,
                ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* completed) {
  const std::string text = narrow(script);
  const bool bridge = text.find("__SETUP_SHELL__") != std::string::npos;
  record("AddScriptToExecuteOnDocumentCreated" + std::string(bridge ? " bridge" : "") +
         std::string(text.find("const nativeDrag = false;") != std::string::npos ? " drag-messages"
                                                                                 : ""));
  if (completed) completed->lpVtbl->AddRef(completed);
  scripts_to_apply.push_back({bridge ? "bridge" : "other", completed});
  if (runtime_options.late_scripts) {
    SetTimer(world.control, script_apply_timer, 1, nullptr);
  } else if (runtime_options.late_completions) {
    on_loop(apply_added_scripts);
  } else {
    apply_added_scripts();
  }
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_add_filter(ICoreWebView2*, const LPCWSTR uri,
                                          const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  record("AddWebResourceRequestedFilter " + narrow(uri) + " " + std::to_string(context));
  world.filters.emplace_back(uri);
  return S_OK;
}
// A message reaches the document there is when it is posted; with none (a navigation under way)
// it is lost.
// With the option, also a document whose scripts have not run yet ("a navigation before the message
// reaches the page discards it", and ContentLoading comes before the document's scripts).
HRESULT STDMETHODCALLTYPE view_post_json(ICoreWebView2*, LPCWSTR json) {
  const bool reaches = world.document && (world.listening || !runtime_options.listener_needed);
  record(std::string(reaches ? "PostWebMessageAsJson " : "PostWebMessageAsJson lost ") +
         narrow(json));
  return S_OK;
}

template <class Handler, Handler* Handlers::*Slot>
HRESULT STDMETHODCALLTYPE view_add_handler(ICoreWebView2*, Handler* handler,
                                           EventRegistrationToken* token) {
  handler->lpVtbl->AddRef(handler);
  world.handlers.*Slot = handler;
  token->value = reinterpret_cast<INT64>(handler);
  return S_OK;
}

const ICoreWebView2Vtbl view_table = [] {
  auto table = unknown_table<ICoreWebView2Vtbl, ICoreWebView2, &IID_ICoreWebView2>();
  table.get_Settings = &view_get_settings;
  table.get_Source = &view_get_source;
  table.Navigate = &view_navigate;
  table.Reload = &view_reload;
  table.AddScriptToExecuteOnDocumentCreated = &view_add_script;
  table.AddWebResourceRequestedFilter = &view_add_filter;
  table.PostWebMessageAsJson = &view_post_json;
  table.add_WebResourceRequested =
      &view_add_handler<ICoreWebView2WebResourceRequestedEventHandler, &Handlers::resource>;
  table.add_NavigationStarting = &view_add_handler<ICoreWebView2NavigationStartingEventHandler,
                                                   &Handlers::navigation_starting>;
  table.add_NavigationCompleted = &view_add_handler<ICoreWebView2NavigationCompletedEventHandler,
                                                    &Handlers::navigation_completed>;
  table.add_ContentLoading =
      &view_add_handler<ICoreWebView2ContentLoadingEventHandler, &Handlers::content_loading>;
  table.add_NewWindowRequested =
      &view_add_handler<ICoreWebView2NewWindowRequestedEventHandler, &Handlers::new_window>;
  table.add_WebMessageReceived =
      &view_add_handler<ICoreWebView2WebMessageReceivedEventHandler, &Handlers::message>;
  table.add_ProcessFailed =
      &view_add_handler<ICoreWebView2ProcessFailedEventHandler, &Handlers::process_failed>;
  table.add_PermissionRequested =
      &view_add_handler<ICoreWebView2PermissionRequestedEventHandler, &Handlers::permission>;
  return table;
}();

// Downloads came with the fourth version of the web view; its table begins with the first's.
const LaterInterface later_views[] = {
    {&IID_ICoreWebView2_2, 902},
    {&IID_ICoreWebView2_3, 902},
    {&IID_ICoreWebView2_4, 902},
};
HRESULT STDMETHODCALLTYPE view_query(ICoreWebView2_4* self, REFIID iid, void** object) {
  if (runtime_has(later_views, iid)) {
    *object = self;
    add_ref(self);
    return S_OK;
  }
  return query<ICoreWebView2_4, &IID_ICoreWebView2>(self, iid, object);
}
HRESULT STDMETHODCALLTYPE view_add_download(ICoreWebView2_4*,
                                            ICoreWebView2DownloadStartingEventHandler* handler,
                                            EventRegistrationToken* token) {
  handler->lpVtbl->AddRef(handler);
  world.handlers.download = handler;
  token->value = reinterpret_cast<INT64>(handler);
  return S_OK;
}
const ICoreWebView2_4Vtbl view4_table = [] {
  auto table = failing_table<ICoreWebView2_4Vtbl>();
  std::memcpy(&table, &view_table, sizeof view_table);
  table.QueryInterface = &view_query;
  table.add_DownloadStarting = &view_add_download;
  return table;
}();

// ---- the controller --------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE controller_put_visible(ICoreWebView2Controller2*, BOOL visible) {
  record("put_IsVisible " + std::to_string(visible));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_bounds(ICoreWebView2Controller2*, RECT bounds) {
  record("put_Bounds " + std::to_string(bounds.right - bounds.left) + "x" +
         std::to_string(bounds.bottom - bounds.top));
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_zoom(ICoreWebView2Controller2*, double zoom) {
  world.zoom = zoom;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", zoom);
  record(std::string("put_ZoomFactor ") + text);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_move_focus(ICoreWebView2Controller2*,
                                                COREWEBVIEW2_MOVE_FOCUS_REASON) {
  record("MoveFocus");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_parent_moved(ICoreWebView2Controller2*) { return S_OK; }
HRESULT STDMETHODCALLTYPE controller_close(ICoreWebView2Controller2*) {
  record("Close");
  close_web_view();
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_view(ICoreWebView2Controller2*, ICoreWebView2** view) {
  add_ref(world.view);
  *view = world.view;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_background(ICoreWebView2Controller2*,
                                                    COREWEBVIEW2_COLOR colour) {
  record("put_DefaultBackgroundColor " + std::to_string(colour.R) + "," + std::to_string(colour.G) +
         "," + std::to_string(colour.B) + "," + std::to_string(colour.A));
  return S_OK;
}
const ICoreWebView2Controller2Vtbl controller_table = [] {
  auto table = unknown_table<ICoreWebView2Controller2Vtbl, ICoreWebView2Controller2,
                             &IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2>();
  table.put_IsVisible = &controller_put_visible;
  table.put_Bounds = &controller_put_bounds;
  table.put_ZoomFactor = &controller_put_zoom;
  table.MoveFocus = &controller_move_focus;
  table.NotifyParentWindowPositionChanged = &controller_parent_moved;
  table.Close = &controller_close;
  table.get_CoreWebView2 = &controller_get_view;
  table.put_DefaultBackgroundColor = &controller_put_background;
  return table;
}();

// ---- the environment -------------------------------------------------------------------

HRESULT complete_controller(HWND parent,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
HRESULT STDMETHODCALLTYPE
environment_create_controller(ICoreWebView2Environment*, HWND parent,
                              ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  char class_name[64] = {};
  GetClassNameA(parent, class_name, sizeof class_name);
  record(std::string("CreateCoreWebView2Controller ") + class_name);
  if (stalled_step() == "controller") {
    handler->lpVtbl->AddRef(handler);  // held, and called only when a test asks
    stalled_controller = handler;
    stalled_parent = parent;
    return S_OK;
  }
  return complete_controller(parent, handler);
}
HRESULT complete_controller(HWND parent,
                            ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  world.parent = parent;
  world.handlers = {};
  world.filters.clear();
  world.document_scripts.clear();
  scripts_to_apply.clear();
  world.document = 0;
  world.listening = false;
  world.page_loaded = false;
  world.zoom = 1;
  world.view = reinterpret_cast<ICoreWebView2*>(
      make<ICoreWebView2_4>(view4_table, "ICoreWebView2", Stateless{}));
  auto* controller = reinterpret_cast<ICoreWebView2Controller*>(
      make<ICoreWebView2Controller2>(controller_table, "ICoreWebView2Controller2", Stateless{}));
  if (!runtime_options.late_completions) return handler->lpVtbl->Invoke(handler, S_OK, controller);
  handler->lpVtbl->AddRef(handler);
  on_loop([handler, controller] {
    handler->lpVtbl->Invoke(handler, S_OK, controller);
    handler->lpVtbl->Release(handler);
  });
  return S_OK;
}
HRESULT STDMETHODCALLTYPE environment_create_response(ICoreWebView2Environment*, IStream* content,
                                                      int status, LPCWSTR, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) {
  if (content) IStream_AddRef(content);
  *response = make<ICoreWebView2WebResourceResponse>(response_table, "WebResourceResponse",
                                                     ResponseState{content, status, headers});
  return S_OK;
}
const ICoreWebView2EnvironmentVtbl environment_table = [] {
  auto table = unknown_table<ICoreWebView2EnvironmentVtbl, ICoreWebView2Environment,
                             &IID_ICoreWebView2Environment>();
  table.CreateCoreWebView2Controller = &environment_create_controller;
  table.CreateWebResourceResponse = &environment_create_response;
  return table;
}();

std::vector<std::string> script_from_environment() {
  std::vector<std::string> steps;
  if (const char* text = std::getenv("NYXOL_RUNTIME_DOUBLE_SCRIPT")) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) steps.push_back(line);
    }
  }
  return steps;
}

int copy_out(const std::string& text, char* buffer, int capacity) {
  if (buffer && capacity > 0) {
    const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
  }
  return static_cast<int>(text.size());
}

}  // namespace

// ---- the runtime library's own exports ---------------------------------------------------

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool check_runtime, int runtime_type, PCWSTR data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  std::string arguments = "(none)";
  if (options) {
    ICoreWebView2EnvironmentOptions* typed = nullptr;
    if (SUCCEEDED(options->lpVtbl->QueryInterface(options, IID_ICoreWebView2EnvironmentOptions,
                                                  reinterpret_cast<void**>(&typed)))) {
      LPWSTR text = nullptr;
      typed->lpVtbl->get_AdditionalBrowserArguments(typed, &text);
      arguments = narrow(text);
      CoTaskMemFree(text);
      typed->lpVtbl->Release(typed);
    }
  }
  record("CreateEnvironment check=" + std::to_string(check_runtime) +
         " type=" + std::to_string(runtime_type) + " folder=" + narrow(data_folder) +
         " arguments=" + arguments);
  if (!world.control) {
    WNDCLASSW control_class{};
    control_class.lpfnWndProc = control_procedure;
    control_class.hInstance = GetModuleHandleW(nullptr);
    control_class.lpszClassName = L"NyxolRuntimeDoubleControl";
    RegisterClassW(&control_class);
    world.control = CreateWindowW(control_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, control_class.hInstance, nullptr);
    world.script = script_from_environment();
    options_from_environment();
  }
  if (stalled_step() == "environment") {
    handler->lpVtbl->AddRef(handler);  // held, and never called
    return S_OK;
  }
  // As after a setup was killed and started again: the earlier browser process is still exiting.
  HRESULT result = S_OK;
  ICoreWebView2Environment* environment = nullptr;
  if (world.failing_environments > 0) {
    --world.failing_environments;
    result = world.environment_failure;
    record("environment refused");
  } else {
    environment = world.environment =
        make<ICoreWebView2Environment>(environment_table, "ICoreWebView2Environment", Stateless{});
  }
  if (!runtime_options.late_completions)
    return handler->lpVtbl->Invoke(handler, result, environment);
  handler->lpVtbl->AddRef(handler);
  on_loop([handler, result, environment] {
    handler->lpVtbl->Invoke(handler, result, environment);
    handler->lpVtbl->Release(handler);
  });
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }

// ---- what tests ask of the double --------------------------------------------------------

int runtime_double_log(char* buffer, int capacity) {
  std::string text;
  {
    std::lock_guard lock(log_lock);
    for (const std::string& line : log_lines) text += line + "\n";
  }
  return copy_out(text, buffer, capacity);
}

int runtime_double_page_loaded() {
  int loaded = 0;
  on_double_thread([&] { loaded = world.page_loaded ? 1 : 0; });
  return loaded;
}

void runtime_double_stall(const char* step) {
  const std::string name = step ? step : "";
  on_double_thread([&] {
    stall_override = name;
    stall_overridden = true;
  });
}

void runtime_double_complete_stalled() {
  on_double_thread([] {
    auto* handler = std::exchange(stalled_controller, nullptr);
    if (!handler) return;
    record("stalled creation completed");
    complete_controller(stalled_parent, handler);
  });
}

int runtime_double_document() {
  int document = 0;
  on_double_thread([&] { document = world.document; });
  return document;
}

void runtime_double_hold(const char* event) {
  const std::string name = event;
  on_double_thread([&] { world.hold = name; });
}

void runtime_double_release() {
  on_double_thread([] {
    auto steps = std::exchange(world.held_steps, {});
    if (steps.empty()) return;
    // The held event itself now, then the rest from the loop, where a hold set meanwhile stops
    // the same navigation again.
    auto [name, step] = std::move(steps.front());
    steps.erase(steps.begin());
    record("event " + name);
    if (step()) post_steps(std::move(steps));
  });
}

void runtime_double_fail_next_load(int web_error_status) {
  on_double_thread([&] { world.failing_load_status = web_error_status; });
}

int runtime_double_post(const char* text, const char* source) {
  int result = -1;
  on_double_thread([&] { result = post(widen(text), widen(source)); });
  return result;
}

int runtime_double_navigate(const char* uri) {
  int result = -1;
  on_double_thread([&] {
    result = navigation_starting(widen(uri));
    if (result == 1) cancelled(widen(uri));
  });
  return result;
}

int runtime_double_new_window(const char* uri) {
  int result = -1;
  on_double_thread([&] {
    if (!world.handlers.new_window) return;
    (void)uri;
    auto* args = make<ICoreWebView2NewWindowRequestedEventArgs>(
        new_window_args_table, "NewWindowRequestedEventArgs", NewWindowArgsState{});
    world.handlers.new_window->lpVtbl->Invoke(world.handlers.new_window, world.view, args);
    result = state_of<ICoreWebView2NewWindowRequestedEventArgs, NewWindowArgsState>(args).handled
                 ? 1
                 : 0;
  });
  return result;
}

int runtime_double_request(const char* uri, char* headers, int headers_capacity,
                           unsigned char* body, int body_capacity, int* body_size) {
  int status = 0;
  on_double_thread([&] {
    ResponseState* response = request(widen(uri));
    if (!response) return;
    status = response->status;
    copy_out(narrow(response->headers.c_str()), headers, headers_capacity);
    STATSTG stat{};
    IStream_Stat(response->content, &stat, STATFLAG_NONAME);
    *body_size = static_cast<int>(stat.cbSize.QuadPart);
    LARGE_INTEGER start{};
    IStream_Seek(response->content, start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    IStream_Read(response->content, body, static_cast<ULONG>(std::min(*body_size, body_capacity)),
                 &read);
  });
  return status;
}

void runtime_double_fail_process(int kind) {
  on_double_thread([&] { fail_process(static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(kind)); });
}

int runtime_double_download() {
  int result = -1;
  on_double_thread([&] {
    if (!world.handlers.download) return;
    auto* args = make<ICoreWebView2DownloadStartingEventArgs>(
        download_args_table, "DownloadStartingEventArgs", DownloadArgsState{});
    world.handlers.download->lpVtbl->Invoke(world.handlers.download, world.view, args);
    const auto& state = state_of<ICoreWebView2DownloadStartingEventArgs, DownloadArgsState>(args);
    result = state.cancel ? 1 : 0;
  });
  return result;
}

int runtime_double_permission(int kind, const char* uri) {
  int state = -1;
  on_double_thread([&] {
    if (!world.handlers.permission) return;
    auto* args = make<ICoreWebView2PermissionRequestedEventArgs>(
        permission_args_table, "PermissionRequestedEventArgs",
        PermissionArgsState{static_cast<COREWEBVIEW2_PERMISSION_KIND>(kind), widen(uri)});
    world.handlers.permission->lpVtbl->Invoke(world.handlers.permission, world.view, args);
    state = state_of<ICoreWebView2PermissionRequestedEventArgs, PermissionArgsState>(args).state;
  });
  return state;
}

// Settings a test makes before the double has a thread of its own (its first environment) are
// made at once.
void configure(const std::function<void()>& body) {
  if (world.control) {
    on_double_thread(body);
  } else {
    body();
  }
}

int runtime_double_option(const char* name, int on) {
  const std::string option = name;
  int known = 0;
  configure([&] {
    if (option.empty()) {
      runtime_options = {};
      known = 1;
    } else if (bool* found = option_named(option)) {
      *found = on != 0;
      known = 1;
    }
  });
  return known;
}

void runtime_double_fail_environments(long result, int count) {
  configure([&] {
    world.environment_failure = static_cast<HRESULT>(result);
    world.failing_environments = count;
  });
}

void runtime_double_hang(void) {
  on_double_thread([] { start_hang(); });
}

void runtime_double_input(void) {
  on_double_thread([] { input_waits(); });
}

void runtime_double_advance_clock(int milliseconds) {
  on_double_thread([&] { advance_clock(milliseconds); });
}

int runtime_double_zoom_percent(void) {
  int percent = 0;
  on_double_thread([&] { percent = static_cast<int>(world.zoom * 100 + 0.5); });
  return percent;
}
