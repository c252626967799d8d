// Everything a command, a run or a hand-over reaches: the shared state, the operating system, the
// shell and the payload. All four live as long as the process; the context only refers to them.
#pragma once

#include "core/host.h"
#include "core/payload.h"
#include "core/setup.h"
#include "core/support_log.h"
#include "platform/platform.h"

namespace nyxol::core {

struct Context {
  Setup& setup;
  platform::Platform& platform;
  Host& host;
  Payload payload;
  SupportLog* log = nullptr;  // none in tests that do not look at it
};

}  // namespace nyxol::core
