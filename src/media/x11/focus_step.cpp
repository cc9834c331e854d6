#include "media/x11/focus_step.hpp"

#include "media/x11/focus.hpp"

namespace platterfall::x11 {

namespace {

// Shown, on the workspace shown: a window on another has its frame unmapped.
bool viewable(::Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

}  // namespace

FocusStep::FocusStep(::Display* own, Window window)
    : own_(own), window_(window), before_(focused_top_level(own)) {}

bool FocusStep::follows(const XEvent& event) const {
    if (event.type == FocusOut) {
        return event.xfocus.window == window_;
    }
    return holder_ != None && event.xany.window == holder_ &&
           (event.type == UnmapNotify || event.type == DestroyNotify);
}

void FocusStep::take(const XEvent& event) {
    if (event.type == FocusOut) {
        // Not while another client grabs the keyboard: that is the keyboard's, not the focus.
        if (state_ == State::kept &&
            (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyUngrab)) {
            state_ = State::moved;
        }
        return;
    }
    // The window that held the focus is gone: the window manager moves the focus on first.
    follow(None);
    state_ = State::to_ask;
    since_ = Clock::now();
}

// Follows `holder`, another client's window, until it goes; None follows nothing.
void FocusStep::follow(Window holder) {
    if (holder_ != None && holder_ != holder) {
        XSelectInput(own_, holder_, NoEventMask);
    }
    if (holder != None && holder != holder_) {
        XSelectInput(own_, holder, StructureNotifyMask);
    }
    holder_ = holder;
    XFlush(own_);
}

void FocusStep::leave_to(Window holder) {
    follow(holder);
    state_ = State::left_to_another;
    if (!viewable(own_, holder)) {
        // Gone before it was followed: as if its going had been seen.
        follow(None);
        state_ = State::to_ask;
        since_ = Clock::now();
    }
}

void FocusStep::leave_to_the_window_manager() {
    state_ = State::kept;
}

std::optional<FocusStep::Wait> FocusStep::look() {
    const auto now = Clock::now();
    switch (state_) {
        case State::to_ask:
            if (now - since_ < GIVEN_WITHIN) {
                return std::chrono::ceil<Wait>(GIVEN_WITHIN - (now - since_));
            }
            return decide(viewable(own_, window_));
        case State::moved:
            // Where the window lost the focus: to another client's window it is left, to nobody
            // (the user's switching to another workspace, say) it is not asked back.
            return decide(false);
        case State::asked:
            if (now - since_ < GIVEN_WITHIN) {
                return std::chrono::ceil<Wait>(GIVEN_WITHIN - (now - since_));
            }
            switch (focus_holder(own_, window_, before_)) {
                case FocusHolder::nobody:
                case FocusHolder::as_before:
                    take_focus(own_, window_);
                    state_ = State::kept;
                    break;
                case FocusHolder::the_window:
                    state_ = State::kept;
                    break;
                case FocusHolder::another:
                    leave_to(focused_top_level(own_));  // given to a window shown meanwhile
                    break;
            }
            return std::nullopt;
        case State::kept:
        case State::left_to_another:
            break;
    }
    return std::nullopt;
}

// Asks for the focus where nobody else was given it, if `may_ask`.
std::optional<FocusStep::Wait> FocusStep::decide(bool may_ask) {
    switch (focus_holder(own_, window_, before_)) {
        case FocusHolder::the_window:
            state_ = State::kept;
            return std::nullopt;
        case FocusHolder::nobody:
        case FocusHolder::as_before:
            if (!may_ask) {
                state_ = State::kept;
                return std::nullopt;
            }
            ask_for_focus(own_, window_);
            state_ = State::asked;
            since_ = Clock::now();
            return GIVEN_WITHIN;
        case FocusHolder::another:
            leave_to(focused_top_level(own_));
            return state_ == State::to_ask ? std::optional<Wait>(GIVEN_WITHIN) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace platterfall::x11
