// The archive index at scale: for generated archives of the given sizes (default 1,000, 10,000 and 100,000
// examinations, in a temporary folder), the first indexing, the opening of an existing index, an update
// after one save, an update that finds nothing changed, the similar-answers lookup and the index's size. The
// first indexing is measured against fktscore's serial pass over the same files in the same run (fktscore
// -j 1, the files as arguments, the fastest of three), and shown per file.
//
// usage: fkt_bench_archive [COUNT...]    (FKT_BENCH_KEEP_INDEX=FILE: a copy of the first index is kept there)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_gen.h"  // bench/archive
#include "archive/archive_index.h"
#include "archive/similar_answers.h"
#include "marking/gcr.h"
#include "platform/text_file.h"
#include "support/temp_drive.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace fkt;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

template <class F>
double Time(F&& f) {
    const auto start = Clock::now();
    f();
    return Ms(Clock::now() - start);
}

struct Spread {
    double median, p99, max;
};
Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

std::uintmax_t SizeWithWal(const fs::path& file) {
    std::uintmax_t total = 0;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        const std::uintmax_t s = fs::file_size(file.string() + suffix, ec);
        if (!ec) total += s;
    }
    return total;
}

// fktscore -j 1 over every file of the folder, its output thrown away: the fastest of three runs, in ms.
double ScorerPass(const fs::path& folder, const fs::path& key) {
    std::vector<std::string> args = {FKT_FKTSCORE, "--key", key.string(), "-j", "1"};
    for (const auto& f : fs::directory_iterator(folder)) args.push_back(f.path().filename().string());
    std::sort(args.begin() + 5, args.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, FKT_FKTSCORE, &actions, nullptr, argv.data(), environ) != 0) return 0;
        int status = 0;
        ::waitpid(pid, &status, 0);
        best = std::min(best, Ms(Clock::now() - start));
    }
    posix_spawn_file_actions_destroy(&actions);
    return best;
}

void Run(int count) {
    test::TempDrive drive;
    drive.installShippedTree();
    const GcrKeys keys = ReadGcrKeys(drive);
    const fs::path folder = drive.drive().hostPath(paths::ArchiveFolder);
    fkt::bench::ArchiveGenerator generator;
    const double generated = Time([&] { generator.Write(folder, count); });
    std::uintmax_t bytes = 0;
    for (const auto& f : fs::directory_iterator(folder)) bytes += f.file_size();
    std::printf("\n%d examinations, %.0f MB of files (generated in %.1f s)\n", count, double(bytes) / 1e6,
                generated / 1000);

    const fs::path file = archive::IndexHostPath(drive);
    std::atomic<bool> stop = false;
    const double scorer = ScorerPass(folder, drive.drive().hostPath(paths::GcrKeyFile));
    double first = 0;
    {
        archive::ArchiveIndex index(file, keys);
        first = Time([&] { index.Update(drive, stop); });
    }
    // FKT_BENCH_KEEP_INDEX=FILE keeps a copy of the first index, to look into where its bytes go.
    if (const char* keep = std::getenv("FKT_BENCH_KEEP_INDEX"))
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
    std::printf(
        "  first indexing            %9.0f ms  %8.0f files a second, %.1f µs a file; %.1f times fktscore -j "
        "1 "
        "(%.0f ms)\n",
        first, count / first * 1000, first * 1000 / count, first / scorer, scorer);
    std::printf("  index size                %9.1f MB   (%.0f bytes an examination)\n",
                double(SizeWithWal(file)) / 1e6, double(SizeWithWal(file)) / count);

    std::unique_ptr<archive::ArchiveIndex> index;
    const double open = Time([&] { index = std::make_unique<archive::ArchiveIndex>(file, keys); });
    std::printf("  opening (check, %zu rows)  %9.0f ms\n", index->entries().size(), open);
    const double quiet = Time([&] { index->Update(drive, stop); });
    std::printf("  update, nothing changed   %9.1f ms  (the folder listed and each file's time read)\n",
                quiet);

    // After a save: the file written as the program writes it, then the index told of it.
    std::vector<double> saves;
    std::mt19937 random(7);
    for (int i = 0; i < 101; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "a%06d.fkt", int(random() % unsigned(count)) + 1);
        platform::writeFile(drive, archive::ArchivePath(name), generator.File());
        saves.push_back(Time([&] { index->UpdateFile(drive, name); }));
        index->Tidy();  // as the indexer does once idle
    }
    const Spread save = SpreadOf(saves);
    std::printf("  update after one save     %9.2f ms median, %.2f ms max of %zu\n", save.median, save.max,
                saves.size());

    archive::SimilarAnswers similar(file);
    std::vector<double> lookups;
    std::size_t found = 0;
    for (int i = 0; i < 400; ++i) {
        const int picture = int(random() % kPictureCount) + 1;
        const std::string answer = generator.Answer(picture - 1);
        lookups.push_back(Time([&] { found += similar.Find(picture, answer, "A000001").size(); }));
    }
    const Spread lookup = SpreadOf(lookups);
    std::printf(
        "  similar-answers lookup    %9.2f ms median, %.2f ms 99th percentile, %.2f ms max (%zu found)\n",
        lookup.median, lookup.p99, lookup.max, found);
}

}  // namespace

int main(int argc, char** argv) {
    // Room for 100,000 file names on fktscore's command line.
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_STACK, &unlimited);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 100000};
    for (int count : counts) Run(count);
    return 0;
}
