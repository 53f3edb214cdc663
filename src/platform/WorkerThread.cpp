#include "platform/WorkerThread.h"

#include <QEventLoop>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvalinx {
namespace {

// One running work, on the stack of the RunOnWorkerThread that runs it.
struct Running {
  const std::function<void()>* abandon = nullptr;
  std::thread thread;
  bool done = false;  // guarded by the registry's mutex
};

// Every running work. Never destroyed: the runtime's exit reads it, and the
// worker threads signal through it, after static destruction has begun.
struct Registry {
  std::mutex mutex;
  std::condition_variable ended;
  std::vector<Running*> running;
};

Registry& Works() {
  static auto* registry = new Registry;
  return *registry;
}

}  // namespace

void RunOnWorkerThread(const std::function<void()>& work, const std::function<void()>& abandon) {
  Registry& works = Works();
  QEventLoop loop;
  Running self;
  self.abandon = &abandon;
  std::exception_ptr failure;
  auto isDone = [&] {
    const std::lock_guard lock(works.mutex);
    return self.done;
  };
  {
    const std::lock_guard lock(works.mutex);
    works.running.push_back(&self);
    self.thread = std::thread([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      {
        const std::lock_guard doneLock(works.mutex);
        self.done = true;
      }
      works.ended.notify_all();
      // Queued: the loop that waits for it handles it, however soon it comes.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  }
  loop.exec();
  if (!isDone()) {
    // The loop was ended from outside. The work may still need this thread
    // (a blocking call to a widget), so events go on being handled until it
    // has ended.
    if (abandon) abandon();
    while (!isDone()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Taken off the list and out of its slot under the lock: the exit's
  // EndWorkerThreads joins a thread only while it is listed.
  std::thread worker;
  {
    const std::lock_guard lock(works.mutex);
    std::erase(works.running, &self);
    worker = std::move(self.thread);
  }
  works.ended.notify_all();
  if (worker.joinable()) worker.join();
  if (failure) std::rethrow_exception(failure);
}

bool EndWorkerThreads(std::chrono::milliseconds bound) {
  Registry& works = Works();
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const std::thread::id me = std::this_thread::get_id();
  auto isOther = [me](const Running* r) {
    return r->thread.joinable() && r->thread.get_id() != me;
  };
  std::unique_lock lock(works.mutex);
  for (const Running* r : works.running) {
    if (isOther(r) && *r->abandon) (*r->abandon)();
  }
  const bool ended = works.ended.wait_until(lock, deadline, [&] {
    return std::ranges::none_of(works.running,
                                [&](const Running* r) { return isOther(r) && !r->done; });
  });
  // After `done` a thread only posts its loop's quit and ends.
  std::vector<std::thread> finished;
  for (Running* r : works.running) {
    if (isOther(r) && r->done) finished.push_back(std::move(r->thread));
  }
  lock.unlock();
  for (std::thread& t : finished) t.join();
  return ended;
}

}  // namespace korvalinx
