#include "shell/webkitgtk/webkitgtk.main_thread.h"

#include <glib.h>

namespace nyxol::shell::webkitgtk {

namespace {

struct QueuedTask {
  const std::atomic<bool>* closed;
  std::function<void()> task;
};

}  // namespace

void MainThreadTasks::run(std::function<void()> task) {
  if (closed_) return;
  GMainContext* context = g_main_context_default();
  if (g_main_context_is_owner(context)) {
    task();
    return;
  }
  // Queued as a source rather than through g_main_context_invoke, which runs the task on the
  // calling thread whenever no loop owns the context.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        auto* queued = static_cast<QueuedTask*>(data);
        if (!*queued->closed) queued->task();
        return G_SOURCE_REMOVE;
      },
      new QueuedTask{&closed_, std::move(task)},
      [](gpointer data) { delete static_cast<QueuedTask*>(data); });
  g_source_attach(source, context);
  g_source_unref(source);
}

}  // namespace nyxol::shell::webkitgtk
