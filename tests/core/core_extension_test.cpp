/*
 * Checks the CoreExtension helpers against small literal inputs: emptiness and index tests on
 * vectors, pointers, strings and arrays, a loop whose callback can stop it, shuffling, and queries
 * by enumeration type. The tests share no fixture or data, so they don't depend on the order they
 * run in. Where the order or number of visits matters, the visited elements are recorded and
 * compared as a whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/collections/core_extension.h"
#include "data/gamedata/character_type.h"
#include "data/gamedata/map_theme.h"

using Oakhollow::CoreExtension;

TEST(CoreExtension, EmptinessAndSafeIndices) {
  std::vector<int> five{1, 2, 3, 4, 5};
  const std::vector<int>* absent = nullptr;
  std::vector<int> none;
  EXPECT_TRUE(CoreExtension::IsNullOrEmpty(absent));
  EXPECT_TRUE(CoreExtension::IsNullOrEmpty(none));
  EXPECT_TRUE(CoreExtension::IsNullOrEmpty(std::string()));
  EXPECT_TRUE(CoreExtension::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(CoreExtension::IsNullOrEmpty(five));
  EXPECT_FALSE(CoreExtension::IsNullOrEmpty(&five));

  // Both edges are tried: -1 lies before the first element and 5 equals the size, so both are
  // refused, while 0 and 4 are the outermost valid indices.
  for (long long i : {-1LL, 5LL, 6LL}) EXPECT_FALSE(CoreExtension::IsSafeIndex(five, i)) << i;
  for (long long i : {0LL, 4LL}) EXPECT_TRUE(CoreExtension::IsSafeIndex(five, i)) << i;
  EXPECT_FALSE(CoreExtension::IsSafeIndex(absent, 0));
  int array[3] = {};
  EXPECT_TRUE(CoreExtension::IsSafeIndex(array, 2));
  EXPECT_FALSE(CoreExtension::IsSafeIndex(array, 3));
}

TEST(CoreExtension, ForLoopStopsAfterTheFirstFalse) {
  std::vector<int> five{1, 2, 3, 4, 5};
  std::vector<int> seen;
  CoreExtension::ForLoop(five, [&](int v) {
    seen.push_back(v);
    // The element that answers false has already been visited, so 2 is recorded while 3, 4 and 5
    // are not.
    return v != 2;
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  // The count is fixed before the loop: elements added on the way are not visited.
  std::vector<int> growing{1, 2};
  int calls = 0;
  CoreExtension::ForLoop(growing, [&](int) {
    ++calls;
    // An append may reallocate the vector, so the loop can't rely on iterators or references taken
    // before the callback ran.
    growing.push_back(0);
    return true;
  });
  EXPECT_EQ(calls, 2);
}

TEST(CoreExtension, ShuffleKeepsEveryElement) {
  std::vector<int> values(50);
  for (int i = 0; i < 50; ++i) values[static_cast<size_t>(i)] = i;
  std::vector<int> shuffled = values;
  CoreExtension::Shuffle(shuffled);
  EXPECT_NE(shuffled, values) << "50 elements left in order by chance is not believable";
  // Sorting undoes the permutation. As values was filled in ascending order, equality shows that
  // nothing was lost, duplicated or changed.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, values);
  std::vector<int> one{7};
  CoreExtension::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

TEST(CoreExtension, EnumerationsAndSingleArrays) {
  const std::vector<eMapTheme> themes = CoreExtension::EnumArray<eMapTheme>();
  ASSERT_EQ(themes.size(), 8u);
  EXPECT_EQ(themes.front(), eMapTheme::Underground);
  EXPECT_EQ(themes.back(), eMapTheme::Baseball);
  EXPECT_TRUE(std::is_sorted(themes.begin(), themes.end()));
  EXPECT_EQ(CoreExtension::EnumTypeCount<eCharacterType>(), 20);
  EXPECT_NE(CoreExtension::GetTypeFromAssemblies("eSkillEffect"), nullptr);
  EXPECT_EQ(CoreExtension::GetTypeFromAssemblies("eNoSuchType"), nullptr);
  EXPECT_EQ(CoreExtension::SingleObjectArray(std::string("x")), std::vector<std::string>{"x"});
}
