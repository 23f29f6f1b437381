#include "cli/batch.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace fkt::cli {
namespace {

// Files are handed out in runs, so that a thread takes the lock once for many files.
constexpr std::size_t kRun = 32;
// How many runs the threads may be ahead of emit, for each thread: enough that a thread the system has set
// aside for a while does not hold up the others (some thousand files, a few hundred kilobytes of results).
constexpr std::size_t kRunsAheadPerThread = 64;

struct Run {
    std::vector<FileResult> results;
    bool done = false;
};

class Batch {
public:
    Batch(std::size_t count, unsigned threads)
        : count_(count), runs_((count + kRun - 1) / kRun), ahead_(kRunsAheadPerThread * threads) {}

    // A worker: takes the next run while it is not too far ahead of emit, works on it, and marks it done.
    void Work(const FileJob& job) {
        for (;;) {
            std::size_t run;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock,
                           [this] { return stop_ || next_ >= runs_.size() || next_ < emitted_ + ahead_; });
                if (stop_ || next_ >= runs_.size()) return;
                run = next_++;
            }
            std::vector<FileResult> results(std::min(kRun, count_ - run * kRun));
            for (std::size_t i = 0; i < results.size() && !stopped(); ++i) job(run * kRun + i, results[i]);
            std::lock_guard lock(mutex_);
            runs_[run].results = std::move(results);
            runs_[run].done = true;
            if (run == emitting_) done_.notify_one();  // only the run that emit waits for wakes it
        }
    }

    // Hands on the results run after run as they are done; false once emit refused one.
    bool Emit(const std::function<bool(FileResult&)>& emit) {
        for (std::size_t run = 0; run < runs_.size(); ++run) {
            std::vector<FileResult> results;
            {
                std::unique_lock lock(mutex_);
                emitting_ = run;
                done_.wait(lock, [this, run] { return runs_[run].done; });
                results = std::move(runs_[run].results);
                emitted_ = run + 1;
            }
            room_.notify_one();  // one more run may be taken
            for (FileResult& r : results)
                if (!emit(r)) return false;
        }
        return true;
    }

    void Stop() {
        std::lock_guard lock(mutex_);
        stop_ = true;
        room_.notify_all();
    }

private:
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }

    const std::size_t count_;
    std::vector<Run> runs_;
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable room_, done_;  // a run may be taken; the run emit waits for is done
    std::size_t next_ = 0, emitted_ = 0, emitting_ = 0;
    std::atomic<bool> stop_ = false;
};

}  // namespace

void RunInOrder(std::size_t count, unsigned threads, const JobMaker& makeJob,
                const std::function<bool(FileResult&)>& emit) {
    threads = unsigned(std::min<std::size_t>(threads, (count + kRun - 1) / kRun));
    if (threads <= 1) {
        const FileJob job = makeJob();
        FileResult result;  // one for every file, so that its texts keep their room
        for (std::size_t i = 0; i < count; ++i) {
            result.messages.clear();
            result.output.clear();
            result.failed = false;
            job(i, result);
            if (!emit(result)) return;
        }
        return;
    }
    Batch batch(count, threads);
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back([&batch, job = makeJob()] { batch.Work(job); });
    batch.Emit(emit);
    batch.Stop();
    for (std::thread& t : pool) t.join();
}

unsigned ProcessorCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace fkt::cli
