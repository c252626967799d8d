#include "shell/webkitgtk/webkitgtk.shell.h"

#include <memory>

#include "shell/webkitgtk/webkitgtk.loader.h"
#include "shell/webkitgtk/webkitgtk.renderer.h"

namespace nyxol::shell {

std::unique_ptr<Shell> Shell::create(AppConfig config) {
  // Start-up's runtime probe has opened WebKitGTK already; this covers a shell built without it.
  if (!webkitgtk::load_webkitgtk()) return nullptr;
  // gtk_init_check fails without a display; nothing has been shown then.
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  // Start-up has chosen it already and keeps it from the setup's children; this only covers a
  // shell built without that start-up.
  webkitgtk::choose_webkit_renderer();
  g_set_prgname(config.identifier.c_str());
  g_set_application_name(config.product_name.c_str());
  return std::make_unique<webkitgtk::WebKitGtkShell>(std::move(config));
}

}  // namespace nyxol::shell

namespace nyxol::shell::webkitgtk {

WebKitGtkShell::WebKitGtkShell(AppConfig config)
    : config_(std::move(config)), server_(config_.page_files, make_style_nonce()) {}

WebKitGtkShell::~WebKitGtkShell() {
  stop_hang_watch();
  if (window_) gtk_widget_destroy(window_);
  if (loop_) g_main_loop_unref(loop_);
}

void WebKitGtkShell::on_main_thread(std::function<void()> task) {
  main_thread_tasks_.run(std::move(task));
}

std::optional<int> WebKitGtkShell::run(std::function<Status()> on_ready) {
  loop_ = g_main_loop_new(nullptr, FALSE);
  auto* ready = new std::function<void()>([this, on_ready = std::move(on_ready)] {
    const Status started = on_ready();
    started_up_ = true;
    started_up_.notify_all();
    if (!started) end_loop(std::nullopt);
  });
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      ready, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_main_loop_run(loop_);
  // Workers may still ask for things (the show timer, run events, the update's exit thread).
  main_thread_tasks_.close();
  return exit_code_;
}

bool WebKitGtkShell::window_exists() const {
  // An update run starts before the start-up hook creates the window, and may end at once: its
  // question waits for the creation's outcome, so that the answer does not depend on that race.
  if (!g_main_context_is_owner(g_main_context_default())) started_up_.wait(false);
  return window_exists_.load();
}

void WebKitGtkShell::end_loop(std::optional<int> exit_code) {
  // The first ending wins: a window closing while an exit is under way keeps the exit's code.
  if (!loop_ || !g_main_loop_is_running(loop_)) return;
  exit_code_ = exit_code;
  g_main_loop_quit(loop_);
}

void WebKitGtkShell::quit(int exit_code) {
  on_main_thread([this, exit_code] { end_loop(exit_code); });
}

void WebKitGtkShell::show_now() {
  if (!window_) return;
  shown_or_hidden_ = true;
  move_view_to_window();
  gtk_widget_show(window_);
}

void WebKitGtkShell::focus_now() {
  // gtk_window_present would also map a hidden window: focusing never shows it.
  if (window_ && gtk_widget_get_visible(window_)) gtk_window_present(window());
}

void WebKitGtkShell::show_window() {
  on_main_thread([this] { show_now(); });
}

void WebKitGtkShell::focus_window() {
  on_main_thread([this] { focus_now(); });
}

void WebKitGtkShell::show_window_first_time() {
  // Decided on the main thread, so that a hide requested just before is seen.
  on_main_thread([this] {
    if (shown_or_hidden_) return;
    show_now();
    focus_now();
  });
}

void WebKitGtkShell::minimize_window() {
  on_main_thread([this] {
    if (window_) gtk_window_iconify(window());
  });
}

void WebKitGtkShell::hide_window() {
  on_main_thread([this] {
    if (!window_) return;
    shown_or_hidden_ = true;
    gtk_widget_hide(window_);
  });
}

}  // namespace nyxol::shell::webkitgtk
