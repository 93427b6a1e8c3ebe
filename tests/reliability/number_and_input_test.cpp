// Numbers and the readers of outside input: the conversions behave the same on every standard library,
// and a number a field cannot hold is an error, never a silent 0 or a wrapped value.
#include <gtest/gtest.h>

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "data/tables/lenient_json.h"
#include "engine/io/log.h"
#include "engine/io/number_text.h"
#include "engine/render/sprite.h"

using engine::LogLevel;
namespace nt = engine::number_text;

namespace {

// No precision is passed, so the digits are the fewest that read back as the same T. The type
// matters: 0.1f gives "0.1", but the same value widened to double would need
// "0.10000000149011612".
template <typename T>
std::string Shortest(T value, std::chars_format fmt) {
  char buf[512];
  auto r = nt::ToChars(buf, buf + sizeof buf, value, fmt);
  return std::string(buf, r.ptr);
}

}  // namespace

TEST(NumberText, WritesTheFormsTheGameDependsOn) {
  struct Case {
    float value;
    std::chars_format fmt;
    const char* text;
  };
  // In the general form the decimal exponent picks the layout: from -4 to 5 it is plain, otherwise
  // scientific. So 961930 (exponent 5) and 0.0001 (-4) stay plain, while 3380208 (6) and 0.00001
  // (-5) get an exponent.
  const Case cases[] = {
      {0.1f, std::chars_format::fixed, "0.1"},
      {-2.5f, std::chars_format::fixed, "-2.5"},
      {1e10f, std::chars_format::fixed, "10000000000"},
      {123456789012.f, std::chars_format::fixed, "123456790528"},  // large integers print every digit exactly
      {1e-7f, std::chars_format::fixed, "0.0000001"},
      {1e20f, std::chars_format::scientific, "1e+20"},
      {1.5e-7f, std::chars_format::scientific, "1.5e-07"},
      {961930.f, std::chars_format::general, "961930"},
      {3380208.f, std::chars_format::general, "3.380208e+06"},
      {0.0001f, std::chars_format::general, "0.0001"},
      {0.00001f, std::chars_format::general, "1e-05"},
      {-0.f, std::chars_format::fixed, "-0"},
      {INFINITY, std::chars_format::fixed, "inf"},
      {-INFINITY, std::chars_format::scientific, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shortest(c.value, c.fmt), c.text) << c.text;

  char buf[512];
  // Thirty places go past the shortest form and show the digits of the double nearest to 0.1, with
  // the last one rounded.
  auto r = nt::ToChars(buf, buf + sizeof buf, 0.1, std::chars_format::fixed, 30);
  EXPECT_EQ(std::string(buf, r.ptr), "0.100000000000000005551115123126");
  // A precision of 7 moves the limit for plain digits up: exponent 6 is below 7, so no exponent is
  // written, unlike 3380208 above.
  r = nt::ToChars(buf, buf + sizeof buf, 1234567.f, std::chars_format::general, 7);
  EXPECT_EQ(std::string(buf, r.ptr), "1234567");
  // Seven digits do not fit in three bytes, and the end pointer passed in, not the real size of
  // buf, must decide that.
  r = nt::ToChars(buf, buf + 3, 1234567.0, std::chars_format::general, 7);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

TEST(NumberText, ReadsOnlyWhatCharconvReads) {
  struct Case {
    const char* text;
    std::chars_format fmt;
    std::errc ec;
    size_t used;
    double value;
  };
  const double keep = -7;  // what an unread value is left holding
  // An exponent counts only with digits after it, so "1e+" reads as 1 and stops before the e. A
  // leading plus or space is refused, where strtod would take it. A malformed number uses 0
  // characters, but one out of range uses its whole text: "1e999" uses 5. Both leave the value
  // alone.
  const Case cases[] = {
      {"1.5", std::chars_format::general, std::errc(), 3, 1.5},
      {"-.5", std::chars_format::general, std::errc(), 3, -0.5},
      {"5.", std::chars_format::general, std::errc(), 2, 5},
      {"1e", std::chars_format::general, std::errc(), 1, 1},
      {"1e+", std::chars_format::general, std::errc(), 1, 1},
      {"2e3x", std::chars_format::general, std::errc(), 3, 2000},
      {"2e3", std::chars_format::fixed, std::errc(), 1, 2},
      {"2", std::chars_format::scientific, std::errc::invalid_argument, 0, keep},
      {"0x10", std::chars_format::general, std::errc(), 1, 0},
      {"+1", std::chars_format::general, std::errc::invalid_argument, 0, keep},
      {" 1", std::chars_format::general, std::errc::invalid_argument, 0, keep},
      {"-", std::chars_format::general, std::errc::invalid_argument, 0, keep},
      {".", std::chars_format::general, std::errc::invalid_argument, 0, keep},
      {"-infinity", std::chars_format::general, std::errc(), 9, -INFINITY},
      {"1e999", std::chars_format::general, std::errc::result_out_of_range, 5, keep},
      {"-1e999", std::chars_format::general, std::errc::result_out_of_range, 6, keep},
      {"1e-999", std::chars_format::general, std::errc::result_out_of_range, 6, keep},
      {"1e-310", std::chars_format::general, std::errc(), 6, 1e-310},  // subnormal, not lost
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set anew for each case, so that a value left untouched shows as -7 and not as the result of
    // the case before.
    double v = keep;
    auto r = nt::FromChars(c.text, c.text + std::strlen(c.text), v, c.fmt);
    EXPECT_EQ(r.ec, c.ec);
    EXPECT_EQ(static_cast<size_t>(r.ptr - c.text), c.used);
    EXPECT_EQ(v, c.value);
  }
  float f = 1;
  const char* tiny = "1e-50";  // fine as a double, nothing left of it as a float
  // The smallest float above zero is about 1.4e-45, so 1e-50 would round to 0. It must be
  // reported, and f must keep its 1.
  EXPECT_EQ(nt::FromChars(tiny, tiny + 5, f).ec, std::errc::result_out_of_range);
  EXPECT_EQ(f, 1.f);
  // The text has 403 characters. Its last digit is far too small to move the result off 2.0, so
  // the end pointer is what proves that the whole text was read.
  const std::string longText = "2." + std::string(400, '0') + "1";  // longer than any stack copy
  double d = 0;
  auto r = nt::FromChars(longText.data(), longText.data() + longText.size(), d);
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, longText.data() + longText.size());
  EXPECT_EQ(d, 2.0);
}

#if defined(__cpp_lib_to_chars)
// Where the library has the floating-point overloads, the two agree on any bit pattern.
TEST(NumberText, AgreesWithCharconvOnRandomValues) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 rng(20261224);
  const std::chars_format formats[] = {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general};
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits32 = static_cast<uint32_t>(rng());
    uint64_t bits64 = rng();
    float f;
    double d;
    // Copying raw bits reaches infinities, NaNs and subnormals as well, which drawing from a
    // numeric range would hardly give.
    std::memcpy(&f, &bits32, sizeof f);
    std::memcpy(&d, &bits64, sizeof d);
    for (auto fmt : formats) {
      char a[800], b[800];
      auto ra = std::to_chars(a, a + sizeof a, f, fmt);
      EXPECT_EQ(Shortest(f, fmt), std::string(a, ra.ptr));
      // Doubles are compared in the scientific and general forms only; floats go through all
      // three.
      if (fmt != std::chars_format::fixed) {
        auto rd = std::to_chars(b, b + sizeof b, d, fmt);
        EXPECT_EQ(Shortest(d, fmt), std::string(b, rd.ptr));
      }
    }
    char text[64];
    // The precision runs from 1 to 18 digits. With few digits the text is often a neighbour of d,
    // and one near the top of the range can round past it: 1.79e308 at one digit becomes 2e+308,
    // where both readers must report the same error.
    std::snprintf(text, sizeof text, "%.*g", static_cast<int>(rng() % 18) + 1, d);
    double mine = 0, theirs = 0;
    auto rm = nt::FromChars(text, text + std::strlen(text), mine);
    auto rt = std::from_chars(text, text + std::strlen(text), theirs);
    EXPECT_EQ(rm.ec, rt.ec) << text;
    EXPECT_EQ(rm.ptr, rt.ptr) << text;
    // A NaN is unequal even to itself, so for it only the error code and the end pointer are
    // compared.
    if (rm.ec == std::errc() && !std::isnan(theirs)) {
      EXPECT_EQ(mine, theirs) << text;
    }
    // One bad conversion tends to repeat, so the loop ends with the first round that fails.
    if (::testing::Test::HasFailure()) break;
  }
}
#endif

TEST(LenientJsonNumbers, OutOfRangeIsAParseErrorInRangeIsRead) {
  struct Case {
    const char* text;
    bool fails;
  };
  // The largest double is about 1.797e308, so 1e308 reads and -2e308 does not.
  // 18446744073709551616 is 2^64, one more than 64 unsigned bits hold: it must still come out as a
  // finite number. The array and the object show that nested numbers are checked too.
  const Case cases[] = {
      {"1e999", true},    {"-1e999", true}, {"[1, 1e400]", true}, {"{\"a\": -2e308}", true},
      {"1e308", false},   {"-0.0", false},  {"1e-300", false},    {"18446744073709551616", false},
      {"123456789012345678901234567890", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.fails) {
      EXPECT_THROW(Oakhollow::LenientJson::Parse(c.text), std::exception);
    } else {
      nlohmann::json j = Oakhollow::LenientJson::Parse(c.text);
      EXPECT_TRUE(j.is_number());
      EXPECT_TRUE(std::isfinite(j.get<double>()));
    }
  }
  // EXPECT_THROW does not hand over the exception, so the message is checked in a catch, and
  // getting past Parse is itself a failure.
  try {
    Oakhollow::LenientJson::Parse("[0, 1e999]");
    ADD_FAILURE() << "read without an error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("number out of range"), std::string::npos) << e.what();
  }
}

TEST(LenientJsonObjects, ARepeatedNameKeepsItsPlaceAndTakesTheLastValue) {
  // ordered_json keeps the order of insertion, so b stays first though its value comes from the
  // end. The plain json type sorts its names, which is why the second dump starts with a.
  nlohmann::ordered_json j = Oakhollow::LenientJson::ParseOrdered(R"({"b": 1, "a": 2, "b": 3})");
  EXPECT_EQ(j.dump(), R"({"b":3,"a":2})");
  EXPECT_EQ(Oakhollow::LenientJson::Parse(R"({"b": 1, "a": 2, "b": 3})").dump(), R"({"a":2,"b":3})");
}

TEST(SpriteSidecars, NumbersOutsideTheirFieldsRangeAreALoadError) {
  // Each text is valid JSON with one number that its field cannot hold, though a double can:
  // -2147483649 is one below the lowest 32-bit int, and 1e300 is far beyond a float. So the error
  // has to come from filling the field, not from parsing.
  const char* cases[] = {
      R"({"frames": {"f": {"x": 0, "y": 0, "w": 55555555555555555555, "h": 2}}})",
      R"({"frames": {"f": {"x": 1e20, "y": 0, "w": 2, "h": 2}}})",
      R"({"frames": {"f": {"x": 0, "y": -2147483649, "w": 2, "h": 2}}})",
      R"({"frames": {"f": {"x": 0, "y": 0, "w": 2, "h": 2, "border": [0, 0, 1e10, 0]}}})",
      R"({"frames": {"f": {"x": 0, "y": 0, "w": 2, "h": 2, "pivot": [0.5, 1e300]}}})",
      R"({"pixelsPerUnit": 1e300})",
      R"({"frames": {"f": {"w": 2, "h": 2}}, "animations": {"a": {"fps": -1e200, "frames": ["f"]}}})",
  };
  for (const char* sidecar : cases) {
    SCOPED_TRACE(sidecar);
    // A new capture in each round, so an error logged for an earlier sidecar cannot satisfy this
    // one.
    engine::LogCapture log;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    auto sheet = engine::SpriteSheet::Create("Test/Huge", surface, sidecar);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Sprites] bad sheet description : Test/Huge"));
    ASSERT_EQ(sheet->frames().size(), 1u) << "the whole image, as for any broken sidecar";
    // The described frame is 2 wide and the surface 4, so a width of 4 shows that the description
    // was dropped as a whole.
    EXPECT_EQ(sheet->frames().front()->w, 4);
    EXPECT_TRUE(sheet->animations().empty());
  }
  // The limits themselves still read.
  engine::LogCapture log;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  // The position lies far outside the 4 by 4 surface and is still accepted, as is 2.0 for a whole
  // number.
  auto sheet = engine::SpriteSheet::Create(
      "Test/Edge", surface, R"({"frames": {"f": {"x": 2147483647, "y": -2147483648, "w": 2, "h": 2.0}}})");
  // The fallback also has exactly one frame, so the count below cannot tell the two apart; the
  // absence of the error does.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "bad sheet description"));
  EXPECT_EQ(sheet->frames().size(), 1u);
}
