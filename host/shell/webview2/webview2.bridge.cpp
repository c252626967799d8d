#include <atomic>
#include <memory>

#include "base/wide_text.h"
#include "shell/bridge_protocol.h"
#include "shell/webview2/webview2.shell.h"

namespace nyxol::shell::webview2 {

namespace {

// The id of a call that is otherwise wrong, so that its promise on the page is still settled:
// unlike a script message with its own reply, a posted call is answered only through its id.
json::Value call_id(std::string_view text) {
  auto message = json::parse(text);
  if (!message || !message->is(json::Type::object)) return nullptr;
  const json::Value* id = message->find("id");
  return id && id->is(json::Type::number) ? *id : json::Value(nullptr);
}

}  // namespace

PageResponse WebView2Shell::serve(std::string_view path) { return server_.serve(path); }

void WebView2Shell::page_message(std::string text) {
  if (text == drag_request) {
    // The move runs a modal loop of the system's; started from the loop rather than inside the
    // runtime's event handler, so the runtime is not re-entered from its own callback.
    on_main_thread([this] { begin_move_drag(); });
    return;
  }
  Result<Call> call = parse_call(text);
  if (!call) {
    web_view_->post_json(reply_message(call_id(text), Reply::rejection(call.error().message)));
    return;
  }
  if (!router_) {
    web_view_->post_json(reply_message(call->id, Reply::rejection("no commands are available")));
    return;
  }
  auto answered = std::make_shared<std::atomic<bool>>(false);
  // The answer belongs to the document that asked, at any moment of its life; one that went away
  // meanwhile no longer waits for it, and its successor never asked.
  const std::uint64_t asking = document_;
  router_(call->command, call->args, [this, answered, asking, id = call->id](Reply answer) {
    if (answered->exchange(true)) return;  // a second answer is dropped
    std::string message = reply_message(id, answer);
    on_main_thread([this, asking, message = std::move(message)] {
      if (web_view_ && asking != no_document && asking == document_) web_view_->post_json(message);
    });
  });
}

void WebView2Shell::emit(std::string_view channel, std::string payload_json) {
  std::string message = event_message(channel, payload_json);
  on_main_thread([this, channel = std::string(channel), message = std::move(message)] {
    std::erase_if(last_events_, [&](const auto& event) { return event.first == channel; });
    last_events_.emplace_back(channel, message);
    if (page_listens_ && web_view_) {
      web_view_->post_json(message);
    } else {
      pending_messages_.push_back(message);
    }
  });
}

void WebView2Shell::document_created() {
  document_ = ++documents_created_;
  page_listens_ = false;
}

void WebView2Shell::page_listening() {
  if (document_ == no_document || page_listens_) return;
  page_listens_ = true;
  // A message posted before the document's listener was there could have been lost with the
  // document before, or before the document's scripts ran: these waited for it.
  std::vector<std::string> messages = std::move(pending_messages_);
  pending_messages_.clear();
  for (const std::string& message : messages) web_view_->post_json(message);
}

void WebView2Shell::page_unloaded() {
  document_ = no_document;
  page_listens_ = false;
}

}  // namespace nyxol::shell::webview2
