#pragma once
// Files of a batch worked on by several threads, their results handed on in the order of the files: what a
// run writes does not depend on how many threads it had.

#include <cstddef>
#include <functional>
#include <string>

namespace fkt::cli {

// What one file of a batch gives: its messages for standard error, whole lines, and its output.
struct FileResult {
    std::string messages;
    std::string output;
    bool failed = false;  // it could not be scored
};

// Works on file `index` of the batch into result. Each thread gets a job of its own from a JobMaker, so a job
// may keep state (a reader, a scorer) without locking.
using FileJob = std::function<void(std::size_t index, FileResult& result)>;
using JobMaker = std::function<FileJob()>;

// Runs a job for each of the files 0..count-1 on `threads` threads (one: on the calling thread, file after
// file) and hands each result to emit on the calling thread, in the order of the files. When emit returns
// false no further result is handed on and the threads stop after the files they hold. The threads run at
// most a few runs of files ahead of emit, so the results held at once stay few.
void RunInOrder(std::size_t count, unsigned threads, const JobMaker& makeJob,
                const std::function<bool(FileResult&)>& emit);

// The processors this process may run on (at least 1).
unsigned ProcessorCount();

}  // namespace fkt::cli
