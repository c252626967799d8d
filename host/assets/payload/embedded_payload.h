// The payload installer compiled into this executable (by default the stand-in installer built in
// payload/, or the file named by NYXOL_PAYLOAD) and the size of the launcher it installs.
#pragma once

#include "core/payload.h"

namespace nyxol::assets {

// The bytes live in the executable's read-only data for the whole process; nothing is copied.
core::Payload embedded_payload();

}  // namespace nyxol::assets
