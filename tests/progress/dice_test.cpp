/*
 * Checks Dice, a weighted picker that turns the added weights into running shares of their total
 * and returns the first event whose share lies above a draw. ChooseAt takes the draw as an
 * argument, so the exact edges can be tested, while ThrowDice draws for itself and is judged by
 * its counts. The shares are built on a throw, not when an event is added.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/text/table_error.h"
#include "engine/backend/headless/harness.h"
#include "data/gamedata/map_theme.h"
#include "data/save/dice.h"

TEST(Dice, CumulativeSpectrumPicksTheFirstOutcomeAboveTheDraw) {
  Dice<eMapTheme> dice;
  dice.AddEvent(eMapTheme::Castle, 1);
  dice.AddEvent(eMapTheme::Snow, 3);
  EXPECT_EQ(dice.GetEventChanceAt(0), 0.f) << "nothing built before the first throw";
  // Weights 1 and 3 give running shares of 0.25 and 1. A share must be strictly above the draw, so
  // 0.25 itself goes to Snow and the float just below it to Castle.
  EXPECT_EQ(dice.ChooseAt(0.25f), eMapTheme::Snow);
  EXPECT_EQ(dice.ChooseAt(std::nextafter(0.25f, 0.f)), eMapTheme::Castle);
  EXPECT_EQ(dice.ChooseAt(0.f), eMapTheme::Castle);
  EXPECT_FLOAT_EQ(dice.GetEventChanceAt(0), 0.25f);
  EXPECT_FLOAT_EQ(dice.GetEventChanceAt(1), 0.75f);
  EXPECT_FLOAT_EQ(dice.EventList()[1].m_spectrumValue, 1.f);
  EXPECT_EQ(dice.GetEventChanceAt(2), 0.f);
  EXPECT_EQ(dice.GetEventCount(), 2);
  EXPECT_EQ(dice.ChooseAt(1.f), eMapTheme{}) << "a draw of exactly 1 misses";

  dice.AddEvent(eMapTheme::Roof, 4);  // rebuilt on the next throw
  // The total is now 8 and the shares are 0.125, 0.5 and 1, so 0.2 is already past Castle.
  EXPECT_EQ(dice.ChooseAt(0.2f), eMapTheme::Snow);
  EXPECT_FLOAT_EQ(dice.GetEventChanceAt(2), 0.5f);
}

TEST(Dice, ZeroWeightsAndEmptyDice) {
  Dice<eMapTheme> dice;
  dice.AddEvent(eMapTheme::Castle, 1);
  dice.AddEvent(eMapTheme::Desert, 0);
  dice.AddEvent(eMapTheme::Snow, 1);
  // The shares are 0.5, 0.5 and 1: Desert ends where Castle ends, so no draw can fall between
  // them.
  for (int i = 0; i < 1000; ++i) EXPECT_NE(dice.ChooseAt(i / 1000.f), eMapTheme::Desert);
  EXPECT_EQ(dice.EventList()[1].m_spectrumValue, dice.EventList()[0].m_spectrumValue);

  Dice<eMapTheme> empty;
  EXPECT_EQ(empty.ThrowDice(), eMapTheme{});
  Dice<eMapTheme> zeros;
  zeros.AddEvent(eMapTheme::Castle, 0);
  zeros.AddEvent(eMapTheme::Snow, 0);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(zeros.ThrowDice(), eMapTheme{});

  struct Item {
    int id;
  };
  Item item{1};
  Dice<const Item*> refs;
  EXPECT_EQ(refs.ThrowDice(), nullptr);
  refs.AddEvent(&item, 2);
  EXPECT_EQ(refs.ThrowDice(), &item);
  refs.Reset();
  EXPECT_EQ(refs.GetEventCount(), 0);
}

TEST(Dice, StatisticsCompareObservedAndIdealShares) {
  engine::Harness h;
  Dice<eMapTheme> dice;
  EXPECT_EQ(dice.StatisticsLog(), "");
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "[Dice]Not enabled statistics yet"));
  dice.SetEnableStatistics(true);
  dice.AddEvent(eMapTheme::Castle, 1);
  dice.AddEvent(eMapTheme::Snow, 3);
  dice.AddEvent(eMapTheme::Roof, 0);
  // Only 0.1 lies below Castle's share of 0.25; the other three draws go to Snow.
  for (float v : {0.1f, 0.5f, 0.6f, 0.9f}) dice.ChooseAt(v);
  EXPECT_EQ(dice.StatisticsLog(),
            "<Castle>count : 1, real percent : 0.25, ideal percent : 0.25\n"
            "<Snow>count : 3, real percent : 0.75, ideal percent : 0.75\n"
            "<Roof>count : 0, real percent : 0, ideal percent : 0.00\n");
  EXPECT_THROW(dice.AddEvent(eMapTheme::Snow, 1), Oakhollow::TableError);
  dice.Reset();
  EXPECT_EQ(dice.StatisticsLog(), "") << "Reset turns statistics off";
}

TEST(Dice, ThrowsFollowTheWeights) {
  std::vector<uint32_t> seed(32);
  for (uint32_t i = 0; i < 32; ++i) seed[i] = 0x9E3779B9u * (i + 1);
  // The generator is reached through the class, not through one dice object, so a fixed seed here
  // makes the counts below repeatable.
  Dice<eMapTheme>::Randomizer().Seed(seed);
  Dice<eMapTheme> dice;
  const eMapTheme themes[] = {eMapTheme::Castle, eMapTheme::Desert, eMapTheme::Pyramid, eMapTheme::Roof};
  for (int i = 0; i < 4; ++i) dice.AddEvent(themes[i], static_cast<float>(i + 1));
  const int throws = 40000;
  int counts[9] = {};
  for (int i = 0; i < throws; ++i) ++counts[static_cast<int>(dice.ThrowDice())];
  double chiSquare = 0;
  for (int i = 0; i < 4; ++i) {
    // The weights 1 to 4 add up to 10, so 4000, 8000, 12000 and 16000 throws are expected.
    double expected = throws * (i + 1) / 10.0;
    double observed = counts[static_cast<int>(themes[i])];
    chiSquare += (observed - expected) * (observed - expected) / expected;
  }
  EXPECT_LT(chiSquare, 16.27) << "three degrees of freedom, 0.1% level";
  EXPECT_EQ(counts[0], 0) << "no misses with positive weights";
}
