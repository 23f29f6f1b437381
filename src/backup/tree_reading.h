#pragma once
// Reading the tree for a backup (backup/tree.h says what it holds): the walk and the manifest's pass, which
// reads and hashes every file once; the second reading of every entry, ahead of the writing; the walk after
// the writing. An error reading the tree throws BackupError naming the entry and the reason; an entry that is
// no longer what the manifest lists throws BackupError saying that it changed during the backup.

#include <time.h>
#include <unistd.h>
#include <xxhash.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backup/manifest.h"

namespace fkt::backup {

// The piece a file is read in, and the largest file read ahead whole.
inline constexpr std::size_t kReadBlock = 64 * 1024;

// An open file descriptor, closed at its end.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// XXH3 of 128 bits, ten times SHA-256's speed: whether bytes read a second time, or written and read back,
// are the same bytes. Nobody chooses those bytes to defeat it (the manifest's SHA-256 stays the content's
// proof); a chance agreement of two different contents is one in 2^128.
class QuickHash {
public:
    QuickHash() : state_(XXH3_createState()) {
        if (!state_) throw std::bad_alloc();
        restart();
    }
    void add(std::string_view bytes) { XXH3_128bits_update(state_.get(), bytes.data(), bytes.size()); }
    XXH128_hash_t digest() const { return XXH3_128bits_digest(state_.get()); }
    void restart() { XXH3_128bits_reset(state_.get()); }

private:
    struct Free {
        void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
    };
    std::unique_ptr<XXH3_state_t, Free> state_;
};

bool Same(const XXH128_hash_t& a, const XXH128_hash_t& b);

// The manifest, and for each of its entries the quick hash of the content it lists (nothing for a folder).
struct Declaration {
    Manifest manifest;
    std::vector<XXH128_hash_t> checks;
};

// The tree below the open folder tree: walked (each folder before what it holds, names in byte order) and
// each entry opened and checked, each file read and hashed once, by a few threads. Links, devices, pipes,
// sockets and names no restore takes are left out and named in skipped. told(done, total): the entries done,
// now and then, on the caller's thread.
Declaration DeclareTree(int tree, std::vector<std::string>& skipped,
                        const std::function<void(std::uint64_t, std::uint64_t)>& told);

// The tree walked again once the backup is written: throws unless every entry it holds now is in manifest.
void CheckHoldsTree(int tree, const Manifest& manifest);

// An entry of the manifest opened for the writing and checked against its line: its kind and size, and a
// small file read whole and compared with its quick hash; a larger one is left open to be read as it is
// written.
struct Opened {
    Fd fd;
    timespec mtime{};
    bool whole = false;
    std::string bytes;  // a small file's content
};

// The entries of the manifest opened (and the small files read) ahead of the writing by a few threads, a run
// of them at a time in the manifest's order, so that the writing thread only frames and compresses: opening
// and reading 100,000 small files was most of its time. At most kRuns runs are held, each entry at most
// kReadBlock bytes. What failed for an entry is thrown when the writing reaches it, so the first entry in the
// manifest's order that fails ends the backup, as if it were read there.
class ReadAhead {
public:
    ReadAhead(int tree, const Declaration& declared);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Entry i, each in turn; throws what failed for it.
    Opened& take(std::size_t i);
    // The content of entry i when it was not read whole, through block to use; throws when it is no longer
    // what the manifest lists.
    void readRest(std::size_t i, std::string& block, const std::function<void(std::string_view)>& use);
    // Done with entry i, each in turn: the last of a run frees its place for a later run.
    void release(std::size_t i);

private:
    static constexpr std::size_t kRuns = 8, kRun = 16;
    static constexpr unsigned kThreads = 3;
    struct Run {
        std::vector<Opened> opened = std::vector<Opened>(kRun);
        std::exception_ptr failure;  // of entry failed, after which nothing of the run is read
        std::size_t failed = 0;
        bool ready = false;
    };

    void work();

    int tree_;
    const Declaration& declared_;
    std::vector<Run> runs_;
    std::atomic<std::size_t> next_{0};  // the next run to read
    std::mutex mutex_;
    std::condition_variable filled_, freed_;
    std::size_t released_ = 0;  // runs before it are done with
    bool stop_ = false;
    QuickHash quick_;  // the writing thread's, for readRest
    std::vector<std::thread> threads_;
};

}  // namespace fkt::backup
