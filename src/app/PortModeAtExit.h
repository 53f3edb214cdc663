#pragma once
// The port goes back into its standard mode also when the process ends while
// the window is open by another way than File, Exit: the toolkit ends it when
// the display connection is lost (the X server went away), through the
// runtime's exit, before the close sequence could run. A capture running then
// is stopped and its thread joined before the port is touched.

namespace korvalinx {

// From now on an end of the process runs RestorePortMode once, unless
// disarmed first.
void ArmPortRestoreAtExit();
// The close sequence restored the port, or File, Exit ends the process with
// the port in input mode, as it always does.
void DisarmPortRestoreAtExit();

}  // namespace korvalinx
