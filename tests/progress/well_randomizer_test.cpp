/*
 * Checks WellRandomizer twice: its raw words against a 32-word seed and 256 outputs read from a
 * fixture, and its derived draws against those same words. The second test needs equally seeded
 * generators that each draw once a round, so that they stay in step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/save/well_randomizer.h"

TEST(WellRandomizer, ReproducesTheReferenceVector) {
  const std::filesystem::path file = SKYRUNG_SOURCE_DIR "/tests/progress/fixtures/well1024a_reference.txt";
  ASSERT_TRUE(std::filesystem::exists(file)) << "the reference vector is part of the tree: " << file;
  std::ifstream in(file);
  std::vector<uint32_t> seed, expected;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    if (line.rfind("seed", 0) == 0) {
      std::string tag;
      words >> tag;
      for (uint32_t w; words >> w;) seed.push_back(w);
    } else {
      // Only the first number on an output line counts, while a seed line gives all of its words.
      uint32_t w;
      if (words >> w) expected.push_back(w);
    }
  }
  ASSERT_EQ(seed.size(), 32u);
  ASSERT_EQ(expected.size(), 256u);
  WellRandomizer well(seed);
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(well.GenerateUint(), expected[i]) << "output " << i;
}

TEST(WellRandomizer, DerivedDrawsFollowTheWord) {
  std::vector<uint32_t> seed(32);
  for (uint32_t i = 0; i < 32; ++i) seed[i] = i * 2654435761u + 1;
  WellRandomizer words(seed), doubles(seed), floats(seed), ints(seed), ranges(seed);
  for (int i = 0; i < 1000; ++i) {
    uint32_t w = words.GenerateUint();
    double d = doubles.GenerateDouble();
    EXPECT_EQ(d, w * WellRandomizer::FACT);
    EXPECT_LT(d, 1.0);
    float f = floats.GenerateFloat();
    EXPECT_EQ(f, static_cast<float>(w * WellRandomizer::FACT));
    // The span is 4 - (-3) = 7, so 4 is excluded: a remainder of 6 gives 3.
    EXPECT_EQ(ints.Range(-3, 4), -3 + static_cast<int>(w % 7u));
    float r = ranges.Range(2.f, 4.f);
    EXPECT_GE(r, 2.f);
    EXPECT_LE(r, 4.f);
  }
}
