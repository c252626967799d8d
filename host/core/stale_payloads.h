// What a setup that was killed leaves behind: its payload folder with the payload file in it.
// The next setup of the user removes such folders, and nothing else.
#pragma once

#include "core/support_log.h"
#include "platform/platform.h"

namespace nyxol::core {

// Removes from the temporary folder every folder of the payload folders' naming that is the
// user's own, holds nothing but the payload file and the lock file, and whose lock is free (its
// setup is gone). Called while this setup holds the setup lock, so that no other setup of the
// user is making one at the same time. Each removal is noted in the log. A payload installer
// started by a killed setup may still be running: it works in its folder, which stays until a
// later setup finds it free. True when such a folder is still in use: while this setup holds the
// setup lock, that is a payload installer whose setup was killed, still at work.
bool remove_stale_payload_folders(platform::Platform& platform, SupportLog* log);

}  // namespace nyxol::core
