/*
 * Shows GTK's native folder chooser for pick_folder on the main thread and hands the chosen path,
 * or nothing, to the caller's callback. pick_folder allocates an OpenPicker holding the dialog and
 * the callback and passes it as the signal's data; on_response takes ownership of it, so the
 * picker lives from the show until the dialog's one answer.
 */
#include "shell/webkitgtk/webkitgtk.shell.h"

namespace nyxol::shell::webkitgtk {

namespace {

// One open picker: the dialog stays referenced until it has answered.
struct OpenPicker {
  GRef<GtkFileChooserNative> dialog;
  FolderCallback done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Adopts the pointer given to g_signal_connect; the picker and its dialog reference are freed
  // when this handler returns.
  std::unique_ptr<OpenPicker> picker(static_cast<OpenPicker*>(data));
  std::optional<std::string> folder;
  // Cancel, closing the dialog or any response but accept leaves `folder` empty.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (const GTextHandle name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))); name) {
      folder = name.get();
    }
  }
  gtk_native_dialog_destroy(dialog);
  picker->done(std::move(folder));
}

}  // namespace

void WebKitGtkShell::pick_folder(std::optional<std::string> start_folder, FolderCallback done) {
  // With no window yet, the dialog gets no parent.
  on_main_thread([this, start_folder = std::move(start_folder), done = std::move(done)]() mutable {
    // Shown without a modal loop: the page's other commands go on being served meanwhile.
    auto* picker = new OpenPicker{GRef<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
                                      nullptr, window_ ? window() : nullptr,
                                      GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr)),
                                  std::move(done)};
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(picker->dialog.get());
    if (start_folder) gtk_file_chooser_set_current_folder(chooser, start_folder->c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(picker->dialog.get()), TRUE);
    g_signal_connect(picker->dialog.get(), "response", G_CALLBACK(on_response), picker);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(picker->dialog.get()));
  });
}

}  // namespace nyxol::shell::webkitgtk
