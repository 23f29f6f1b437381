// The read floor of fktscore: opens, reads to the end and closes each file given, as plainly as it can be
// done, and keeps nothing. With -j N the files are shared by N threads, in runs of 64 taken in turn.
//
// usage: read_floor [-j N] FILE...

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kRun = 64;

// The number of bytes read, so that the reads cannot be left out.
std::size_t ReadAll(char** files, std::size_t count, std::atomic<std::size_t>& next) {
    std::vector<char> buffer(64 * 1024);
    std::size_t total = 0;
    for (std::size_t begin; (begin = next.fetch_add(kRun)) < count;)
        for (std::size_t i = begin; i < begin + kRun && i < count; ++i) {
            const int fd = ::open(files[i], O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                std::perror(files[i]);
                std::exit(1);
            }
            for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += std::size_t(n);
            ::close(fd);
        }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    unsigned threads = 1;
    if (argc > 2 && std::strcmp(argv[1], "-j") == 0) {
        threads = unsigned(std::max(1L, std::strtol(argv[2], nullptr, 10)));
        first = 3;
    }
    if (first >= argc) {
        std::fputs("usage: read_floor [-j N] FILE...\n", stderr);
        return 2;
    }
    char** files = argv + first;
    const std::size_t count = std::size_t(argc - first);
    std::atomic<std::size_t> next{0}, total{0};
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back([&] { total += ReadAll(files, count, next); });
    total += ReadAll(files, count, next);
    for (std::thread& t : pool) t.join();
    std::printf("%zu\n", total.load());
    return 0;
}
