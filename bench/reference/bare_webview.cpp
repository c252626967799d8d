// The plainest program that shows the setup's page: one window, one web view, the page's files read
// into memory first and served from there under a scheme of its own. The setup's start-up and
// memory are measured against it. When the page has painted its first frame with content, the
// title changes to "painted", which a watcher outside the process can see.
//
// Given a probe script as well (bench/page-start/probe.js), it profiles the page's start instead:
// the probe goes in before any page script, its shell stand-in's calls are echoed back from this
// process, and a moment after the first painted frame the probe's readings are printed on
// standard output and the program ends.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
namespace {

std::map<std::string, std::string> files;  // "/setup.html" → its bytes

const char* media_type(const std::string& path) {
  static const std::map<std::string, const char*> types{
      {".html", "text/html"},    {".js", "text/javascript"}, {".css", "text/css"},
      {".woff2", "font/woff2"},  {".png", "image/png"},      {".webp", "image/webp"},
      {".svg", "image/svg+xml"}, {".ico", "image/x-icon"},   {".json", "application/json"}};
  const auto found = types.find(fs::path(path).extension().string());
  return found == types.end() ? "application/octet-stream" : found->second;
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const std::string path = webkit_uri_scheme_request_get_path(request);
  const auto found = files.find(path);
  if (found == files.end()) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "%s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    return g_error_free(error);
  }
  GInputStream* stream =
      g_memory_input_stream_new_from_data(found->second.data(), found->second.size(), nullptr);
  webkit_uri_scheme_request_finish(request, stream, found->second.size(), media_type(path));
  g_object_unref(stream);
}

// Mirrors the setup page's own ready signal: the second animation frame after the first content.
constexpr char painted_script[] = R"(new MutationObserver((_, watch) => {
  if (!document.getElementById('root')?.firstChild) return;
  watch.disconnect();
  requestAnimationFrame(() => requestAnimationFrame(() => webkit.messageHandlers.painted.postMessage(0)));
}).observe(document, { childList: true, subtree: true });)";

std::string read_file(const fs::path& path) {
  std::ostringstream bytes;
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

// The probe's readings once what follows the first frame (the intro's sound, the fonts) has
// settled; printed, and then the program ends.
constexpr char read_profile[] =
    "await new Promise((settled) => setTimeout(settled, 1500));"
    "return globalThis.__pageStartProfile();";

void print_profile(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* profile =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (profile) {
    char* text = jsc_value_to_string(profile);
    g_print("%s\n", text);
    g_free(text);
    g_object_unref(profile);
  } else {
    g_printerr("bare_webview: reading the probe failed: %s\n", error->message);
    g_error_free(error);
  }
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3)
    return g_printerr("usage: bare_webview PAGE_FOLDER [PROBE_SCRIPT]\n"), 2;
  for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    files["/" + fs::relative(entry.path(), argv[1]).generic_string()] = read_file(entry.path());
  }
  const std::string probe = argc == 3 ? read_file(argv[2]) : "";
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "page", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "page");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "page");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (!probe.empty()) {
    webkit_user_content_manager_add_script(
        content,
        webkit_user_script_new(probe.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo",
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::echo",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message,
                                    WebKitScriptMessageReply* reply, gpointer) -> gboolean {
                       webkit_script_message_reply_return_value(reply, message);
                       return TRUE;
                     }),
                     nullptr);
  }
  webkit_user_content_manager_add_script(
      content,
      webkit_user_script_new(painted_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_register_script_message_handler(content, "painted");
  // The page's intro plays sound at once, as it does in the setup.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                            "website-policies", policies, nullptr));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1040, 660);
  g_signal_connect_swapped(content, "script-message-received::painted",
                           G_CALLBACK(+[](GtkWindow* w) { gtk_window_set_title(w, "painted"); }),
                           window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (!probe.empty()) {
    g_signal_connect_swapped(
        content, "script-message-received::painted", G_CALLBACK(+[](WebKitWebView* painted) {
          webkit_web_view_call_async_javascript_function(painted, read_profile, -1, nullptr,
                                                         nullptr, nullptr, nullptr, print_profile,
                                                         nullptr);
        }),
        view);
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "page://app/setup.html");
  gtk_main();
}
