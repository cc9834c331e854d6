#include "e2e/sent_pictures.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string_view>

namespace e2e {

Recorded recorded(const test_support::ChildProcess& recorder) {
    Recorded counts;
    std::string said = recorder.standard_output();
    // With no newline yet, find_last_of gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    said.erase(said.find_last_of('\n') + 1);  // a line it is still writing is left out
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        counts.ready = counts.ready || line == "ready";
        // Each matching line overwrites the counts, so the last complete one stands and nothing is
        // summed. Other lines, such as "ready", leave them as they are.
        std::sscanf(line.c_str(), "pictures %ld raises %ld", &counts.pictures, &counts.raises);
    }
    return counts;
}

long commits_in(const std::string& log) {
    long commits = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // Counts the commits of every surface, not just the one the pictures go to.
        const auto request = line.find("-> wl_surface");
        if (request != std::string::npos && line.find(".commit()", request) != std::string::npos) {
            ++commits;
        }
    }
    return commits;
}

namespace {

// What follows `prefix` in `line` up to the next character of `until`; empty if it is not there.
std::string after(const std::string& line, std::string_view prefix, std::string_view until) {
    const auto at = line.find(prefix);
    if (at == std::string::npos) {
        return {};
    }
    const auto from = at + prefix.size();
    // If no end character follows, the length is huge and substr stops at the end of the line.
    return line.substr(from, line.find_first_of(until, from) - from);
}

}  // namespace

namespace {

// The last picture given to one surface of the program's, in its log of its requests: the one
// named on the line that `names` picks out of the log, after `prefix` and before a ',' or ')'.
// "-> wl_subcompositor@9.get_subsurface(new id wl_subsurface@44, wl_surface@43, ...)" names the
// program's own, "-> xdg_wm_base@11.get_xdg_surface(new id xdg_surface@20, wl_surface@18)" the
// window's.
Picture last_picture_of(const std::string& log, std::string_view names) {
    std::string surface;                       // "wl_surface@43"
    std::map<std::string, SDL_Point> buffers;  // by id, as last made
    int scale = 1;
    Picture last;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" -> ") == std::string::npos) {
            continue;  // an event, not a request
        }
        if (const auto named = after(line, names, ")"); !named.empty()) {
            surface = after(named, ", ", ",");
        }
        // "-> wl_shm_pool@5.create_buffer(new id wl_buffer@6, 0, 1920, 1080, 7680, 1)"
        if (const auto made = after(line, ".create_buffer(new id ", ")"); !made.empty()) {
            std::istringstream fields(made.substr(made.find(',') + 1));
            long offset = 0;
            SDL_Point size{};
            char comma = 0;
            if (fields >> offset >> comma >> size.x >> comma >> size.y) {
                buffers[made.substr(0, made.find(','))] = size;
            }
        }
        if (surface.empty() || line.find("-> " + surface + ".") == std::string::npos) {
            continue;
        }
        if (const auto given = after(line, ".set_buffer_scale(", ")"); !given.empty()) {
            scale = std::atoi(given.c_str());
        }
        if (const auto attached = after(line, ".attach(", ","); buffers.contains(attached)) {
            last = Picture{buffers[attached], scale};
        }
    }
    return last;
}

}  // namespace

Picture last_picture_in(const std::string& log) {
    return last_picture_of(log, ".get_subsurface(new id ");
}

Picture last_window_picture_in(const std::string& log) {
    return last_picture_of(log, ".get_xdg_surface(new id ");
}

}  // namespace e2e
