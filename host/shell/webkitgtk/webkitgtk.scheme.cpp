/*
 * Answers WebKit's requests on the custom scheme from memory. on_scheme_request passes the
 * request's path to the shell's PageServer, wraps the body in a memory stream and replies with the
 * server's status, media type and content policy as headers.
 */
#include <cstring>

#include "shell/content_policy.h"
#include "shell/webkitgtk/webkitgtk.shell.h"

namespace nyxol::shell::webkitgtk {

namespace {

// Every status but 200 and 404 gets this phrase, so a 403 or 500 reads as Internal Server Error.
const char* reason_for(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    default: return "Internal Server Error";
  }
}

}  // namespace

void WebKitGtkShell::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* shell = static_cast<WebKitGtkShell*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  const std::string origin = page_origin();
  // Only our own host: another name under the scheme is as unknown as a missing file.
  const bool ours = uri && std::string_view(uri).starts_with(origin);
  PageResponse page = shell->server_.serve(ours && path ? path : "");

  const gsize length = page.body.size();
  // g_bytes_new copies the body, so the stream stays valid after `page` is gone.
  const GBytesHandle bytes(g_bytes_new(page.body.data(), length));
  auto stream = GRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));

  auto response = GRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
  webkit_uri_scheme_response_set_status(response.get(), page.status, reason_for(page.status));
  webkit_uri_scheme_response_set_content_type(response.get(), page.media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", page.content_policy.c_str());
  soup_message_headers_append(headers, "Content-Type", page.media_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  // WebKit takes the response here; the GRef holders drop this function's references when it
  // returns.
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace nyxol::shell::webkitgtk
