#pragma once
// The archive index kept up to date on a thread of its own, so that reading hundreds of files never holds up
// the windows. Requests are queued and handled in order (a full update takes in any file update asked for
// before it); after each one that changed an entry, and after each batch of a long one, the listener gets the
// listing as it then stands. The listener runs on the indexer's thread. Where the index cannot be kept in its
// file, it is held in memory and the listing says why.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_entry.h"
#include "marking/gcr.h"
#include "platform/drive.h"

namespace fkt::archive {

class ArchiveIndex;

struct ArchiveListing {
    std::vector<std::shared_ptr<const ArchiveEntry>> entries;  // by file name
    std::size_t toRead = 0;                                    // files of the running update not yet read
    bool reading = false;  // the folder has not been read whole yet in this run: files may be missing
    std::string error;     // why the folder or the index could not be read (Hungarian), empty when they were
    std::string note;      // why the index is held in memory only (Hungarian), empty when it has its file
};

class ArchiveIndexer {
public:
    using Listener = std::function<void(std::shared_ptr<const ArchiveListing>)>;

    // drive must outlive the indexer. indexFile: the host path of the index (IndexHostPath); empty: none.
    ArchiveIndexer(const platform::Drive& drive, std::filesystem::path indexFile, const GcrKeys& keys,
                   Listener listener);
    // Ends a running update after the file being read and waits for the thread.
    ~ArchiveIndexer();
    ArchiveIndexer(const ArchiveIndexer&) = delete;
    ArchiveIndexer& operator=(const ArchiveIndexer&) = delete;

    // The whole archive folder: new, changed and removed files.
    void UpdateAll();
    // The same as a check repeated while the archive is shown, for what other computers changed: skipped
    // while the last pass over the folder ended less than ten times its own length ago, so that however
    // large the archive (or slow its file system) the checks take a tenth of a processor at most.
    void Recheck();
    // One file of the archive folder, by its name there (after a save).
    void UpdateFile(std::string name);
    // Builds the index anew, as for one found damaged by a reader; then the whole folder.
    void Rebuild();

    // Waits until every request made so far has been handled (for tests and benchmarks).
    void WaitUntilIdle();

private:
    void Run();
    void Handle(bool rebuild, bool all, const std::set<std::string>& files);
    // Opens the index in its file, or in memory when that fails (saying why in the listings).
    void Open();
    void UseMemory(const std::string& why);
    void Deliver(std::size_t toRead, std::string error = {});

    const platform::Drive& drive_;
    const std::filesystem::path indexFile_;
    const GcrKeys keys_;
    const Listener listener_;
    std::unique_ptr<ArchiveIndex> index_;  // the thread's own
    bool read_ = false;                    // a full update has read the folder whole
    bool delivered_ = false;               // a listing has been handed over
    std::string lastError_, note_;         // of the last listing handed over; why the index is in memory

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    bool all_ = false, rebuild_ = false, busy_ = false;
    std::chrono::steady_clock::time_point nextRecheck_;  // the earliest a Recheck reads the folder again
    std::set<std::string> files_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;  // last: started once everything above is in place
};

}  // namespace fkt::archive
