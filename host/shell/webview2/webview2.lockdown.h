// What keeps the web view a setup window rather than a browser: its settings on creation, the
// downloads it refuses and the permissions it answers, in one place (webview2.lockdown.cpp).
#pragma once

#include "base/result.h"

struct ICoreWebView2;

namespace nyxol::shell::webview2 {

// Applies the settings table and installs the download and permission handlers. Answers whether
// the runtime took the page's drag regions as caption areas of its own (the one optional
// setting). A setting or handler the runtime lacks or refuses is an error: without it F5, Ctrl+P
// or the browser's download bubble would reach the user, so the window cannot be built.
Result<bool> lock_down(ICoreWebView2* view);

}  // namespace nyxol::shell::webview2
