#include "app/frame_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "app/frame_clock.hpp"
#include "app/program_values.hpp"
#include "media/sdl_compat.hpp"
#include "media/sight.hpp"
#include "sprites/random.hpp"
#include "sprites/sushi.hpp"
#include "support/case_name.hpp"
#include "support/sdl_fixtures.hpp"

namespace {

using test_support::Rgba;

// The pressed state follows from the type, so the two cannot disagree. Fields not set here, such
// as the repeat count and the window id, stay zero.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mods = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mods;
    return event;
}

// Takes the same care as key(): a button-down event says pressed, every other type says released.
SDL_Event button(Uint32 type, Uint8 which) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// As SDL makes it: whole steps and the precise amounts (sdl2-compat reads only the latter).
SDL_Event wheel(Sint32 x, Sint32 y) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.x = x;
    event.wheel.y = y;
    event.wheel.preciseX = static_cast<float>(x);
    event.wheel.preciseY = static_cast<float>(y);
    return event;
}

// A smooth roll of less than a step: only the precise amount moves.
SDL_Event fine_wheel(float y) {
    // Whole steps stay 0 while preciseY takes the fraction: 0.25 gives y == 0 and preciseY ==
    // 0.25, the pair by which can_push knows a roll of less than a step.
    SDL_Event event = wheel(0, 0);
    event.wheel.preciseY = y;
    return event;
}

SDL_Event text(const char* typed) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The characters are copied into the event's own fixed array, cut to fit and always
    // terminated, so the event does not depend on the caller's string.
    SDL_strlcpy(event.text.text, typed, sizeof event.text.text);
    return event;
}

// sdl2-compat takes no text event from a program (SDL 3 makes them only itself), and carries a
// pushed roll in whole steps only. There the real typing and rolling of the end-to-end tests show
// the scan.
bool can_push(const SDL_Event& event) {
    // Both halves of the test are needed: wheel(0, 1) has y == 1 and wheel(1, 0) has preciseY ==
    // 0, so neither counts as a fraction and both can be pushed.
    const bool fraction =
        event.type == SDL_MOUSEWHEEL && event.wheel.y == 0 && event.wheel.preciseY != 0.0F;
    return !platterfall::runs_on_sdl2_compat() || (event.type != SDL_TEXTINPUT && !fraction);
}

SDL_Event of_type(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

// Only the kind of window event is set. Its data fields stay zero, so a size change made here
// carries no size, and a test that needs one must resize a real window.
SDL_Event window_event(Uint8 what) {
    SDL_Event event = of_type(SDL_WINDOWEVENT);
    event.window.event = what;
    return event;
}

// A screen that only notes the window events it is told of, and counts what it is asked to do.
class NoticingScreen final : public platterfall::Screen {
  public:
    // The surface is taken by value and freed on return. The empty image is enough because draw()
    // here reads nothing from what it is given.
    platterfall::Image make_image(platterfall::SurfacePtr, const std::string&) override {
        return {};
    }
    void fill(SDL_Color) override { ++fills; }
    void draw(const platterfall::Image&, SDL_Point) override { ++draws; }
    bool present() override {
        ++presents;
        return true;
    }
    void notice(const SDL_WindowEvent& event) override { noticed.push_back(event.event); }
    void fit(platterfall::DesktopSize size) override { fitted.push_back(size); }
    bool shown_last_present() override { return false; }
    [[nodiscard]] std::string_view name() const override { return "noticing"; }

    // The kinds of event in the order they were told, so a test can compare the whole list and
    // catch an extra or a missing one.
    std::vector<Uint8> noticed;
    std::vector<platterfall::DesktopSize> fitted;
    int fills = 0;
    int draws = 0;
    int presents = 0;
};

// What the window system says of the window, as a test sets it.
class SaidWatch final : public platterfall::WindowWatch {
  public:
    [[nodiscard]] bool unseen() const override { return hidden_by_others; }
    platterfall::DesktopSize output_size() override { return output; }
    // Public and read afresh at each call, so a test can change the answer while the loop runs,
    // from the callback between two passes.
    bool hidden_by_others = false;
    // Equal to the size the tests hand to ScreenSize at the start, so no change of size is seen
    // until a test sets another.
    platterfall::DesktopSize output{200, 120};
};

// A hidden window on SDL's dummy driver, whose size a test sets.
class DummyWindow {
  public:
    DummyWindow() : window_(SDL_CreateWindow("test", 0, 0, 200, 120, SDL_WINDOW_HIDDEN)) {
        // GoogleTest's ASSERT macros return from the function and do not compile in a constructor,
        // so a failed creation is reported with EXPECT.
        EXPECT_TRUE(window_) << SDL_GetError();
    }
    [[nodiscard]] SDL_Window& operator*() const { return *window_; }

  private:
    platterfall::WindowPtr window_;
};

struct EventCase {
    const char* name;
    SDL_Event event;
    // The answer expected from is_stop_event for the event alone, and from take_events when the
    // event is in the queue.
    bool stops;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name and not
// the raw bytes of the event.
std::ostream& operator<<(std::ostream& out, const EventCase& c) {
    return out << c.name;
}

// Built during static initialisation, before any fixture runs, so the helpers may only fill in
// memory and must not need SDL to be started. The rows mark the borders: a roll stops only if it
// has a vertical part, so wheel(1, -1) stops and wheel(1, 0) does not; presses stop where releases
// do not; modifiers held with escape make no difference; and a window's close event is no stop,
// while SDL_QUIT is.
const EventCase EVENT_CASES[] = {
    {"quit", of_type(SDL_QUIT), true},
    {"escape", key(SDL_KEYDOWN, SDLK_ESCAPE), true},
    {"shift_escape", key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LSHIFT), true},
    {"ctrl_alt_escape", key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_CTRL | KMOD_ALT), true},
    {"left_button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), true},
    {"middle_button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), true},
    {"right_button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), true},
    {"side_button", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), true},
    {"wheel_up", wheel(0, 1), true},
    {"wheel_down", wheel(0, -1), true},
    {"wheel_diagonal", wheel(1, -1), true},
    {"wheel_fraction_up", fine_wheel(0.25F), true},
    {"escape_release", key(SDL_KEYUP, SDLK_ESCAPE), false},
    {"other_key", key(SDL_KEYDOWN, SDLK_a), false},
    {"space", key(SDL_KEYDOWN, SDLK_SPACE), false},
    {"button_release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), false},
    {"motion", of_type(SDL_MOUSEMOTION), false},
    {"wheel_sideways", wheel(1, 0), false},
    {"window_exposed", window_event(SDL_WINDOWEVENT_EXPOSED), false},
    {"window_size_changed", window_event(SDL_WINDOWEVENT_SIZE_CHANGED), false},
    {"window_close", window_event(SDL_WINDOWEVENT_CLOSE), false},
    {"text_input", text("a"), false},
};

int pending_events() {
    SDL_PumpEvents();
    // Peeking with no buffer counts the queued events and leaves them there. A failure gives a
    // negative number, so comparing with 0 catches that too.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class EventTest : public test_support::SoftwareScreen,
                  public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTest, StopsOnlyForStopEventsAndEmptiesTheQueue) {
    EXPECT_EQ(platterfall::is_stop_event(GetParam().event), GetParam().stops);
    // Where the event cannot go through the queue, the direct check above is all that this case
    // tests.
    if (!can_push(GetParam().event)) {
        return;
    }
    // Whatever SDL queued while starting up would otherwise be scanned too, and could add window
    // events to the list checked at the end.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // SDL_PushEvent wants a pointer to a changeable event and the parameter is const, hence the
    // copy. It returns 1 if queued, 0 if filtered out and a negative number on failure.
    SDL_Event event = GetParam().event;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    // The motion event stands behind the event under test and never stops anything itself. A scan
    // that returned at the first stop would leave it behind, and the count below would be 1.
    SDL_Event motion = of_type(SDL_MOUSEMOTION);
    ASSERT_EQ(SDL_PushEvent(&motion), 1) << SDL_GetError();

    NoticingScreen screen;
    platterfall::Sight sight(nullptr);
    const DummyWindow window;
    platterfall::ScreenSize size(*window, nullptr, {200, 120});
    EXPECT_EQ(platterfall::take_events(screen, sight, size), GetParam().stops);
    EXPECT_EQ(pending_events(), 0) << "the scan takes every event, also after a stop";
    const bool windowed = GetParam().event.type == SDL_WINDOWEVENT;
    EXPECT_EQ(screen.noticed,
              windowed ? std::vector<Uint8>{GetParam().event.window.event} : std::vector<Uint8>{})
        << "the screen is told of window events, and of nothing else";
}

// Whether the window can be seen after each of a row of window events, from SDL and from the
// window system's word that other windows hide it.
struct SightCase {
    const char* name;
    // Told to the Sight one by one in this order; the order decides the outcome.
    std::vector<Uint8> events;
    bool hidden_by_others;
    bool seen;
};

std::ostream& operator<<(std::ostream& out, const SightCase& c) {
    return out << c.name;
}

// The latest event that bears on visibility wins: hidden then shown is seen, exposed then hidden
// is not. Being exposed is enough to undo minimized, while moving or losing the focus changes
// nothing. The watch's word that others hide the window outweighs whatever SDL said, as the last
// row shows.
const SightCase SIGHT_CASES[] = {
    {"nothing_said", {}, false, true},
    {"hidden", {SDL_WINDOWEVENT_HIDDEN}, false, false},
    {"minimized", {SDL_WINDOWEVENT_MINIMIZED}, false, false},
    {"hidden_then_shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, false, true},
    {"minimized_then_restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false, true},
    {"minimized_then_maximized",
     {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED},
     false,
     true},
    {"minimized_then_exposed", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_EXPOSED}, false, true},
    {"exposed_then_hidden", {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_HIDDEN}, false, false},
    {"hidden_then_moved", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MOVED}, false, false},
    {"focus_lost", {SDL_WINDOWEVENT_FOCUS_LOST}, false, true},
    {"hidden_by_others", {}, true, false},
    {"hidden_by_others_though_shown",
     {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED},
     true,
     false},
};

class SightTest : public ::testing::TestWithParam<SightCase> {};

TEST_P(SightTest, SeesTheWindowUnlessItIsHiddenMinimizedOrHiddenByOthers) {
    SaidWatch watch;
    watch.hidden_by_others = GetParam().hidden_by_others;
    platterfall::Sight sight(&watch);
    for (const Uint8 what : GetParam().events) {
        sight.notice(window_event(what).window);
    }
    EXPECT_EQ(sight.seen(), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Table, SightTest, ::testing::ValuesIn(SIGHT_CASES),
                         test_support::CaseName{});

// The table above always supplies a watch; here there is none, so the null pointer must be
// accepted. The window counts as seen until an event says otherwise.
TEST(SightWithoutAWatch, GoesBySdlAlone) {
    platterfall::Sight sight(nullptr);
    EXPECT_TRUE(sight.seen());
    sight.notice(window_event(SDL_WINDOWEVENT_MINIMIZED).window);
    EXPECT_FALSE(sight.seen());
}

INSTANTIATE_TEST_SUITE_P(Events, EventTest, ::testing::ValuesIn(EVENT_CASES),
                         test_support::CaseName{});

// The size of the output the window stands on, after a row of the window's changes of size, each
// told by SDL's event; where the window system's watch tells it, the watch's word.
struct SizeCase {
    const char* name;
    // Empty means that ScreenSize gets no watch at all, which is different from a watch that
    // reports the starting size.
    std::optional<platterfall::DesktopSize> watched;
    std::vector<platterfall::DesktopSize> resized;
    platterfall::DesktopSize expected;
};

std::ostream& operator<<(std::ostream& out, const SizeCase& c) {
    return out << c.name;
}

// The watched rows set the two sources against each other: in one the window shrinks to 150 x 90
// and the watch's 200 x 120 still holds, in the other the watch says 640 x 480 although nothing
// was resized.
const SizeCase SIZE_CASES[] = {
    {"as_shown_until_resized", std::nullopt, {}, {200, 120}},
    {"resized", std::nullopt, {{150, 90}}, {150, 90}},
    {"resized_twice", std::nullopt, {{150, 90}, {320, 200}}, {320, 200}},
    {"watched_as_shown", platterfall::DesktopSize{200, 120}, {{150, 90}}, {200, 120}},
    {"watched_elsewhere", platterfall::DesktopSize{640, 480}, {}, {640, 480}},
};

class ScreenSizeTest : public test_support::SoftwareScreen,
                       public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ScreenSizeTest, FollowsTheWindowOrTheWatch) {
    const DummyWindow window;
    SaidWatch watch;
    if (GetParam().watched) {
        watch.output = *GetParam().watched;
    }
    platterfall::ScreenSize size(*window, GetParam().watched ? &watch : nullptr, {200, 120});
    for (const platterfall::DesktopSize& to : GetParam().resized) {
        // The window must be resized before the notice, because the event made here carries no
        // size and the window is where the new one can be read. The event is handed over directly,
        // as this test does not run the event scan.
        SDL_SetWindowSize(&*window, to.width, to.height);
        size.notice(window_event(SDL_WINDOWEVENT_SIZE_CHANGED).window);
    }
    EXPECT_EQ(size.now().width, GetParam().expected.width);
    EXPECT_EQ(size.now().height, GetParam().expected.height);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenSizeTest, ::testing::ValuesIn(SIZE_CASES),
                         test_support::CaseName{});

// A sprite that falls `step` rows a pass (none: it stays put), and counts its updates.
// Motion needs no textures: five empty 80 x 80 pictures.
platterfall::ImageSet blank_images() {
    // Fit for a screen like NoticingScreen, which never looks into an image; there is nothing in
    // these to render.
    platterfall::ImageSet images(5);
    for (auto& image : images) {
        image.width = 80;
        image.height = 80;
    }
    return images;
}

class CountingSprite : public platterfall::Sprite {
  public:
    CountingSprite(const platterfall::Image& picture, int x, int y, int step = 0) : step_(step) {
        // The sprite keeps only a pointer, so the picture must outlive it. The tests declare their
        // pictures before the group, which is therefore destroyed first.
        image = &picture;
        rect = SDL_Rect{x, y, picture.width, picture.height};
    }
    void update() override {
        // The move is made at each update whether or not the pass is drawn: from row 0 with a step
        // of 10, four passes end at row 40.
        rect.y += step_;
        ++updates;
    }
    int updates = 0;

  private:
    int step_;
};

class FramePass : public test_support::SoftwareScreen {
  protected:
    void SetUp() override {
        // The base fixture has to be set up before a screen can be opened on it.
        SoftwareScreen::SetUp();
        open_screen(200, 120);
        // These are globals that the loop itself rewrites when the output changes size, so each
        // test must start by putting them back to the size of its screen.
        platterfall::SCREEN_WIDTH = 200;
        platterfall::SCREEN_HEIGHT = 120;
        // Done last, so that events queued by opening the screen do not reach the first pass.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    platterfall::Image solid_image(Rgba colour, int size = 80) {
        platterfall::SurfacePtr surface{
            SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32)};
        EXPECT_TRUE(surface);
        // Filling stores the colour with its alpha and does not blend, so an alpha of 128 is still
        // in the picture when the sprite is drawn.
        SDL_FillRect(surface.get(), nullptr,
                     SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
        return screen().make_image(std::move(surface), "solid");
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // The order of these members matters: sight points to watch, and output to both window and
    // watch, so those must be made before them and destroyed after them.
    SaidWatch watch;
    platterfall::Sight sight{&watch};
    DummyWindow window;
    platterfall::ScreenSize output{*window, &watch, {200, 120}};
    platterfall::FrameClock clock;
};

TEST_F(FramePass, AStopQueuedBeforeTheFirstPassEndsTheLoopAfterThatWholePass) {
    const auto picture = solid_image({255, 255, 255, 255});
    platterfall::SpriteGroup group;
    auto sprite = std::make_unique<CountingSprite>(picture, 10, 20);
    // Taken before the group becomes the owner. It stays valid because the group keeps the same
    // object alive to the end of the test.
    CountingSprite& still = *sprite;
    group.add(std::move(sprite));

    push(of_type(SDL_QUIT));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));  // a second stop in the same pass changes nothing
    // Queued behind both stops, so an empty queue at the end shows that the scan went on past
    // them.
    push(key(SDL_KEYDOWN, SDLK_a));
    int presented = 0;
    platterfall::run_frame_loop(screen(), sight, output, group, clock,
                                [&](const platterfall::Screen&, bool) { ++presented; });

    EXPECT_EQ(presented, 1);
    EXPECT_EQ(still.updates, 1);
    EXPECT_EQ(pixel(10, 20), (Rgba{255, 255, 255, 255})) << "the last pass was drawn";
    EXPECT_EQ(pending_events(), 0);
}

TEST_F(FramePass, DrawsBlendedSpritesOverABlackBackground) {
    // Something left on the screen from before must be cleared by the pass.
    SDL_SetRenderDrawColor(&renderer(), 90, 90, 90, 255);
    SDL_RenderClear(&renderer());

    const auto opaque = solid_image({0, 200, 0, 255});
    const auto half = solid_image({255, 0, 0, 128});
    platterfall::SpriteGroup group;
    group.add(std::make_unique<CountingSprite>(opaque, 0, 0));
    group.add(std::make_unique<CountingSprite>(half, 110, 30));

    push(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    // The callback may be left out where a test looks only at the final picture.
    platterfall::run_frame_loop(screen(), sight, output, group, clock);

    EXPECT_EQ(pixel(0, 0), (Rgba{0, 200, 0, 255}));
    // Edges are checked from both sides. The first sprite covers columns 0 to 79, so 79 is its
    // last and 80 is background; the second covers columns 110 to 189 and rows 30 to 109, so
    // column 109 is still black and (150, 70) is its middle.
    EXPECT_EQ(pixel(79, 79), (Rgba{0, 200, 0, 255}));
    EXPECT_EQ(pixel(80, 0), (Rgba{0, 0, 0, 255})) << "background";
    EXPECT_EQ(pixel(199, 119), (Rgba{0, 0, 0, 255})) << "background";
    EXPECT_EQ(pixel(109, 30), (Rgba{0, 0, 0, 255})) << "just left of the sprite";

    const Rgba blended = pixel(150, 70);
    // 255 at alpha 128 over black gives 255 * 128 / 255 = 128. The margin of 2 leaves room for the
    // renderer's rounding.
    EXPECT_NEAR(blended.r, 128, 2) << "half of the red over black";
    EXPECT_EQ(blended.g, 0);
    EXPECT_EQ(blended.b, 0);
}

TEST_F(FramePass, DrawsEachMemberExactlyOnceWhenMembersSharePictures) {
    // Half-transparent pictures: a sprite drawn twice comes out brighter, one left out stays black.
    const auto red = solid_image({255, 0, 0, 128}, 20);
    const auto green = solid_image({0, 255, 0, 128}, 20);
    const auto blue = solid_image({0, 0, 255, 128}, 20);
    // Members with the same picture are deliberately not neighbours, so a group that sorted or
    // batched its drawing by picture would still have to reach every one of them.
    const std::vector<const platterfall::Image*> pictures{&red, &green, &red, &blue, &green, &red};
    platterfall::SpriteGroup group;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Sprites 20 wide stand 30 apart: 0 to 19, 30 to 49 and so on up to 150 to 169, with ten
        // empty columns between neighbours.
        group.add(std::make_unique<CountingSprite>(*pictures[i], static_cast<int>(i) * 30, 50));
    }

    push(of_type(SDL_QUIT));
    platterfall::run_frame_loop(screen(), sight, output, group, clock);

    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int x = static_cast<int>(i) * 30 + 10;
        const Rgba seen = pixel(x, 60);
        // The brightest channel serves for any of the three colours. Drawn once it is about 128;
        // drawn twice it would be about 128 + 128 * 127 / 255 = 192, far outside the margin.
        const int lit = std::max({int{seen.r}, int{seen.g}, int{seen.b}});
        EXPECT_NEAR(lit, 128, 2) << "sprite " << i << " at x " << x;
        // x is the middle of the sprite, so x + 15 falls in the gap: for the first sprite that is
        // column 25, between 19 and 30.
        EXPECT_EQ(pixel(x + 15, 60), (Rgba{0, 0, 0, 255})) << "gap after sprite " << i;
    }
    // The loop above does not tell the colours apart, so one member of each is checked here: the
    // first is red, the second green and the fourth blue.
    EXPECT_NEAR(pixel(10, 60).r, 128, 2);
    EXPECT_NEAR(pixel(40, 60).g, 128, 2);
    EXPECT_NEAR(pixel(100, 60).b, 128, 2);
}

TEST_F(FramePass, MovesRealSushiOncePerPass) {
    platterfall::seed_random(7);
    platterfall::ImageSet images;
    images.push_back(solid_image({255, 255, 255, 255}));
    platterfall::SpriteGroup group;
    auto made = std::make_unique<platterfall::Sushi>(images);
    platterfall::Sushi& sushi = *made;
    group.add(std::move(made));
    sushi.rect.y = 10;
    // Rows are whole numbers, so 10 + 3.5 = 13.5 has to come out as 13. A second move in the same
    // pass would put the sprite lower and fail the check.
    sushi.speed = 3.5;

    push(wheel(0, -1));
    platterfall::run_frame_loop(screen(), sight, output, group, clock);

    EXPECT_EQ(sushi.rect.y, 13);
    EXPECT_EQ(pixel(sushi.rect.x, 13), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel(sushi.rect.x, 12), (Rgba{0, 0, 0, 255}));
}

TEST_F(FramePass, ThePassAfterTheOutputChangedMovesAtItsSizeAndTheScreenIsFittedToItOnce) {
    platterfall::seed_random(11);
    platterfall::ImageSet images = blank_images();
    platterfall::SpriteGroup group;
    auto made = std::make_unique<platterfall::Sushi>(images);
    platterfall::Sushi& sushi = *made;
    group.add(std::move(made));
    // Column 150 lies inside the first width of 200 but beyond the later 100, so the change of
    // output alone puts the sprite out of view.
    sushi.rect.x = 150;
    sushi.rect.y = 10;
    sushi.speed = 3.0;
    NoticingScreen fitted_screen;

    // Two passes as shown, then the output is 100 x 120 from the third on, and the fifth is
    // the last.
    int passes = 0;
    platterfall::run_frame_loop(fitted_screen, sight, output, group, clock,
                                [&](const platterfall::Screen&, bool) {
                                    ++passes;
                                    if (passes == 2) {
                                        EXPECT_TRUE(fitted_screen.fitted.empty());
                                        // Two moves of 3 from row 10. The new output is set only
                                        // after this pass is finished, so the third pass is the
                                        // first to meet it.
                                        EXPECT_EQ(sushi.rect.y, 16) << "falls on in its column";
                                        watch.output = {100, 120};
                                    }
                                    if (passes == 4) {
                                        // Pushed after the fourth pass, the stop is read in the
                                        // fifth, which is still completed before the loop returns.
                                        push(of_type(SDL_QUIT));
                                    }
                                });

    EXPECT_EQ(platterfall::SCREEN_WIDTH, 100);
    EXPECT_EQ(platterfall::SCREEN_HEIGHT, 120);
    ASSERT_EQ(fitted_screen.fitted.size(), 1U) << "fitted once, when the size changed";
    EXPECT_EQ(fitted_screen.fitted.front().width, 100);
    EXPECT_EQ(fitted_screen.fitted.front().height, 120);
    // The picture is 80 wide, so in a width of 100 its left edge can be at most 100 - 80 = 20 if
    // all of it is to fit.
    EXPECT_LE(sushi.rect.x, 20) << "beyond the new right edge, it came back in a column there";
    // The sprite comes back in the third pass and falls in the fourth and fifth. The bound allows
    // five rows for each of those: -40 + 10 = -30.
    EXPECT_LE(sushi.rect.y, -40 + 2 * 5) << "above the top, two passes after it came back";
}

TEST_F(FramePass, APassNobodyCanSeeMovesAndStopsButDrawsNothing) {
    const auto picture = solid_image({255, 255, 255, 255});
    platterfall::SpriteGroup group;
    auto sprite = std::make_unique<CountingSprite>(picture, 10, 20);
    CountingSprite& still = *sprite;
    group.add(std::move(sprite));
    NoticingScreen unseen_screen;
    // Set before the loop starts, so even its first pass is unseen.
    watch.hidden_by_others = true;

    push(of_type(SDL_QUIT));
    std::vector<bool> shown;
    platterfall::run_frame_loop(
        unseen_screen, sight, output, group, clock,
        [&](const platterfall::Screen&, bool was) { shown.push_back(was); });

    EXPECT_EQ(shown, std::vector<bool>{false}) << "the pass is still completed and observed";
    EXPECT_EQ(still.updates, 1);
    // The counters only go up from zero, so a sum of 0 means that none of the three was ever
    // called.
    EXPECT_EQ(unseen_screen.fills + unseen_screen.draws + unseen_screen.presents, 0);
    EXPECT_EQ(pending_events(), 0);
}

TEST_F(FramePass, WhatHidesTheWindowDuringAPassLeavesThatPassDrawn) {
    const auto picture = solid_image({255, 255, 255, 255});
    platterfall::SpriteGroup group;
    group.add(std::make_unique<CountingSprite>(picture, 10, 20));
    NoticingScreen seen_screen;

    // The event is read within the pass, yet the pass is drawn: whether to draw is settled before
    // the events are taken, so a pass is never left half done.
    push(window_event(SDL_WINDOWEVENT_MINIMIZED));
    push(of_type(SDL_QUIT));
    platterfall::run_frame_loop(seen_screen, sight, output, group, clock);

    EXPECT_EQ(seen_screen.fills, 1);
    EXPECT_EQ(seen_screen.draws, 1);
    EXPECT_EQ(seen_screen.presents, 1);
    EXPECT_FALSE(sight.seen()) << "the next pass would not be";
}

TEST_F(FramePass, ThePassSeenAgainShowsThePictureWhereTheUnseenPassesMovedIt) {
    const auto picture = solid_image({255, 255, 255, 255}, 20);
    platterfall::SpriteGroup group;
    group.add(std::make_unique<CountingSprite>(picture, 30, 0, 10));
    // Drawn at 10 while seen; moved to 20 and 30 unseen; then seen again at 40, and stopped.
    std::vector<bool> shown;
    platterfall::run_frame_loop(screen(), sight, output, group, clock,
                                [&](const platterfall::Screen&, bool was) {
                                    shown.push_back(was);
                                    // The callback sets the watch for the pass to come: after the
                                    // first and second passes it hides the window, after the third
                                    // it shows it again and queues the stop for the fourth.
                                    watch.hidden_by_others = shown.size() == 1 || shown.size() == 2;
                                    if (shown.size() == 3) {
                                        push(of_type(SDL_QUIT));
                                    }
                                });

    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(pixel(30, 40), (Rgba{255, 255, 255, 255})) << "where four passes put it";
    EXPECT_EQ(pixel(30, 59), (Rgba{255, 255, 255, 255}));
    // Row 10 is where the picture was last drawn and must have been erased although two undrawn
    // passes lie between. Rows 20 and 30 are where it went unseen; 39 and 60 lie just outside its
    // final rows, 40 to 59.
    for (const int y : {10, 20, 30, 39, 60}) {
        EXPECT_EQ(pixel(30, y), (Rgba{0, 0, 0, 255})) << "nothing left at row " << y;
    }
}

}  // namespace
