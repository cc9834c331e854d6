// A probe of the benchmark's, preloaded into a Wayland client (LD_PRELOAD) whose program it leaves
// as it is, whatever its build: for every commit of a surface that attaches a buffer, it asks the
// compositor for presentation feedback (wp_presentation), and as the client disconnects it writes
// what came of each into the file that PLATTERFALL_PRESENTATION_LOG names, a line a commit:
//   COMMITTED presented SHOWN REFRESH_NS SEQ FLAGS
//   COMMITTED discarded
//   COMMITTED unanswered
//   COMMITTED unasked        (the compositor has no wp_presentation: the commit is all it knows)
// COMMITTED and SHOWN are seconds on the compositor's presentation clock (CLOCK_MONOTONIC where it
// has none). Without the variable it does nothing. It stands between the client and
// libwayland-client where every request of the protocol code that wayland-scanner generates goes
// through (wl_proxy_marshal_flags), and where the client connects, wraps its display for a queue of
// its own (as the program's framebuffer and Mesa's EGL do; SDL 3 reaches libwayland through
// pointers of its own, and connects unseen), and disconnects. The file is written as the process
// ends.
#include <dlfcn.h>
#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

// C code: its request wp_presentation_feedback() has the name of the object it makes, which C++
// then names `struct wp_presentation_feedback`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "presentation-time-client-protocol.h"
#pragma GCC diagnostic pop

namespace {

constexpr int MOST_ARGUMENTS = 20;  // libwayland's own bound on a message's arguments

using MarshalArray = wl_proxy* (*)(wl_proxy*, std::uint32_t, const wl_interface*, std::uint32_t,
                                   std::uint32_t, wl_argument*);
using Connect = wl_display* (*)(const char*);
using Disconnect = void (*)(wl_display*);
using CreateWrapper = void* (*)(void*);

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

struct Commit {
    double committed = 0;
    std::string outcome = "unanswered";
};

struct Probe {
    std::string log;
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_display* wrapper = nullptr;
    wl_registry* registry = nullptr;
    wp_presentation* presentation = nullptr;
    clockid_t clock = CLOCK_MONOTONIC;
    std::map<wl_proxy*, bool> attached;  // surfaces with a buffer attached since their commit
    std::vector<Commit> commits;
    std::map<std::size_t, struct wp_presentation_feedback*> unanswered;  // by commit
    bool dispatching = false;
};

Probe& probe() {
    static Probe one;
    return one;
}

double now_on(clockid_t clock) {
    timespec at{};
    clock_gettime(clock, &at);
    return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) / 1e9;
}

// The interface a proxy was made with: the first member of libwayland's wl_object, which every
// proxy begins with. Checked against its class's name before it is relied on.
const wl_interface* interface_of(wl_proxy* proxy) {
    const auto* interface = *reinterpret_cast<const wl_interface* const*>(proxy);
    return interface != nullptr && std::strcmp(interface->name, wl_proxy_get_class(proxy)) == 0 ? interface : nullptr;
}

const wp_presentation_feedback_listener FEEDBACK_LISTENER{
    .sync_output = [](void*, struct wp_presentation_feedback*, wl_output*) {},
    .presented =
        [](void* data, struct wp_presentation_feedback* feedback, std::uint32_t sec_hi,
           std::uint32_t sec_lo, std::uint32_t nsec, std::uint32_t refresh, std::uint32_t seq_hi,
           std::uint32_t seq_lo, std::uint32_t flags) {
            const double shown =
                static_cast<double>((std::uint64_t{sec_hi} << 32) | sec_lo) + nsec / 1e9;
            char line[160];
            std::snprintf(line, sizeof line, "presented %.6f %u %llu %u", shown, refresh,
                          static_cast<unsigned long long>((std::uint64_t{seq_hi} << 32) | seq_lo),
                          flags);
            const auto commit = reinterpret_cast<std::uintptr_t>(data);
            probe().commits[commit].outcome = line;
            probe().unanswered.erase(commit);
            wp_presentation_feedback_destroy(feedback);
        },
    .discarded =
        [](void* data, struct wp_presentation_feedback* feedback) {
            const auto commit = reinterpret_cast<std::uintptr_t>(data);
            probe().commits[commit].outcome = "discarded";
            probe().unanswered.erase(commit);
            wp_presentation_feedback_destroy(feedback);
        },
};

const wp_presentation_listener PRESENTATION_LISTENER{
    .clock_id = [](void*, wp_presentation*,
                   std::uint32_t clock) { probe().clock = static_cast<clockid_t>(clock); },
};

const wl_registry_listener REGISTRY_LISTENER{
    .global =
        [](void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
            if (std::strcmp(interface, wp_presentation_interface.name) == 0) {
                probe().presentation = static_cast<wp_presentation*>(
                    wl_registry_bind(registry, name, &wp_presentation_interface, 1));
                wp_presentation_add_listener(probe().presentation, &PRESENTATION_LISTENER, nullptr);
            }
        },
    .global_remove = [](void*, wl_registry*, std::uint32_t) {},
};

// What the compositor has answered so far; never from within this.
void take_answers() {
    Probe& self = probe();
    if (self.queue == nullptr || self.dispatching) {
        return;
    }
    self.dispatching = true;
    wl_display_dispatch_queue_pending(self.display, self.queue);
    self.dispatching = false;
}

void before_request(wl_proxy* proxy, std::uint32_t opcode, const wl_argument* arguments) {
    Probe& self = probe();
    if (self.display == nullptr ||
        std::strcmp(wl_proxy_get_class(proxy), wl_surface_interface.name) != 0) {
        return;
    }
    if (opcode == WL_SURFACE_ATTACH) {
        self.attached[proxy] = arguments[0].o != nullptr;
    } else if (opcode == WL_SURFACE_COMMIT && self.attached[proxy]) {
        self.attached[proxy] = false;
        take_answers();
        self.commits.push_back(Commit{now_on(self.clock)});
        if (self.presentation == nullptr) {
            self.commits.back().outcome = "unasked";
            return;
        }
        auto* feedback =
            wp_presentation_feedback(self.presentation, reinterpret_cast<wl_surface*>(proxy));
        const std::size_t commit = self.commits.size() - 1;
        self.unanswered[commit] = feedback;
        wp_presentation_feedback_add_listener(feedback, &FEEDBACK_LISTENER,
                                              reinterpret_cast<void*>(commit));
    }
}

void write_log() {
    const Probe& self = probe();
    if (std::FILE* out = std::fopen(self.log.c_str(), "w")) {
        for (const Commit& commit : self.commits) {
            std::fprintf(out, "%.6f %s\n", commit.committed, commit.outcome.c_str());
        }
        std::fclose(out);
    }
}

// Binds wp_presentation on a queue of the probe's own, once, for the client's first display.
void set_up(wl_display* display) {
    static const auto create_wrapper = next<CreateWrapper>("wl_proxy_create_wrapper");
    const char* log = std::getenv("PLATTERFALL_PRESENTATION_LOG");
    Probe& self = probe();
    if (display == nullptr || log == nullptr || self.display != nullptr) {
        return;
    }
    self.log = log;
    self.display = display;
    self.queue = wl_display_create_queue(display);
    self.wrapper = static_cast<wl_display*>(create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(self.wrapper), self.queue);
    self.registry = wl_display_get_registry(self.wrapper);
    wl_registry_add_listener(self.registry, &REGISTRY_LISTENER, nullptr);
    wl_display_roundtrip_queue(display, self.queue);
    wl_display_roundtrip_queue(display, self.queue);  // the presentation clock
    std::atexit(write_log);
}

}  // namespace

extern "C" {

// As libwayland's own does it: the arguments read by the request's signature, then marshalled
// as an array.
wl_proxy* wl_proxy_marshal_flags(wl_proxy* proxy, std::uint32_t opcode,
                                 const wl_interface* interface, std::uint32_t version,
                                 std::uint32_t flags, ...) {
    static const auto marshal = next<MarshalArray>("wl_proxy_marshal_array_flags");
    wl_argument arguments[MOST_ARGUMENTS]{};
    const wl_interface* own = interface_of(proxy);
    if (own == nullptr) {
        std::fputs("presentation_probe: a proxy it cannot read\n", stderr);
        std::abort();
    }
    va_list list;
    va_start(list, flags);
    int count = 0;
    for (const char* kind = own->methods[opcode].signature; *kind != '\0'; ++kind) {
        switch (*kind) {
            case 'i':
            case 'h':
                arguments[count++].i = va_arg(list, std::int32_t);
                break;
            case 'u':
                arguments[count++].u = va_arg(list, std::uint32_t);
                break;
            case 'f':
                arguments[count++].f = va_arg(list, wl_fixed_t);
                break;
            case 's':
                arguments[count++].s = va_arg(list, const char*);
                break;
            case 'o':
            case 'n':
                arguments[count++].o = va_arg(list, wl_object*);
                break;
            case 'a':
                arguments[count++].a = va_arg(list, wl_array*);
                break;
            default:
                break;  // a version, or '?' for a nullable argument
        }
    }
    va_end(list);
    before_request(proxy, opcode, arguments);
    return marshal(proxy, opcode, interface, version, flags, arguments);
}

wl_display* wl_display_connect(const char* name) {
    static const auto connect = next<Connect>("wl_display_connect");
    wl_display* display = connect(name);
    set_up(display);
    return display;
}

void* wl_proxy_create_wrapper(void* proxy) {
    static const auto create_wrapper = next<CreateWrapper>("wl_proxy_create_wrapper");
    if (interface_of(static_cast<wl_proxy*>(proxy)) == &wl_display_interface) {
        set_up(static_cast<wl_display*>(proxy));
    }
    return create_wrapper(proxy);
}

void wl_display_disconnect(wl_display* display) {
    static const auto disconnect = next<Disconnect>("wl_display_disconnect");
    Probe& self = probe();
    if (display == self.display) {
        take_answers();
        for (const auto& [commit, feedback] : self.unanswered) {
            wp_presentation_feedback_destroy(feedback);
        }
        self.unanswered.clear();
        if (self.presentation != nullptr) {
            wp_presentation_destroy(self.presentation);
        }
        wl_registry_destroy(self.registry);
        wl_proxy_wrapper_destroy(self.wrapper);
        wl_event_queue_destroy(self.queue);
        self.queue = nullptr;
        self.presentation = nullptr;
    }
    disconnect(display);
}

}  // extern "C"
