/*
 * Shows the install wizard as a GTK window that holds a three-page stack: folder and shortcut
 * choices, a progress bar, and a finish message. The install runs on a worker thread. Its progress
 * and its outcome are posted back to the GTK main loop through g_idle_add as heap-allocated
 * messages, and each callback deletes its own, so the widgets are updated from the main loop. The
 * exit code becomes kCancelled when the user leaves from the folder page, and otherwise takes the
 * install's code. Uninstalling is a plain confirmation dialog, then uninstall, then a message with
 * the result.
 */
#include "wizard_gtk.h"

#include <gtk/gtk.h>

#include <string>
#include <thread>

#include "wizard_texts.h"

namespace nyxol::payload {
namespace {

// Owns the window and the worker thread. The worker and every callback reach the wizard through
// its this pointer, so the destructor joins the worker before the window goes away.
class InstallWizard {
 public:
  InstallWizard(const PayloadOptions& options, const std::filesystem::path& initial_dir,
                const InstallContext& context)
      : options_(options), context_(context), texts_(wizard_texts_for(context.store)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), texts_.window_title);
    gtk_window_set_default_size(GTK_WINDOW(window_), 520, 260);
    gtk_container_set_border_width(GTK_CONTAINER(window_), 16);
    // on_delete always returns TRUE, so GTK never destroys the window itself; the destructor does.
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);

    stack_ = gtk_stack_new();
    gtk_stack_set_transition_type(GTK_STACK(stack_), GTK_STACK_TRANSITION_TYPE_CROSSFADE);
    // The first page added becomes the visible one, so the wizard opens on the folder page.
    gtk_stack_add_named(GTK_STACK(stack_), build_folder_page(initial_dir), "folder");
    gtk_stack_add_named(GTK_STACK(stack_), build_progress_page(), "progress");
    gtk_stack_add_named(GTK_STACK(stack_), build_finish_page(), "finish");
    gtk_container_add(GTK_CONTAINER(window_), stack_);
  }

  InstallWizard(const InstallWizard&) = delete;
  InstallWizard& operator=(const InstallWizard&) = delete;

  // The worker ends once install returns. It cannot still be running here, because no handler
  // quits the main loop while installing_ is set.
  ~InstallWizard() {
    if (worker_.joinable()) worker_.join();
    gtk_widget_destroy(window_);
  }

  // Blocks in gtk_main until cancel, close or a window close quits it. It then returns whatever
  // exit_code_ those handlers or show_outcome left.
  int run() {
    gtk_widget_show_all(window_);
    gtk_main();
    return exit_code_;
  }

 private:
  // A single progress message from the worker. One is allocated per call, and show_progress frees
  // it.
  struct ProgressUpdate {
    InstallWizard* wizard;
    double fraction;
  };

  static GtkWidget* button_row(std::initializer_list<GtkWidget*> buttons) {
    GtkWidget* row = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(row), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(row), 8);
    for (GtkWidget* button : buttons) gtk_container_add(GTK_CONTAINER(row), button);
    return row;
  }

  static GtkWidget* left_label(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    return label;
  }

  // GTK passes the button and self as user data, which matches the handler's signature.
  static GtkWidget* button(const char* text, void (*on_click)(GtkButton*, InstallWizard*),
                           InstallWizard* self) {
    GtkWidget* widget = gtk_button_new_with_label(text);
    g_signal_connect(widget, "clicked", G_CALLBACK(on_click), self);
    return widget;
  }

  GtkWidget* build_folder_page(const std::filesystem::path& initial_dir) {
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
    gtk_box_pack_start(GTK_BOX(page), left_label(texts_.folder_prompt), FALSE, FALSE, 0);

    GtkWidget* folder_row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    folder_entry_ = gtk_entry_new();
    // initial_dir can be a refused relative folder, shown as it was typed so the user can correct
    // it.
    gtk_entry_set_text(GTK_ENTRY(folder_entry_), initial_dir.c_str());
    gtk_box_pack_start(GTK_BOX(folder_row), folder_entry_, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(folder_row), button(texts_.browse, on_browse, this), FALSE, FALSE,
                       0);
    gtk_box_pack_start(GTK_BOX(page), folder_row, FALSE, FALSE, 0);

    desktop_check_ = gtk_check_button_new_with_label(texts_.desktop_shortcut);
    // The checkboxes start from the command-line opt-outs, so "/NODESKTOP" arrives unticked.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(desktop_check_), !options_.no_desktop);
    gtk_box_pack_start(GTK_BOX(page), desktop_check_, FALSE, FALSE, 0);
    menu_check_ = gtk_check_button_new_with_label(texts_.menu_shortcut);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(menu_check_), !options_.no_start_menu);
    gtk_box_pack_start(GTK_BOX(page), menu_check_, FALSE, FALSE, 0);

    // This label stays empty until on_install refuses a folder, and it takes the space between the
    // checkboxes and the buttons.
    folder_error_ = left_label("");
    gtk_box_pack_start(GTK_BOX(page), folder_error_, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(page),
                     button_row({button(texts_.cancel, on_cancel, this),
                                 button(texts_.install, on_install, this)}),
                     FALSE, FALSE, 0);
    return page;
  }

  GtkWidget* build_progress_page() {
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
    gtk_box_pack_start(GTK_BOX(page), left_label(texts_.installing), FALSE, FALSE, 0);
    progress_bar_ = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(page), progress_bar_, FALSE, FALSE, 0);
    return page;
  }

  GtkWidget* build_finish_page() {
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
    finish_label_ = left_label("");
    gtk_box_pack_start(GTK_BOX(page), finish_label_, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(page), button_row({button(texts_.close, on_close, this)}), FALSE,
                     FALSE, 0);
    return page;
  }

  static void on_browse(GtkButton*, InstallWizard* self) {
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new(self->texts_.choose_folder, GTK_WINDOW(self->window_),
                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    // Only an accepted choice replaces the entry's text. A cancelled chooser leaves the typed
    // folder as it was.
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      gchar* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      if (folder) gtk_entry_set_text(GTK_ENTRY(self->folder_entry_), folder);
      g_free(folder);
    }
    g_object_unref(chooser);
  }

  static void on_install(GtkButton*, InstallWizard* self) {
    // Starts from the command-line options, so /UPDATE still shapes the request, and overrides the
    // folder and shortcut choices with the widgets' state.
    PayloadOptions chosen = self->options_;
    chosen.install_dir = gtk_entry_get_text(GTK_ENTRY(self->folder_entry_));
    chosen.no_desktop = !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(self->desktop_check_));
    chosen.no_start_menu = !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(self->menu_check_));
    // The typed text goes through the same checks as "/D=". An empty entry is an empty
    // install_dir, which is refused as not absolute instead of falling back to the registered or
    // default folder, and the wizard stays on this page.
    FolderChoice choice = choose_install_dir(chosen, self->context_.store);
    if (!choice.dir) {
      gtk_label_set_text(GTK_LABEL(self->folder_error_), choice.error.c_str());
      return;
    }
    gtk_stack_set_visible_child_name(GTK_STACK(self->stack_), "progress");
    // From here on, closing the window is ignored until show_outcome clears the flag.
    self->installing_ = true;
    // The request is built on the main thread and captured by value. The worker reads context_
    // through self.
    self->worker_ = std::thread([self, request = install_request_for(chosen, *choice.dir,
                                                                     self->context_.store)] {
      Outcome outcome = install(request, self->context_, [self](double fraction) {
        // Each progress call posts its own heap message, so a run of 25 pieces posts at most 25.
        g_idle_add(show_progress, new ProgressUpdate{self, fraction});
      });
      // The outcome is posted after every progress message and carries it by value into
      // show_outcome, which frees it.
      g_idle_add(show_outcome, new std::pair<InstallWizard*, Outcome>(self, std::move(outcome)));
    });
  }

  static gboolean show_progress(gpointer data) {
    auto* update = static_cast<ProgressUpdate*>(data);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(update->wizard->progress_bar_),
                                  update->fraction);
    delete update;
    return G_SOURCE_REMOVE;
  }

  static gboolean show_outcome(gpointer data) {
    auto* result = static_cast<std::pair<InstallWizard*, Outcome>*>(data);
    InstallWizard* self = result->first;
    const Outcome& outcome = result->second;
    // Clearing installing_ lets the window be closed again.
    self->installing_ = false;
    self->exit_code_ = outcome.exit_code;
    // A failure shows the failed text, a blank line and the outcome's message, such as "cannot
    // write <path>: <error text>".
    const std::string text = outcome.exit_code == kSucceeded
                                 ? std::string(self->texts_.installed)
                                 : std::string(self->texts_.failed) + "\n\n" + outcome.message;
    gtk_label_set_text(GTK_LABEL(self->finish_label_), text.c_str());
    gtk_stack_set_visible_child_name(GTK_STACK(self->stack_), "finish");
    delete result;
    return G_SOURCE_REMOVE;
  }

  static void on_cancel(GtkButton*, InstallWizard* self) {
    self->exit_code_ = kCancelled;
    gtk_main_quit();
  }

  // Leaves exit_code_ as show_outcome set it, so closing after a failed install still returns its
  // failure code.
  static void on_close(GtkButton*, InstallWizard*) { gtk_main_quit(); }

  // Closing the window leaves the wizard, except while files are being written.
  static gboolean on_delete(GtkWidget*, GdkEvent*, InstallWizard* self) {
    if (self->installing_) return TRUE;
    // Closing from the folder page counts as cancelling. Closing from the finish page keeps the
    // install's code.
    if (g_strcmp0(gtk_stack_get_visible_child_name(GTK_STACK(self->stack_)), "folder") == 0) {
      self->exit_code_ = kCancelled;
    }
    gtk_main_quit();
    return TRUE;
  }

  // These are references, so the caller's options and context must outlive the wizard, as they do
  // in run_install_wizard.
  const PayloadOptions& options_;
  const InstallContext& context_;
  const WizardTexts& texts_;
  GtkWidget* window_ = nullptr;
  GtkWidget* stack_ = nullptr;
  GtkWidget* folder_entry_ = nullptr;
  GtkWidget* desktop_check_ = nullptr;
  GtkWidget* menu_check_ = nullptr;
  GtkWidget* folder_error_ = nullptr;
  GtkWidget* progress_bar_ = nullptr;
  GtkWidget* finish_label_ = nullptr;
  std::thread worker_;
  bool installing_ = false;
  int exit_code_ = kSucceeded;
};

void show_message(const WizardTexts& texts, GtkMessageType type, const std::string& text) {
  // The text goes through "%s", so any percent sign in an error message prints as it is.
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), texts.close, GTK_RESPONSE_CLOSE);
  gtk_window_set_title(GTK_WINDOW(dialog), texts.window_title);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace

int run_install_wizard(const PayloadOptions& options, const std::filesystem::path& initial_dir,
                       const InstallContext& context) {
  InstallWizard wizard(options, initial_dir, context);
  return wizard.run();
}

int run_uninstall_dialog(const std::filesystem::path& dir, const InstallContext& context) {
  const WizardTexts& texts = wizard_texts_for(context.store);
  GtkWidget* question = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                               GTK_BUTTONS_NONE, "%s", texts.uninstall_question);
  gtk_dialog_add_buttons(GTK_DIALOG(question), texts.cancel, GTK_RESPONSE_CANCEL, texts.remove,
                         GTK_RESPONSE_OK, nullptr);
  // The folder to be removed is shown as secondary text, also through "%s".
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "%s", dir.c_str());
  gtk_window_set_title(GTK_WINDOW(question), texts.window_title);
  const int answer = gtk_dialog_run(GTK_DIALOG(question));
  gtk_widget_destroy(question);
  // Cancel and closing the question both return kCancelled; only the remove button goes on.
  if (answer != GTK_RESPONSE_OK) return kCancelled;

  // Runs on the main thread, so the dialog path blocks while the launcher is ended, which can take
  // up to launcher_patience, and while the files are removed.
  const Outcome outcome = uninstall(dir, context);
  if (outcome.exit_code == kSucceeded) {
    show_message(texts, GTK_MESSAGE_INFO, texts.uninstalled);
  } else {
    show_message(texts, GTK_MESSAGE_ERROR, outcome.message);
  }
  return outcome.exit_code;
}

}  // namespace nyxol::payload
