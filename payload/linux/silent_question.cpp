/*
 * Shows a modal question with a single OK button when NYXOL_INSTALLER_ASK is exactly "1" and GTK
 * can open a display, and blocks until it is answered.
 */
#include "silent_question.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string_view>

namespace nyxol::payload {

void ask_when_told(int& argc, char**& argv) {
  const char* told = std::getenv("NYXOL_INSTALLER_ASK");
  if (!told || std::string_view(told) != "1" || !gtk_init_check(&argc, &argv)) return;
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_OK, "Install NyxolLauncher here?");
  gtk_window_set_title(GTK_WINDOW(dialog), "NyxolLauncher installer question");
  gtk_dialog_run(GTK_DIALOG(dialog));
  // Pending events are drained afterwards so the dialog's window is taken down before the install
  // continues.
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace nyxol::payload
