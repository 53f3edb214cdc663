/*
 * Turns the errno of opening or of claiming a parport device into a ParportProblem, and turns a
 * fault into the sentence shown to the user. That sentence names the device path and the base as
 * written by PortBaseText. Neither mapping ever returns Gone; only ParportProblemText handles it.
 */
#include "port/parport/ParportProblem.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace korvalinx {

ParportProblem OpenProblem(int error) {
  // Permission errors become Denied, a missing device or driver becomes Missing, and EBUSY becomes
  // Busy; every other errno is Failed.
  switch (error) {
    case EACCES:
    case EPERM:
      return ParportProblem::Denied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return ParportProblem::Missing;
    case EBUSY:
      return ParportProblem::Busy;
    default:
      return ParportProblem::Failed;
  }
}

ParportProblem ClaimProblem(int error) {
  switch (error) {
    // ENXIO: the port has a user registered exclusively.
    case EBUSY:
    case ENXIO:
    // An interrupted claim counts as Busy too, so it is reported like a port held by another
    // program.
    case EINTR:
      return ParportProblem::Busy;
    case ENODEV:
      return ParportProblem::Missing;
    default:
      return ParportProblem::Failed;
  }
}

std::string PortBaseText(std::uint16_t base) {
  char text[16];
  // Uppercase hex with 0x and no padding: 0x378 gives "0x378" and 0x3bc gives "0x3BC". The longest
  // result, "0xFFFF", fits the buffer.
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(base));
  return text;
}

std::string ParportProblemText(const ParportFault& fault, const std::string& devicePath,
                               std::uint16_t base, const std::string& group) {
  const std::string port = devicePath + " (port base " + PortBaseText(base) + ")";
  // The errno's standard text, used by every case except Busy.
  const std::string reason = std::generic_category().message(fault.error);
  switch (fault.problem) {
    case ParportProblem::Busy:
      return "The parallel port " + port +
             " is in use by another driver or program. Korvalinx reads 0xFF from it until "
             "the port is free: end the program that uses it, or unload the driver that holds "
             "it (for a printer: sudo modprobe -r lp).";
    case ParportProblem::Denied:
      // An empty group falls back to lp, both in the group named and in the adduser command.
      return "Korvalinx may not open the parallel port device " + port + ": " + reason +
             ". Add your user to the group \"" + (group.empty() ? "lp" : group) +
             "\" (sudo adduser $USER " + (group.empty() ? "lp" : group) +
             "), then log out and in again.";
    case ParportProblem::Missing:
      return "The parallel port device " + port + " is not there (" + reason +
             "). Load the kernel's parport device driver: sudo modprobe ppdev";
    case ParportProblem::Gone:
      return "The parallel port device " + port + " stopped answering (" + reason +
             "). Korvalinx reads 0xFF from it. Check the port and its driver "
             "(sudo modprobe ppdev).";
    case ParportProblem::Failed:
      // Failed has no advice of its own, so it leaves the switch for the general sentence below,
      // as any value outside the enum would.
      break;
  }
  return "The parallel port device " + port + " cannot be used: " + reason + ".";
}

}  // namespace korvalinx
