// The stand-in launcher for Linux: one GTK window titled "NyxolLauncher".
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "start_record.h"

namespace {

using namespace nyxol::launcher;

// The record is written before the window exists, so that a test sees the start even on a machine
// without a display.
bool append_start_record() {
  const char* record_path = std::getenv(record_variable);
  // An unset or empty variable means no record is wanted, and that counts as success, so main
  // prints no warning.
  if (record_path == nullptr || *record_path == '\0') return true;
  gchar* cwd = g_get_current_dir();
  const std::string line = format_start_record(static_cast<std::uint64_t>(getpid()), cwd);
  g_free(cwd);
  std::FILE* file = std::fopen(record_path, "a");
  if (file == nullptr) return false;
  // A short write and a failed close (which flushes buffered data) both count as failure; fclose
  // runs either way, so the file is never left open.
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  return std::fclose(file) == 0 && written;
}

gboolean close_window(gpointer window) {
  gtk_window_close(GTK_WINDOW(window));
  // G_SOURCE_REMOVE makes the timeout fire only once; closing the window destroys it, and the
  // destroy handler then quits the main loop.
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!append_start_record()) {
    // A failed record only warns and the window still opens; getenv cannot return null here, since
    // an unset variable made the append return true.
    std::fprintf(stderr, "nyxol-launcher: cannot append to %s\n", std::getenv(record_variable));
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "nyxol-launcher: no display to open a window on\n");
    return 1;
  }
  const std::string title(window_title);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 400);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new(title.c_str()));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  const char* exit_after = std::getenv(exit_after_variable);
  // An unset variable is parsed as empty text, which gives no value, so the window stays open
  // until it is closed.
  if (auto ms = parse_exit_after_ms(exit_after ? exit_after : "")) {
    g_timeout_add(*ms, close_window, window);
  }
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
