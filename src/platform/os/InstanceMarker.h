#pragma once

#include <string>

namespace korvalinx {

// Takes the marker of a running instance under `name` for the user the
// process runs as. Returns false when a process of that same user already
// holds it, true otherwise; when the marker cannot be had for any other
// reason (it cannot be created, or on Linux someone else holds the name) the
// program runs unguarded (true). The marker is never released by the
// program: the system releases it when the process ends.
//
// Linux: take it once the process runs as the user it goes on as (after a
// privileged start has changed user), since the marker belongs to whoever
// the process is when it takes it. Windows: a named mutex in the session's
// own namespace, so one session's copy does not hold back another's.
bool AcquireInstanceMarker(const std::string& name);

}  // namespace korvalinx
