/*
 * Checks SecretInt, an integer that keeps its value masked in memory and still adds, compares,
 * counts and prints like a plain int.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/save/secret_int.h"

TEST(SecretInt, ArithmeticAndComparisonOnTheValue) {
  SecretInt x(5);
  EXPECT_EQ(x.Value(), 5);
  EXPECT_EQ(x + 2, 7);
  EXPECT_EQ(2 + x, 7);
  EXPECT_EQ(x - 7, -2);
  EXPECT_EQ(10 - x, 5);
  EXPECT_TRUE(x > 4);
  EXPECT_TRUE(4 < x);
  EXPECT_TRUE(x >= 5 && x <= 5 && 5 >= x && 5 <= x);
  EXPECT_FALSE(x < 5 || x > 5);
  EXPECT_EQ((++x).Value(), 6);
  EXPECT_EQ(x.Value(), 6);
  EXPECT_EQ((--x).Value(), 5);
  // The postfix form returns the value from before the step; the 6 shows only in the next line.
  EXPECT_EQ((x++).Value(), 5);
  EXPECT_EQ(x.ToString(), "6");
  x.SetValue(-40);
  EXPECT_EQ(x.ToString(), "-40");
  SecretInt zero;
  EXPECT_EQ(zero.Value(), 0);
}

TEST(SecretInt, WrapsAroundLikeA32BitInteger) {
  SecretInt big(INT_MAX);
  // Overflow of a plain signed int is undefined in C++, so the class has to produce this wrap
  // itself.
  ++big;
  EXPECT_EQ(big.Value(), INT_MIN);
  EXPECT_EQ(SecretInt(INT_MIN) - 1, INT_MAX);
  EXPECT_EQ(SecretInt(INT_MAX) + 1, INT_MIN);
}

TEST(SecretInt, TheValueIsNeverStoredPlain) {
  int differentMasks = 0;
  int plain = 0;
  for (int i = 0; i < 100; ++i) {
    SecretInt a(5), b(5);
    // Masks are random, so two may agree by chance; the limits below leave room for that.
    if (a.HiddenNumber() != b.HiddenNumber()) ++differentMasks;
    if (a.HiddenNumber() == 5u) ++plain;
  }
  EXPECT_GT(differentMasks, 90);
  EXPECT_LT(plain, 3);
  SecretInt original(12);
  SecretInt copy(original);
  EXPECT_EQ(copy.HiddenNumber(), original.HiddenNumber()) << "a copy keeps the mask";
  EXPECT_EQ(copy.Value(), 12);
}
