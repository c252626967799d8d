#include "shell/content_policy.h"

namespace nyxol::shell {

std::string page_origin() {
  return std::string(page_scheme) + "://" + std::string(page_host) + "/";
}

std::string content_policy(std::string_view style_nonce) {
  std::string policy;
  policy += "default-src 'self'; ";
  policy += "script-src 'self'; ";
  // With a nonce listed, browsers ignore 'unsafe-inline' for <style> elements: only the page's
  // own inline style applies. Style attributes set through the CSSOM (React, motion) are not
  // governed by the policy.
  policy += "style-src 'self' 'unsafe-inline' 'nonce-";
  policy += style_nonce;
  policy += "'; ";
  policy += "font-src 'self' data:; ";
  policy += "img-src 'self' data: blob:; ";
  policy += "connect-src 'self' ";
  policy += command_channel_scheme;
  policy += ' ';
  policy += command_channel_origin;
  policy += "; ";
  policy += "object-src 'none'; ";
  policy += "base-uri 'self'; ";
  policy += "form-action 'none'; ";
  policy += "frame-ancestors 'none'";
  return policy;
}

}  // namespace nyxol::shell
