#pragma once
#include <chrono>
#include <functional>

namespace korvalinx {

// Runs `work` on a thread of its own while the calling (window) thread goes
// on handling its events in a local loop, and returns when `work` has
// returned. If the local loop is ended from outside before that (the
// application quits), `abandon` is called to ask the work to end, and the
// call still waits for it. An exception that `work` throws is thrown here.
void RunOnWorkerThread(const std::function<void()>& work, const std::function<void()>& abandon);

// For the runtime's exit, which may be called from inside the local loop
// above (the toolkit ends the process so when the display is lost): asks
// every running work to end through its `abandon`, waits up to `bound` for
// each to return and joins its thread, so that static destruction never
// takes something from under it. Work on the calling thread itself is not
// waited for. Returns false if a work was still running after the bound
// (its thread is then left as it is).
bool EndWorkerThreads(std::chrono::milliseconds bound);

}  // namespace korvalinx
