#pragma once
// The port goes back into its standard mode also when the process ends while
// the window is open by another way than File, Exit:
//   - a signal that ends the process (SIGTERM, SIGINT or SIGHUP after the
//     first, which is the window's close request, or any of them while no
//     close request can be made: before the window's handlers are in place
//     and after they are gone) puts it back from its handler first;
//   - the toolkit ends the process when the display connection is lost (the
//     X server went away), through the runtime's exit, before the close
//     sequence could run. A capture running then is stopped and its thread
//     joined before the port is touched.

namespace korvalinx {

// Before the window's open sequence puts the port into input mode: from now
// on SIGTERM, SIGINT and SIGHUP end the process only after the port that the
// open sequence put into input mode is back in standard mode (POSIX; a
// CloseOnSignals makes the first of them the window's close request).
void RestorePortModeOnEndingSignals();

// From now on an end of the process runs RestorePortMode once, unless
// disarmed first.
void ArmPortRestoreAtExit();
// The close sequence restored the port, or File, Exit ends the process with
// the port in input mode, as it always does.
void DisarmPortRestoreAtExit();

}  // namespace korvalinx
