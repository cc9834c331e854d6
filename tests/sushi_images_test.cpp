/*
 * Checks that pictures load from disk and come out at 80 x 80 with their colours and transparency
 * kept, and that bad input ends in an exception saying what went wrong. Most tests write files
 * into a temporary folder, load them for a software-rendered screen and read the drawn pixels
 * back, while others stay with surfaces in memory. Parameterised suites run the same checks over
 * missing numbers, pixel formats, broken files, oversized claims and stored fuzz inputs.
 */
#include "sprites/sushi_images.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "media/sdl_error.hpp"
#include "sprites/picture_file.hpp"
#include "support/broken_pictures.hpp"
#include "support/case_name.hpp"
#include "support/files.hpp"
#include "support/sdl_fixtures.hpp"

namespace {

namespace fs = std::filesystem;
using platterfall::ImageSet;
using platterfall::load_sushi_images;
using test_support::Rgba;

const Rgba RED{255, 0, 0, 255};
const Rgba BLUE{0, 0, 255, 255};

class ImageSetTest : public test_support::SoftwareScreen {
  protected:
    // The base SetUp starts the media layer before the screen opens. A screen of 80 x 80 has the
    // size the pictures are scaled to, so show_raw copies one texture pixel to one screen pixel
    // and the copy itself does no scaling.
    void SetUp() override {
        SoftwareScreen::SetUp();
        open_screen(80, 80);
    }

    // Copies `image` onto the screen without blending, so its own pixels (alpha too) show.
    void show_raw(const platterfall::Image& image) {
        SDL_Texture* texture = image.texture.get();
        ASSERT_EQ(SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE), 0);
        ASSERT_EQ(SDL_RenderCopy(&renderer(), texture, nullptr, nullptr), 0);
        // Restores the blending that loaded images are expected to have. The ASSERT macros return
        // from this helper only, so a calling test goes on after a failure here.
        ASSERT_EQ(SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND), 0);
    }

    // gtest builds a new fixture object for each test, so each one starts with an empty folder. As
    // a member it outlives TearDown and is deleted with the fixture.
    test_support::TempDir folder;
};

TEST_F(ImageSetTest, LoadsFivePicturesOfAnySizeAt80By80InFileOrder) {
    // 160 x 40 shrinks one side and stretches the other, 40 x 160 does the reverse, 1 x 1 only
    // grows, 80 x 80 needs no scaling and 513 x 301 has no whole-number ratio. The different
    // colours show which file ended up at which index.
    const int sizes[5][2] = {{160, 40}, {1, 1}, {80, 80}, {40, 160}, {513, 301}};
    const Rgba colours[5] = {RED, {0, 255, 0, 255}, BLUE, {255, 255, 0, 255}, {0, 255, 255, 255}};
    for (int i = 0; i < 5; ++i) {
        test_support::write_solid_png(folder.path() / ("sushi" + std::to_string(i + 1) + ".png"),
                                      sizes[i][0], sizes[i][1], colours[i]);
    }

    const ImageSet images = load_sushi_images(screen(), folder.path());

    // ASSERT rather than EXPECT, because the loop below indexes five entries and must not run on a
    // shorter set.
    ASSERT_EQ(images.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("sushi" + std::to_string(i + 1));
        int w = 0;
        int h = 0;
        Uint32 format = 0;
        int access = 0;
        // The size is checked twice: here as SDL knows the texture, and below as recorded in the
        // image, since the two could disagree.
        ASSERT_EQ(SDL_QueryTexture(images[i].texture.get(), &format, &access, &w, &h), 0);
        EXPECT_EQ(w, 80);
        EXPECT_EQ(h, 80);
        EXPECT_EQ(images[i].width, 80);
        EXPECT_EQ(images[i].height, 80);
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(format));
        SDL_BlendMode blend{};
        ASSERT_EQ(SDL_GetTextureBlendMode(images[i].texture.get(), &blend), 0);
        EXPECT_EQ(blend, SDL_BLENDMODE_BLEND);

        show_raw(images[i]);
        // Opposite corners together catch a picture that is placed wrongly or does not fill the 80
        // x 80 texture.
        EXPECT_EQ(pixel(0, 0), colours[i]);
        EXPECT_EQ(pixel(79, 79), colours[i]);
    }
}

// One case: the numbers from 1 to 5 that get no file, and the one the exception must report, which
// is the smallest of them.
struct Missing {
    const char* name;
    std::vector<int> missing;
    int reported;
};

// gtest prints a parameter through this operator, so a failure shows the case name instead of the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Missing& missing) {
    return out << missing.name;
}

// ImageSetTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class MissingPictureTest : public ImageSetTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(MissingPictureTest, StopsAtTheFirstMissingNumberAndLooksNoFurther) {
    const auto& c = GetParam();
    for (int i = 1; i <= 5; ++i) {
        const fs::path path = folder.path() / ("sushi" + std::to_string(i) + ".png");
        if (std::find(c.missing.begin(), c.missing.end(), i) != c.missing.end()) {
            continue;
        }
        // With {2, 4} missing and 2 reported, sushi1 is a real PNG, 2 and 4 are absent, and 3 and
        // 5 hold text that is no picture. Reading on past the gap would run into that text.
        if (i > c.reported) {
            test_support::write_file(path, "never opened");  // would fail if it were
        } else {
            test_support::write_solid_png(path, 4, 4, RED);
        }
    }
    try {
        (void)load_sushi_images(screen(), folder.path());
        FAIL() << "a missing picture must stop the loading";
    } catch (const platterfall::MissingImage& missing) {
        EXPECT_EQ(missing.number(), c.reported);
        // The hex escapes give the expected UTF-8 bytes directly, whatever encoding the compiler
        // assumes for the source. Wrapping what() in a string compares contents, not pointers.
        EXPECT_EQ(std::string(missing.what()),
                  "\xe2\x9d\x8c Missing image: sushi" + std::to_string(c.reported) + ".png");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MissingPictureTest,
                         ::testing::Values(Missing{"third", {3}, 3},
                                           Missing{"second_and_fourth", {2, 4}, 2},
                                           Missing{"all", {1, 2, 3, 4, 5}, 1}),
                         test_support::CaseName{});

// Calls the decoder directly, without the numbered lookup, so an absent file is expected as an
// SdlError and not as a MissingImage.
TEST_F(ImageSetTest, AFileThatIsNotThereIsAnErrorNamingIt) {
    const fs::path path = folder.path() / "nowhere.png";
    try {
        (void)platterfall::decode_picture_file(path);
        FAIL() << "nothing must load from nowhere";
    } catch (const platterfall::SdlError& error) {
        EXPECT_EQ(error.call(), "open(" + platterfall::quoted(path) + ")");
    }
}

TEST_F(ImageSetTest, LoadsFromAFolderWithNonAsciiCharactersInItsName) {
    // A u8 literal makes the path convert from UTF-8 to the system's own form; a plain narrow
    // literal would be read in the platform's native encoding.
    const fs::path folder_named{u8"pictures-\u00fc-\u5bff\u53f8"};
    const fs::path pictures = folder.path() / folder_named;
    fs::create_directory(pictures);
    for (int i = 1; i <= 5; ++i) {
        test_support::write_solid_png(pictures / ("sushi" + std::to_string(i) + ".png"), 4, 4,
                                      BLUE);
    }

    const ImageSet images = load_sushi_images(screen(), pictures);

    ASSERT_EQ(images.size(), 5U);
    show_raw(images[4]);
    EXPECT_EQ(pixel(40, 40), BLUE);
    // Errors name such a file in UTF-8.
    fs::remove(pictures / "sushi2.png");
    // A directory takes the file's name, so the name exists but cannot be decoded. The expected
    // error is therefore an SdlError and not a MissingImage.
    fs::create_directory(pictures / "sushi2.png");
    try {
        (void)load_sushi_images(screen(), pictures);
        FAIL() << "a directory must not load";
    } catch (const platterfall::SdlError& error) {
        EXPECT_NE(std::string(error.what()).find("pictures-\xc3\xbc-\xe5\xaf\xbf\xe5\x8f\xb8"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ImageSetTest, KeepsAlphaAndScalesWithoutSmoothing) {
    // 160 x 40: left half opaque red, right half half-transparent blue. Squeezed to half its
    // width and stretched to four times its height, the halves must stay hard-edged.
    const Rgba see_through_blue{0, 0, 255, 128};
    test_support::write_png(folder.path() / "halves.png", 160, 40,
                            [&](int x, int) { return x < 80 ? RED : see_through_blue; });

    const auto image = platterfall::load_image(screen(), folder.path() / "halves.png", 80, 80);
    show_raw(image);

    // Reads the screen once; calling pixel() in the loop would read all of it back for each of the
    // 6400 checks.
    const auto shown = pixels();
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Halving the width moves the edge from source column 80 to column 40. Smoothing would
            // mix the two colours next to the edge, and the exact comparison would fail there.
            const Rgba expected = x < 40 ? RED : see_through_blue;
            ASSERT_EQ(shown[static_cast<std::size_t>(y * 80 + x)], expected)
                << "at " << x << ", " << y;
        }
    }
}

// Decoders hand over pictures in many formats: each is scaled in its own and converted after.
struct SourceFormat {
    const char* name;
    Uint32 format;
    bool colour_key;  // the right half's colour is the transparent one
};

std::ostream& operator<<(std::ostream& out, const SourceFormat& source) {
    return out << source.name;
}

// Scaling works on surfaces alone, so this suite does without the screen fixture.
class ScaledFromFormat : public ::testing::TestWithParam<SourceFormat> {};

TEST_P(ScaledFromFormat, KeepsColoursAndTransparencyAt80By80) {
    // 160 x 40: the left half red, the right half blue, which is see-through where the format
    // can say so (alpha or a colour key). Squeezed and stretched, the halves stay hard-edged.
    const auto& source = GetParam();
    platterfall::SurfacePtr picture{
        SDL_CreateRGBSurfaceWithFormat(0, 160, 40, SDL_BITSPERPIXEL(source.format), source.format)};
    ASSERT_TRUE(picture) << SDL_GetError();
    // SDL fills a new palette with white, so both colours need entries before SDL_MapRGBA can find
    // different indexes for them.
    if (SDL_ISPIXELFORMAT_INDEXED(source.format)) {
        const SDL_Color entries[2] = {{255, 0, 0, 255}, {0, 0, 255, 255}};
        ASSERT_EQ(SDL_SetPaletteColors(picture->format->palette, entries, 0, 2), 0);
    }
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(source.format);
    const Uint32 red = SDL_MapRGBA(picture->format, 255, 0, 0, 255);
    // Alpha 64 is used only where the format can store it. Elsewhere 255 also matches the opaque
    // blue palette entry exactly.
    const Uint32 blue = SDL_MapRGBA(picture->format, 0, 0, 255, alpha ? 64 : 255);
    const SDL_Rect left{0, 0, 80, 40};
    const SDL_Rect right{80, 0, 80, 40};
    ASSERT_EQ(SDL_FillRect(picture.get(), &left, red), 0);
    ASSERT_EQ(SDL_FillRect(picture.get(), &right, blue), 0);
    if (source.colour_key) {
        // A colour key is compared as a raw pixel value, so it has to be the same mapped value
        // that filled the right half.
        ASSERT_EQ(SDL_SetColorKey(picture.get(), SDL_TRUE, blue), 0);
    }

    // The surface is moved into the call, so picture must not be used from here on.
    const auto scaled = platterfall::scale_picture(std::move(picture), 80, 80, "\"fixture\"");

    ASSERT_EQ(scaled->w, 80);
    ASSERT_EQ(scaled->h, 80);
    ASSERT_EQ(scaled->format->format, SDL_PIXELFORMAT_ARGB8888);
    // A colour key wins over the format: rgb24_colour_key expects 0, rgba32 expects 64 and plain
    // rgb24 expects 255.
    const Uint8 blue_alpha = source.colour_key ? 0 : alpha ? 64 : 255;
    for (int y = 0; y < 80; ++y) {
        // The pitch counts bytes and may include padding, so the row is found through a byte
        // pointer and only then read as 32-bit pixels. The format assertion above makes that width
        // right.
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(scaled->pixels) + y * scaled->pitch);
        for (int x = 0; x < 80; ++x) {
            Rgba seen;
            SDL_GetRGBA(row[x], scaled->format, &seen.r, &seen.g, &seen.b, &seen.a);
            const Rgba expected = x < 40 ? RED : Rgba{0, 0, 255, blue_alpha};
            // A fully transparent pixel shows no colour, so only its alpha is compared and its
            // colour channels may hold anything.
            if (expected.a == 0) {
                ASSERT_EQ(seen.a, 0) << "at " << x << ", " << y;
            } else {
                ASSERT_EQ(seen, expected) << "at " << x << ", " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ScaledFromFormat,
    ::testing::Values(SourceFormat{"rgba32", SDL_PIXELFORMAT_RGBA32, false},
                      SourceFormat{"argb8888", SDL_PIXELFORMAT_ARGB8888, false},
                      SourceFormat{"rgb24", SDL_PIXELFORMAT_RGB24, false},
                      SourceFormat{"rgb24_colour_key", SDL_PIXELFORMAT_RGB24, true},
                      SourceFormat{"palette", SDL_PIXELFORMAT_INDEX8, false},
                      SourceFormat{"palette_colour_key", SDL_PIXELFORMAT_INDEX8, true}),
    test_support::CaseName{});

class BrokenPictureTest : public ImageSetTest,
                          public ::testing::WithParamInterface<test_support::BrokenPicture> {};

TEST_P(BrokenPictureTest, FailsWithAnErrorNamingTheFile) {
    for (int i = 1; i <= 5; ++i) {
        test_support::write_solid_png(folder.path() / ("sushi" + std::to_string(i) + ".png"), 8, 8,
                                      RED);
    }
    // The second of five pictures is the bad one, so loading has to get past a good picture first
    // and then report the right name.
    const fs::path bad = folder.path() / "sushi2.png";
    fs::remove(bad);
    GetParam().make(bad);

    try {
        (void)load_sushi_images(screen(), folder.path());
        FAIL() << "a broken picture must not load";
    } catch (const platterfall::SdlError& error) {
        // The failing call must end with the quoted path in parentheses. Its name is left open,
        // because different kinds of damage may fail in different calls.
        const std::string named = "(\"" + bad.string() + "\")";
        // Must come before the substr: with a shorter call the unsigned subtraction would wrap
        // round and substr would throw out_of_range.
        ASSERT_GE(error.call().size(), named.size());
        EXPECT_EQ(error.call().substr(error.call().size() - named.size()), named) << error.call();
        EXPECT_GT(std::string(error.what()).size(), error.call().size() + 2)
            << "the reason follows the call";
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenPictureTest,
                         ::testing::ValuesIn(test_support::BROKEN_PICTURES),
                         test_support::CaseName{});

// The size limit, from both sides: refused cases only need a header that claims the size.
struct ClaimedSize {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
};

class OversizedPicture : public ImageSetTest, public ::testing::WithParamInterface<ClaimedSize> {};

TEST_P(OversizedPicture, IsRefusedWithTheSizeItClaims) {
    const auto& claim = GetParam();
    const fs::path path = folder.path() / "big.png";
    test_support::write_file(path, test_support::png_claiming(claim.width, claim.height));
    try {
        (void)platterfall::load_scaled_surface(path, 80, 80);
        FAIL() << "a picture past the limit must not load";
    } catch (const platterfall::SdlError& error) {
        // The numbers are printed from unsigned 32-bit values, so the largest claim must appear as
        // 4294967295 x 4294967295, neither wrapped nor negative.
        const std::string size = std::to_string(claim.width) + " x " + std::to_string(claim.height);
        EXPECT_NE(std::string(error.what()).find(size), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
    }
}

// The first two cases put one side a single step past 16384. The third keeps both sides within
// that but has one row more than 16384 x 4096 = 67108864 pixels. The last has a pixel count that
// does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(PastTheLimit, OversizedPicture,
                         ::testing::Values(ClaimedSize{"one_column_too_wide", 16385, 1},
                                           ClaimedSize{"one_row_too_tall", 1, 16385},
                                           ClaimedSize{"one_row_too_many_pixels", 16384, 4097},
                                           ClaimedSize{"largest_claim", 0xffffffffU, 0xffffffffU}),
                         test_support::CaseName{});

TEST_F(ImageSetTest, APictureAtTheSideLimitLoadsAt80By80) {
    const fs::path path = folder.path() / "long.png";
    // Each output column covers 16384 / 80 = 204.8 source columns, and 8192 / 204.8 = 40, so red
    // must end at column 39 and blue start at 40. The single row is stretched over all 80.
    test_support::write_png(path, 16384, 1, [](int x, int) { return x < 8192 ? RED : BLUE; });

    const auto surface = platterfall::load_scaled_surface(path, 80, 80);

    ASSERT_EQ(surface->w, 80);
    ASSERT_EQ(surface->h, 80);
    const auto image = platterfall::load_image(screen(), path, 80, 80);
    show_raw(image);
    EXPECT_EQ(pixel(0, 0), RED);
    EXPECT_EQ(pixel(39, 79), RED);
    EXPECT_EQ(pixel(40, 0), BLUE);
    EXPECT_EQ(pixel(79, 79), BLUE);
}

// Every input the fuzzer starts from or has found: a picture of 80 x 80, or an SdlError.
std::vector<std::string> fuzz_fixtures() {
    std::vector<std::string> names;
    // gtest calls this while it registers the tests, before it runs one, so an unreadable folder
    // throws outside any test.
    for (const auto& entry : fs::directory_iterator(PLATTERFALL_FUZZ_FIXTURES)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting keeps the order of the cases the same between runs
    // and machines.
    std::sort(names.begin(), names.end());
    return names;
}

class FuzzFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzFixture, EndsInAPictureOrAnError) {
    const std::string bytes =
        test_support::read_file(fs::path(PLATTERFALL_FUZZ_FIXTURES) / GetParam());
    if (bytes.empty()) {
        GTEST_SKIP() << "no stream is made of nothing; files are checked for that first";
    }
    // The stream reads the string's memory in place, so bytes must outlive it. Being declared
    // first, it is destroyed last.
    const platterfall::RWopsPtr stream{
        SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))};
    ASSERT_TRUE(stream) << SDL_GetError();
    // Both a scaled picture and an SdlError pass. Any other exception escapes the test body, and
    // gtest reports it as a failure.
    try {
        const auto image = platterfall::load_scaled_surface(*stream, "\"fixture\"", 80, 80);
        EXPECT_EQ(image->w, 80);
        EXPECT_EQ(image->h, 80);
        EXPECT_EQ(image->format->format, SDL_PIXELFORMAT_ARGB8888);
    } catch (const platterfall::SdlError& error) {
        EXPECT_NE(error.call().find("(\"fixture\")"), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FuzzFixture, ::testing::ValuesIn(fuzz_fixtures()),
                         [](const ::testing::TestParamInfo<std::string>& fixture) {
                             // gtest allows only letters, digits and underscores in case names, so
                             // a-b.png becomes a_b_png. Two files that differ only in replaced
                             // characters would get the same name, which gtest rejects.
                             std::string name = fixture.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     // isalnum is undefined for negative values, which a plain
                                     // char can hold for bytes above 127.
                                     return std::isalnum(static_cast<unsigned char>(c)) == 0;
                                 },
                                 '_');
                             return name;
                         });

}  // namespace
