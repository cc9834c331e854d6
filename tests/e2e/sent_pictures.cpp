#include "e2e/sent_pictures.hpp"

#include <cstdio>
#include <sstream>

namespace e2e {

Recorded recorded(const test_support::ChildProcess& recorder) {
    Recorded counts;
    std::string said = recorder.standard_output();
    said.erase(said.find_last_of('\n') + 1);  // a line it is still writing is left out
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        counts.ready = counts.ready || line == "ready";
        std::sscanf(line.c_str(), "pictures %ld raises %ld", &counts.pictures, &counts.raises);
    }
    return counts;
}

long commits_in(const std::string& log) {
    long commits = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const auto request = line.find("-> wl_surface");
        if (request != std::string::npos && line.find(".commit()", request) != std::string::npos) {
            ++commits;
        }
    }
    return commits;
}

}  // namespace e2e
