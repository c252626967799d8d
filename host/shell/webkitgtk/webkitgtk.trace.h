// A record of what crosses the bridge, placed against the page's load events, for the tests that
// hold the Windows shell to what this same page does. One JSON object a line:
//   {"kind":"call","message":{...}}    a call as the page sent it
//   {"kind":"answer","message":{...}}  its reply, when the shell sends it
//   {"kind":"event","message":{...}}   an event, when the shell delivers it
//   {"kind":"mark","name":"..."}       "document created", "DOMContentLoaded" or "load", from the
//   page
// Kept only when NYXOL_BRIDGE_TRACE names a file, and that file is all it ever writes.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string_view>

namespace nyxol::shell::webkitgtk {

class BridgeTrace {
 public:
  // Records to the file the environment names, or nothing.
  static BridgeTrace from_environment();

  // Adds the page-side script that reports the marks, after the bridge's own.
  void install(WebKitUserContentManager* content);
  // `message_json` is one of the bridge's messages (bridge_protocol.h).
  void write(std::string_view kind, std::string_view message_json);

 private:
  static void on_mark(WebKitUserContentManager* content, WebKitJavascriptResult* name,
                      gpointer self);
  void write_line(std::string_view line);

  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace nyxol::shell::webkitgtk
