/*
 * Connects page and host inside WebKitGTK: a document-start script in the top frame, a call
 * channel whose messages get asynchronous replies, and a drag channel that starts a window move.
 * on_call checks each call, hands it to the command router, and returns the answer to the page on
 * the main thread. emit keeps the latest event per channel and either delivers it at once or
 * queues it until flush_events sends the queue.
 */
#include <atomic>
#include <memory>

#include "shell/bridge_protocol.h"
#include "shell/webkitgtk/webkitgtk.shell.h"

namespace nyxol::shell::webkitgtk {

namespace {

constexpr const char* call_channel = "nyxolShell";
constexpr const char* drag_channel = "nyxolShellDrag";

// The fixed body run for every event; the event itself is an argument, never part of the script.
constexpr const char* deliver_body = "window.__SETUP_SHELL_DELIVER__(message);";

// A pending answer to one call. The page's promise settles when `answer` runs.
class PendingReply {
 public:
  // Takes references of its own to the reply and the script context, so both outlive the signal
  // handler that created them.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(GRef<JSCContext>::share(context)) {}

  void answer(const std::string& message) {
    // The reply reaches the page as a JavaScript string holding the JSON message, not as a script
    // value.
    auto value = GRef<JSCValue>::adopt(jsc_value_new_string(context_.get(), message.c_str()));
    webkit_script_message_reply_return_value(reply_.get(), value.get());
  }

 private:
  ScriptReplyHandle reply_;
  GRef<JSCContext> context_;
};

}  // namespace

void WebKitGtkShell::install_bridge(WebKitUserContentManager* content, bool draws_backdrop_blur) {
  const std::string script = bridge_script(draws_backdrop_blur);
  const UserScriptHandle user_script(
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, user_script.get());

  webkit_user_content_manager_register_script_message_handler_with_reply(content, call_channel,
                                                                         nullptr);
  g_signal_connect(content, "script-message-with-reply-received::nyxolShell", G_CALLBACK(on_call),
                   this);
  webkit_user_content_manager_register_script_message_handler(content, drag_channel);
  g_signal_connect(content, "script-message-received::nyxolShellDrag", G_CALLBACK(on_drag), this);
}

gboolean WebKitGtkShell::on_call(WebKitUserContentManager*, JSCValue* message,
                                 WebKitScriptMessageReply* reply, gpointer self) {
  auto* shell = static_cast<WebKitGtkShell*>(self);
  // Owned by the main thread: it is answered and released there, whichever thread answers.
  auto pending = std::make_unique<PendingReply>(reply, jsc_value_get_context(message));
  // Returning TRUE tells WebKit the message is handled and its reply is given; rejections here
  // come before any call id is known.
  if (!jsc_value_is_string(message)) {
    pending->answer(reply_message(nullptr, Reply::rejection("malformed command message")));
    return TRUE;
  }
  const GTextHandle text(jsc_value_to_string(message));
  Result<Call> call = parse_call(text.get());
  if (!call) {
    pending->answer(reply_message(nullptr, Reply::rejection(call.error().message)));
    return TRUE;
  }
  if (!shell->router_) {
    pending->answer(reply_message(call->id, Reply::rejection("no commands are available")));
    return TRUE;
  }
  shell->trace_.write("call", text.get());
  // The responder may be copied and called more than once; the shared flag lets only the first
  // answer through, so the released PendingReply is re-owned and freed once.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  shell->router_(call->command, call->args,
                 [shell, answered, raw = pending.release(), id = call->id](Reply answer) {
                   if (answered->exchange(true)) return;  // a second answer is dropped
                   std::string text = reply_message(id, answer);
                   // The reply text is built on the answering thread, but WebKit objects are
                   // touched only on the main thread.
                   shell->on_main_thread([shell, raw, text = std::move(text)] {
                     std::unique_ptr<PendingReply> owner(raw);
                     shell->trace_.write("answer", text);
                     owner->answer(text);
                   });
                 });
  return TRUE;  // answered now or later through `pending`
}

void WebKitGtkShell::on_drag(WebKitUserContentManager*, JSCValue*, gpointer self) {
  static_cast<WebKitGtkShell*>(self)->begin_move_drag();
}

void WebKitGtkShell::emit(std::string_view channel, std::string payload_json) {
  std::string message = event_message(channel, payload_json);
  on_main_thread([this, channel = std::string(channel), message = std::move(message)] {
    // Only the newest event per channel stays in last_events_; before the page has loaded, events
    // queue in order in pending_events_.
    std::erase_if(last_events_, [&](const auto& event) { return event.first == channel; });
    last_events_.emplace_back(channel, message);
    if (page_loaded_ && web_view_) {
      deliver_event(message);
    } else {
      pending_events_.push_back(message);
    }
  });
}

void WebKitGtkShell::deliver_event(const std::string& message) {
  trace_.write("event", message);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  // The event goes in as the string argument named message, the parameter deliver_body reads, so
  // its text is never part of the script.
  g_variant_dict_insert(&arguments, "message", "s", message.c_str());
  webkit_web_view_call_async_javascript_function(
      web_view_, deliver_body, -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        // Fails only for a page that is going away, which has no use for the event.
        GErrorHandle error;
        // Adopting the result releases it at once, and the error handle frees any error.
        GRef<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, error.out()));
      },
      nullptr);
}

void WebKitGtkShell::flush_events() {
  // Draining a moved-out copy means the loop never walks pending_events_ itself; clear() leaves
  // that queue empty after the move.
  std::vector<std::string> events = std::move(pending_events_);
  pending_events_.clear();
  for (const std::string& message : events) deliver_event(message);
}

}  // namespace nyxol::shell::webkitgtk
