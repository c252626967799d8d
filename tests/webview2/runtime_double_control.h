// The test double of the web view runtime's library: what a test asks of it beyond the runtime's
// own entry point. Every call runs on the thread that created the environment (the shell's main
// thread) and waits for it there, so a test may call from a thread of its own. Texts are UTF-8.
#pragma once

#include <cstdint>

#ifdef NYXOL_RUNTIME_DOUBLE
#define NYXOL_DOUBLE_API extern "C" __declspec(dllexport)
#else
#define NYXOL_DOUBLE_API extern "C" __declspec(dllimport)
#endif

// The calls the double has received, one line each, oldest first; copies up to `capacity` bytes
// and answers the whole length.
NYXOL_DOUBLE_API int runtime_double_log(char* buffer, int capacity);
// Whether the page has loaded since the last look (the first navigation completed).
NYXOL_DOUBLE_API int runtime_double_page_loaded(void);
// From now on the creation of `step` ("environment" or "controller") is held back as
// NYXOL_RUNTIME_DOUBLE_STALL describes; "" creates everything at once again.
NYXOL_DOUBLE_API void runtime_double_stall(const char* step);
// The held creation of a controller completes now, however late.
NYXOL_DOUBLE_API void runtime_double_complete_stalled(void);
// The number of the document the web view holds (from 1, in the order of their creation), 0
// while there is none: before the first, and from a navigation's start to its document's creation.
NYXOL_DOUBLE_API int runtime_double_document(void);
// The next navigation stops before raising `event` (NavigationStarting, SourceChanged,
// ContentLoading, HistoryChanged, DOMContentLoaded, NavigationCompleted), and logs
// "held before <event>", until runtime_double_release(); a hold set while held stops the same
// navigation again at a later event.
NYXOL_DOUBLE_API void runtime_double_hold(const char* event);
NYXOL_DOUBLE_API void runtime_double_release(void);
// The next load of a page fails with this COREWEBVIEW2_WEB_ERROR_STATUS, as the network's
// failure would: the runtime's error page is shown.
NYXOL_DOUBLE_API void runtime_double_fail_next_load(int web_error_status);
// The page posts `text` from the document at `source`; answers the handler's result (-1 when
// the shell has no message handler, -2 when there is no document to post it).
NYXOL_DOUBLE_API int runtime_double_post(const char* text, const char* source);
// A navigation to `uri` starts: 1 when the shell cancelled it, 0 when not, -1 without a handler.
NYXOL_DOUBLE_API int runtime_double_navigate(const char* uri);
// The page asks for a new window: 1 when the shell handled it (so none opens), 0 when not.
NYXOL_DOUBLE_API int runtime_double_new_window(const char* uri);
// The page requests `uri`: the response's status (0 when the shell gave none) and its headers and
// body, each copied up to its capacity; the body's whole size in `body_size`.
NYXOL_DOUBLE_API int runtime_double_request(const char* uri, char* headers, int headers_capacity,
                                            unsigned char* body, int body_capacity, int* body_size);
// A process of the runtime fails, of the given COREWEBVIEW2_PROCESS_FAILED_KIND.
NYXOL_DOUBLE_API void runtime_double_fail_process(int kind);
// The page starts a download: 1 when the shell cancelled it, 0 when not, -1 without a handler.
NYXOL_DOUBLE_API int runtime_double_download(void);
// The document at `uri` asks for a permission of the given COREWEBVIEW2_PERMISSION_KIND: the
// COREWEBVIEW2_PERMISSION_STATE the shell answered, or -1 without a handler or an answer.
NYXOL_DOUBLE_API int runtime_double_permission(int kind, const char* uri);
// Turns one option on or off (all of them off with ""); 0 for a name the double does not know.
// Each makes one behaviour of the runtime as its reference allows it, where the double is
// otherwise kinder:
//   late-scripts          a script added applies, and its completion comes, only on a later turn
//                         of the loop, after the navigation already asked for
//   late-completions      every completion handler runs from the loop, after the call returned
//   listener-needed       a message posted to a document before its bridge listens is lost
//   crash-fails-load      a renderer that ends during a navigation also fails that navigation
//   zoom-reset-on-cancel  a cancelled navigation resets the zoom factor to 1
//   script-fails          the completion of an added script reports a failure
NYXOL_DOUBLE_API int runtime_double_option(const char* name, int on);
// The next `count` environment creations fail with `result` (an HRESULT), as while an earlier
// browser process on the same data folder is still exiting.
NYXOL_DOUBLE_API void runtime_double_fail_environments(long result, int count);
// The current renderer stops answering until its web view is closed; navigations go to it and
// never commit. It is reported only once input waits for it.
NYXOL_DOUBLE_API void runtime_double_hang(void);
// Input waits for the page (a click on it): the runtime's 15 s hang timer starts for a hung one.
NYXOL_DOUBLE_API void runtime_double_input(void);
// The double's clock moves on: the reports of a hung renderer that fall due meanwhile are raised,
// 15 s after the input, then 15.02 s, 16 s, 17.5 s apart in turn.
NYXOL_DOUBLE_API void runtime_double_advance_clock(int milliseconds);
// The controller's zoom factor now, in percent.
NYXOL_DOUBLE_API int runtime_double_zoom_percent(void);
