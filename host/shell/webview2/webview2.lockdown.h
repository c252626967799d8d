// What keeps the web view a setup window rather than a browser: its settings on creation, the
// downloads it refuses and the permissions it answers, in one place (webview2.lockdown.cpp).
#pragma once

struct ICoreWebView2;

namespace nyxol::shell::webview2 {

// Applies the settings table and installs the download and permission handlers. Settings of an
// interface the installed runtime lacks are skipped. Answers whether the runtime took the page's
// drag regions as caption areas of its own.
bool lock_down(ICoreWebView2* view);

}  // namespace nyxol::shell::webview2
