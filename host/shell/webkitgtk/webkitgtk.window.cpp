#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "shell/monitor_choice.h"
#include "shell/webkitgtk/webkitgtk.shell.h"

namespace nyxol::shell::webkitgtk {

namespace {

constexpr int icon_size = 16;

GdkMonitor* find_primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return nullptr;
  std::vector<MonitorArea> areas;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    areas.push_back({area.x, area.y, area.width, area.height});
  }
  if (auto at_origin = monitor_at_origin(areas)) {
    return gdk_display_get_monitor(display, static_cast<int>(*at_origin));
  }
  return gdk_display_get_primary_monitor(display);
}

// Written with integers only: after gtk_init the number format follows the user's locale, and a
// decimal comma (Russian, German) would make the rule invalid.
std::string css_colour(const Color& colour) {
  std::string rule = "window { background-color: rgba(" + std::to_string(colour.red) + "," +
                     std::to_string(colour.green) + "," + std::to_string(colour.blue) + ",";
  if (colour.alpha == 255) {
    rule += "1";
  } else {
    const int thousandths = colour.alpha * 1000 / 255;
    rule += "0." + std::string(thousandths < 100 ? "0" : "") + (thousandths < 10 ? "0" : "") +
            std::to_string(thousandths);
  }
  return rule + "); }";
}

}  // namespace

std::optional<MonitorInfo> WebKitGtkShell::primary_monitor() const {
  GdkMonitor* monitor = find_primary_monitor();
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  // GDK measures in logical pixels; the caller expects the physical work area and the scale.
  const double scale = gdk_monitor_get_scale_factor(monitor);
  return MonitorInfo{area.width * scale, area.height * scale, scale};
}

Status WebKitGtkShell::create_window(const WindowConfig& config) {
  if (window_) return Error{"the setup window exists already"};
  auto view = build_web_view(config);
  if (!view) return view.error();
  web_view_ = *view;

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(window(), config.title.c_str());
  gtk_widget_set_name(window_, config.label.c_str());
  gtk_window_set_decorated(window(), FALSE);
  // Not resizable: GTK then tells the window manager min = max, so it cannot be maximized either.
  gtk_window_set_resizable(window(), FALSE);
  gtk_window_set_type_hint(window(), GDK_WINDOW_TYPE_HINT_NORMAL);
  gtk_window_set_skip_taskbar_hint(window(), FALSE);

  GRef<GtkCssProvider> css = GRef<GtkCssProvider>::adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(css.get(), css_colour(config.background).c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window_),
                                 GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  set_window_icon();

  // Larger than the work area (a high display scale on a small screen): shrunk into it, with the
  // page zoomed out to match.
  GdkRectangle work{};
  if (GdkMonitor* monitor = find_primary_monitor()) gdk_monitor_get_workarea(monitor, &work);
  const FittedWindow fitted =
      fit_to_work_area(config.width, config.height, work.width, work.height);
  hold_page_zoom(web_view_, fitted.page_zoom);
  WindowConfig placed = config;
  placed.width = fitted.width;
  placed.height = fitted.height;

  const int width = static_cast<int>(std::lround(placed.width));
  const int height = static_cast<int>(std::lround(placed.height));
  gtk_widget_set_size_request(GTK_WIDGET(web_view_), width, height);
  gtk_widget_set_size_request(window_, width, height);
  // WebKit neither paints nor runs animation frames in a view that is not on screen, so the page
  // could never say it has painted while its window is hidden. Until the window is first shown,
  // the view lives in an off-screen window where it renders as if visible.
  staging_ = gtk_offscreen_window_new();
  gtk_container_add(GTK_CONTAINER(staging_), GTK_WIDGET(web_view_));
  gtk_widget_show_all(staging_);
  place_window(placed);

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  // Realized now, hidden, so that show requests only map it.
  gtk_widget_realize(window_);
  window_exists_ = true;
  return success();
}

void WebKitGtkShell::move_view_to_window() {
  if (!staging_ || !window_) return;
  g_object_ref(web_view_);
  gtk_container_remove(GTK_CONTAINER(staging_), GTK_WIDGET(web_view_));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  g_object_unref(web_view_);
  gtk_widget_destroy(std::exchange(staging_, nullptr));
  // Keys typed into the window go to the page.
  gtk_widget_grab_focus(GTK_WIDGET(web_view_));
}

void WebKitGtkShell::place_window(const WindowConfig& config) {
  GdkMonitor* monitor = find_primary_monitor();
  if (!monitor) {
    gtk_window_set_position(window(), GTK_WIN_POS_CENTER);
    return;
  }
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  const int x = area.x + static_cast<int>(std::lround((area.width - config.width) / 2));
  const int y = area.y + static_cast<int>(std::lround((area.height - config.height) / 2));
  gtk_window_move(window(), x, y);
}

void WebKitGtkShell::set_window_icon() {
  const std::size_t expected = icon_size * icon_size * 4;
  if (config_.window_icon_rgba.size() != expected) return;
  // The pixbuf keeps a copy; the embedded bytes stay read-only.
  auto* pixels = static_cast<guchar*>(g_malloc(expected));
  std::memcpy(pixels, config_.window_icon_rgba.data(), expected);
  GRef<GdkPixbuf> icon = GRef<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
      pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon_size, icon_size, icon_size * 4,
      [](guchar* data, gpointer) { g_free(data); }, nullptr));
  gtk_window_set_icon(window(), icon.get());
}

gboolean WebKitGtkShell::on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  auto* shell = static_cast<WebKitGtkShell*>(self);
  const bool may_close = !shell->close_handler_ || shell->close_handler_();
  return may_close ? FALSE : TRUE;  // TRUE keeps the window
}

void WebKitGtkShell::on_destroy(GtkWidget*, gpointer self) {
  auto* shell = static_cast<WebKitGtkShell*>(self);
  shell->window_exists_ = false;
  shell->window_ = nullptr;
  shell->web_view_ = nullptr;
  shell->stop_hang_watch();
  if (shell->staging_) gtk_widget_destroy(std::exchange(shell->staging_, nullptr));
  // A closed window ends the setup; an exit already under way keeps its own code.
  shell->end_loop(0);
}

void WebKitGtkShell::begin_move_drag() {
  if (!window_) return;
  GdkWindow* surface = gtk_widget_get_window(window_);
  if (!surface) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(surface));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return;
  // The page asks on the pointer's first motion with the button held, but the message takes a
  // moment to get here: a button released meanwhile starts no move, which would follow the
  // pointer with no button down until the next click.
  GdkModifierType buttons{};
  gdk_device_get_state(pointer, surface, nullptr, &buttons);
  if ((buttons & GDK_BUTTON1_MASK) == 0) return;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window(), GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
}

}  // namespace nyxol::shell::webkitgtk
