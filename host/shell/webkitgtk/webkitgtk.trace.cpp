/*
 * Records bridge traffic to a file. from_environment opens the file that NYXOL_BRIDGE_TRACE names;
 * install injects a page script whose posted marks reach on_mark; write and write_line append one
 * JSON object per line. With no file open, every method returns at once.
 */
#include "shell/webkitgtk/webkitgtk.trace.h"

#include <glib.h>

#include <string>

#include "base/json.h"
#include "shell/webkitgtk/webkitgtk.gobject.h"

namespace nyxol::shell::webkitgtk {

namespace {

// Its value is a file path; unset or empty leaves tracing off.
constexpr const char* trace_variable = "NYXOL_BRIDGE_TRACE";
// Must match the handler name in mark_script and the signal detail in install.
constexpr const char* mark_channel = "nyxolTrace";

// Runs after the bridge's script and before any of the page's.
constexpr const char* mark_script = R"__js__((() => {
  const marks = window.webkit.messageHandlers.nyxolTrace;
  marks.postMessage('document created');
  document.addEventListener('DOMContentLoaded', () => marks.postMessage('DOMContentLoaded'));
  window.addEventListener('load', () => marks.postMessage('load'));
})();)__js__";

}  // namespace

BridgeTrace BridgeTrace::from_environment() {
  BridgeTrace trace;
  const char* path = g_getenv(trace_variable);
  if (!path || !*path) return trace;
  // "we" opens for writing, truncating, with close-on-exec, so child processes do not inherit the
  // handle.
  trace.file_.reset(std::fopen(path, "we"));
  // On failure file_ stays empty, so tracing stays off and the setup carries on.
  if (!trace.file_) g_warning("the bridge trace cannot be written to %s", path);
  return trace;
}

void BridgeTrace::install(WebKitUserContentManager* content) {
  if (!file_) return;
  const UserScriptHandle script(
      webkit_user_script_new(mark_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
  webkit_user_content_manager_register_script_message_handler(content, mark_channel);
  // `this` is handed to the signal, so this BridgeTrace must stay at its address for as long as
  // the content manager can emit.
  g_signal_connect(content, "script-message-received::nyxolTrace", G_CALLBACK(on_mark), this);
}

void BridgeTrace::on_mark(WebKitUserContentManager*, WebKitJavascriptResult* result,
                          gpointer self) {
  JSCValue* name = webkit_javascript_result_get_js_value(result);
  // A mark that is not a string is dropped.
  if (!jsc_value_is_string(name)) return;
  const GTextHandle text(jsc_value_to_string(name));
  static_cast<BridgeTrace*>(self)->write_line(R"({"kind":"mark","name":)" +
                                              json::quote(text.get()) + "}");
}

void BridgeTrace::write(std::string_view kind, std::string_view message_json) {
  if (!file_) return;
  // message_json is inserted as it is, unlike on_mark's quoted name, so it must already be valid
  // JSON.
  write_line(R"({"kind":")" + std::string(kind) + R"(","message":)" + std::string(message_json) +
             "}");
}

void BridgeTrace::write_line(std::string_view line) {
  if (!file_) return;
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fputc('\n', file_.get());
  std::fflush(file_.get());  // read while the setup still runs
}

}  // namespace nyxol::shell::webkitgtk
