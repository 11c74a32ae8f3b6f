#pragma once
// Starts a program and times its first frames from the start of its process: the program writes a
// byte to the descriptor named by RT_FRAME_NOTICE_FD for every frame it presents. Shared by the
// start-up benchmarks.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"

namespace bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct TimedStart {
    std::string program;
    std::vector<std::string> args;
    // Set in the program's environment (an empty value unsets it).
    std::vector<std::pair<std::string, std::string>> env;
    std::filesystem::path folder;
};

// Runs the program in its folder until it has shown `frames` frames or ten seconds passed without
// one, then ends it with SIGTERM. `at` gets the seconds from the start to each frame seen; true when
// all were.
inline bool TimeFirstFrames(const TimedStart& start, int frames, std::vector<double>& at) {
    at.clear();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    testing_support::ChildProcess child(start.program, start.args);
    child.Folder(start.folder.string()).Set("RT_FRAME_NOTICE_FD", std::to_string(fds[1])).Give(fds[1], fds[1]);
    for (const auto& [name, value] : start.env) {
        if (value.empty())
            child.Unset(name);
        else
            child.Set(name, value);
    }
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = child.Start();
    close(fds[1]);
    while (static_cast<int>(at.size()) < frames) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;
        char notice[16];
        const ssize_t n = read(fds[0], notice, sizeof notice);
        if (n <= 0) break;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        for (ssize_t i = 0; i < n && static_cast<int>(at.size()) < frames; ++i) at.push_back(seconds);
    }
    close(fds[0]);
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return static_cast<int>(at.size()) == frames;
}

}  // namespace bench
