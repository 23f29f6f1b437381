// Times commands in interleaved runs and prints the median wall time of each, in milliseconds. In each
// command the argument @FILES stands for every line of LIST (file names), so that 100,000 names reach the
// command as arguments without a shell, and each run pays only fork, exec and the command's own work.
// Standard output and standard error go to /dev/null.
//
// usage: interleave LIST WARMUP RUNS NAME COMMAND... [-- NAME COMMAND...]...
//   WARMUP rounds of all the commands are run first and not counted.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::string name;
    std::vector<std::string> args;
    std::vector<double> ms;
};

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One run; false when the command could not be started or did not exit with 0.
bool Run(const std::vector<std::string>& args, double& ms) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = Now();
    pid_t pid;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    ms = Now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fputs("usage: interleave LIST WARMUP RUNS NAME COMMAND... [-- NAME COMMAND...]...\n", stderr);
        return 2;
    }
    std::vector<std::string> files;
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);) files.push_back(line);
    const int warmup = std::atoi(argv[2]), runs = std::max(1, std::atoi(argv[3]));
    std::vector<Command> commands(1);
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            commands.emplace_back();
        } else if (commands.back().name.empty()) {
            commands.back().name = a;
        } else if (a == "@FILES") {
            commands.back().args.insert(commands.back().args.end(), files.begin(), files.end());
        } else {
            commands.back().args.push_back(a);
        }
    }
    for (int r = -warmup; r < runs; ++r)
        for (Command& c : commands) {
            double ms = 0;
            if (!Run(c.args, ms)) {
                std::fprintf(stderr, "interleave: %s failed\n", c.name.c_str());
                return 1;
            }
            if (r >= 0) c.ms.push_back(ms);
        }
    for (Command& c : commands) {
        std::sort(c.ms.begin(), c.ms.end());
        std::printf("%s %.1f\n", c.name.c_str(), c.ms[c.ms.size() / 2]);
    }
    return 0;
}
