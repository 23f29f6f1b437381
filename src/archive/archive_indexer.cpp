/*
 * Runs the archive index on one background thread fed by a small mailbox of flags and file names.
 * The public calls only set the mailbox under mutex_ and wake the thread; Run empties it in one
 * go, and Handle opens the index when there is none, updates it and hands listings to the
 * listener. Only the mailbox, busy_, nextRecheck_ and stop_ are shared between threads; the index,
 * note_, read_ and lastError_ belong to the thread and need no lock.
 */
#include "archive/archive_indexer.h"

#include <utility>

#include "archive/archive_index.h"
#include "archive/sqlite.h"
#include "platform/cp1250.h"
#include "platform/file_error.h"

namespace fkt::archive {

// Starts the thread but opens no index: that waits for the first request, so a slow disk doesn't
// hold up the caller.
ArchiveIndexer::ArchiveIndexer(const platform::Drive& drive, std::filesystem::path indexFile,
                               const GcrKeys& keys, Listener listener)
    : drive_(drive),
      indexFile_(std::move(indexFile)),
      keys_(keys),
      listener_(std::move(listener)),
      thread_([this] { Run(); }) {}

ArchiveIndexer::~ArchiveIndexer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex although atomic: otherwise it could fall between the thread's test
        // and its sleep, and the wake-up would be lost.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ArchiveIndexer::UpdateAll() {
    {
        std::lock_guard lock(mutex_);
        all_ = true;
    }
    wake_.notify_all();
}

void ArchiveIndexer::Recheck() {
    {
        std::lock_guard lock(mutex_);
        // A running pass makes this call a no-op, not a queued one.
        if (busy_ || std::chrono::steady_clock::now() < nextRecheck_) return;
        all_ = true;
    }
    wake_.notify_all();
}

void ArchiveIndexer::UpdateFile(std::string name) {
    {
        std::lock_guard lock(mutex_);
        // A set, so several saves of one file before the thread gets to it cost one read.
        files_.insert(std::move(name));
    }
    wake_.notify_all();
}

void ArchiveIndexer::Rebuild() {
    {
        std::lock_guard lock(mutex_);
        rebuild_ = all_ = true;
    }
    wake_.notify_all();
}

void ArchiveIndexer::WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (!busy_ && !all_ && !rebuild_ && files_.empty()); });
}

void ArchiveIndexer::Run() {
    for (;;) {
        bool rebuild, all;
        std::set<std::string> files;
        {
            std::unique_lock lock(mutex_);
            // Cleared under the same lock that takes the next requests, so WaitUntilIdle never
            // sees an idle moment while work is queued.
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, [this] { return stop_ || all_ || rebuild_ || !files_.empty(); });
            if (stop_) return;
            rebuild = std::exchange(rebuild_, false);
            all = std::exchange(all_, false);
            files.swap(files_);
            busy_ = true;
        }
        // Called without the lock: requests made meanwhile are queued for the next round.
        Handle(rebuild, all, files);
    }
}

void ArchiveIndexer::Open() {
    // Once a reason for memory is noted, the file is not tried again in this run.
    if (!note_.empty()) {
        index_ = std::make_unique<ArchiveIndex>(std::filesystem::path(), keys_);
        return;
    }
    if (indexFile_.empty()) return UseMemory(hu("nincs saját mappája a felhasználónak"));
    try {
        index_ = std::make_unique<ArchiveIndex>(indexFile_, keys_);
    } catch (const SqliteError& e) {
        if (e.damaged()) throw;  // built anew by the caller
        UseMemory(e.what());
    } catch (const platform::FileError& e) {
        UseMemory(e.what());
    }
    // The index of earlier versions, a copy of client data in the drive, is no longer used.
    RemoveIndexFromDrive(drive_);
}

void ArchiveIndexer::UseMemory(const std::string& why) {
    note_ = hu("Az archívum indexe nem tárolható (") + why +
            hu("), ezért a lista a fájlokból, a memóriában készül, és hasonló válaszokat nem mutat.");
    index_ = std::make_unique<ArchiveIndex>(std::filesystem::path(), keys_);
    // The new index starts empty, so listings count as incomplete until a full pass ends.
    read_ = false;
}

void ArchiveIndexer::Handle(bool rebuild, bool all, const std::set<std::string>& files) {
    // A damaged index is built anew and read again whole, once; an index that cannot be written is held in
    // memory; any other failure is said and the next request tries again.
    for (int attempt = 0;; ++attempt) {
        try {
            if (!index_) {
                Open();
                // An index just built anew is empty: building it again would be wasted, but the
                // whole folder must be read.
                if (index_->rebuilt()) rebuild = false, all = true;
            }
            if (rebuild) {
                index_->Rebuild();
                all = true;
            }
            rebuild = false;
            bool changed = !files.empty();
            if (all) {
                // Opening may have taken long: what it holds is shown while the folder is read.
                if (!delivered_) Deliver(0);
                const auto start = std::chrono::steady_clock::now();
                changed = index_->Update(drive_, stop_, [this](std::size_t done, std::size_t total) {
                    if (done < total) Deliver(total - done);
                });
                const auto end = std::chrono::steady_clock::now();
                {
                    std::lock_guard lock(mutex_);
                    // A pass of 2 seconds puts the next recheck 20 seconds after its end.
                    nextRecheck_ = end + 10 * (end - start);
                }
                // The first whole pass is delivered even if no entry changed, to tell the listener
                // that reading is over. This must come before read_ is set.
                changed = changed || !read_;
                read_ = !stop_;
            } else {
                for (const std::string& name : files) index_->UpdateFile(drive_, name);
            }
            // An earlier error also forces a delivery, so that it disappears from the window.
            if (changed || !lastError_.empty()) Deliver(0);
            index_->Tidy();
            return;
        } catch (const SqliteError& e) {
            // Asked before the reset, which discards the index that knows.
            const bool inMemory = index_ && index_->inMemory();
            index_.reset();  // its entries may differ from the database: opened again
            if (e.damaged() && attempt == 0) {
                rebuild = all = true;
                continue;
            }
            // Reached by a failure other than damage, or by any on a later attempt; a failure in
            // memory is only reported.
            if (!inMemory && note_.empty()) {
                UseMemory(e.what());
                rebuild = false, all = true;
                continue;
            }
            Deliver(0, hu("Az archívum indexe nem frissíthető: ") + e.what());
            return;
        } catch (const std::exception& e) {
            // The folder could not be read: the index keeps what it held, and nothing was written.
            Deliver(
                0, hu("Az archívum nem olvasható: ") + e.what() + hu(". Az archívum fájljai nem változtak."));
            return;
        }
    }
}

void ArchiveIndexer::Deliver(std::size_t toRead, std::string error) {
    if (stop_) return;  // the owner is going away
    auto listing = std::make_shared<ArchiveListing>();
    if (index_) listing->entries = index_->listing();
    listing->toRead = toRead;
    listing->reading = !read_;
    listing->error = std::move(error);
    listing->note = note_;
    lastError_ = listing->error;
    delivered_ = true;
    listener_(std::move(listing));
}

}  // namespace fkt::archive
