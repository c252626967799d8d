// The content-security policy the page runs under.
#pragma once

#include <string>
#include <string_view>

namespace nyxol::shell {

// The scheme and host the page is served from: nyxol://setup/setup.html.
inline constexpr std::string_view page_scheme = "nyxol";
inline constexpr std::string_view page_host = "setup";
// "nyxol://setup/": everything the web view may load begins with it.
std::string page_origin();

// The command channel's scheme and its origin on the local host name. The policy names both so
// that a backend carrying calls over requests (rather than script messages) is allowed to.
inline constexpr std::string_view command_channel_scheme = "nyxol-ipc:";
inline constexpr std::string_view command_channel_origin = "http://nyxol-ipc.localhost";

// The policy text; `style_nonce` marks the page's own inline style.
std::string content_policy(std::string_view style_nonce);

}  // namespace nyxol::shell
