// Between the cancel and each system's way of delivering one.
#pragma once

namespace reelhost {

// Installs the system's handlers, which call cancelArrived.
void installSystemHandlers();
// A cancel came; atOnce for one that leaves no time to stop cleanly. Ends
// the process, with exitStatus, when it must not wait.
void cancelArrived(bool atOnce, int exitStatus);
// Writes to standard error with no lock that a stopped thread may hold.
void writeErrorText(const char* text);

}  // namespace reelhost
