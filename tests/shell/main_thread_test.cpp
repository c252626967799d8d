/*
 * MainThreadTasks::run, called from a worker, executes its task on the thread that runs the
 * default GLib main loop. After close(), a task sent from another thread never runs, even when the
 * context is iterated afterwards.
 */
#include "shell/webkitgtk/webkitgtk.main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace nyxol::shell::webkitgtk {
namespace {

TEST(MainThreadTasks, RunOnTheLoopsThreadAndNeverOnceTheLoopHasEnded) {
  MainThreadTasks tasks;
  std::mutex mutex;
  std::vector<std::thread::id> ran_on;
  auto record = [&] {
    std::lock_guard lock(mutex);
    ran_on.push_back(std::this_thread::get_id());
  };
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::thread worker([&] {
    tasks.run([&] {
      record();
      g_main_loop_quit(loop);
    });
  });
  g_main_loop_run(loop);
  worker.join();
  tasks.close();

  // A late task from a worker, after the loop has returned, runs nowhere.
  std::thread([&] { tasks.run(record); }).join();
  // Drains every pending source without blocking, so a late task that had been queued would run
  // here and add a second entry.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  g_main_loop_unref(loop);
  EXPECT_EQ(ran_on, std::vector<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace nyxol::shell::webkitgtk
