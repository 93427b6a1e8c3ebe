// The skill with records built for each case: when a count fires, what each effect does, which hits an
// armed escape catches, and how a death ends.
#include <cstdint>
#include <deque>

#include "engine/app/random.h"
#include "world/items/item.h"
#include "player_fixture.h"

namespace {

// Draws come from a script: 0 reads as 0.0, UINT32_MAX as 1.0.
class ScriptedRandom : public engine::RandomSource {
 public:
  explicit ScriptedRandom(std::deque<uint32_t> draws) : _draws(std::move(draws)) {}
  // Ignores the seed, so code that reseeds cannot disturb the script.
  void Seed(uint32_t) override {}
  // Hands the draws out from the front, each once. When they run out it goes on returning 0, so a
  // test need only script the draws it cares about.
  uint32_t NextU32() override {
    uint32_t v = _draws.empty() ? 0 : _draws.front();
    if (!_draws.empty()) _draws.pop_front();
    return v;
  }

 private:
  std::deque<uint32_t> _draws;
};

class SkillTest : public PlayerTest {
 protected:
  // Builds a record, keeps it in the fixture and spawns a player that uses it. The player gets a
  // plain pointer, which stays valid as more records are added because the vector moves its
  // unique_ptrs and not the records. Floor 1 is made on the first call only, so a test may call
  // this once per case without stacking floors.
  Player* WithSkill(const std::string& condition, float checkValue, const std::string& effect,
                    const std::string& show = "None", float value1 = 0, float value2 = 0) {
    records.push_back(SkillRecord(condition, checkValue, effect, show, value1, value2));
    if (!floorMade) Floor(1);
    floorMade = true;
    return SpawnPlayer(1, 0, records.back().get());
  }

  // Puts the original random source back, so scripted draws do not leak into later tests. Nothing
  // is done when no script was set.
  void TearDown() override {
    if (previousRandom) engine::Random::SetSource(std::move(previousRandom));
  }
  // May be called several times in a test. SetSource returns the source it replaces: the first
  // call stores it for TearDown, later calls let the replaced script go. Storing every one would
  // end with a script being restored in place of the original.
  void ScriptRandom(std::deque<uint32_t> draws) {
    auto previous = engine::Random::SetSource(std::make_unique<ScriptedRandom>(std::move(draws)));
    if (!previousRandom) previousRandom = std::move(previous);
  }

  std::vector<std::unique_ptr<Oakhollow::GameInfoRecord>> records;
  std::unique_ptr<engine::RandomSource> previousRandom;
  bool floorMade = false;
};

}  // namespace

TEST_F(SkillTest, NewBestFloorsAreCountedAndTheEffectFiresOnTheThird) {
  Player* player = WithSkill("OnFloor", 3, "StopLevelObjects");
  ASSERT_EQ(player->SkillCondition(), eSkillCondition::OnFloor);
  // Two new bests against a check value of 3, one short of firing.
  for (int floor : {2, 3}) Post(Notifications::ChangedFloor, {int32_t(floor)});
  EXPECT_EQ(Count(Notifications::StopLevelObjectsBySkill), 0);
  // Back down and up again: not a new best.
  for (int floor : {2, 3}) Post(Notifications::ChangedFloor, {int32_t(floor)});
  EXPECT_EQ(player->ConditionCount(), 2);
  Post(Notifications::ChangedFloor, {int32_t(4)});
  ASSERT_EQ(Count(Notifications::StopLevelObjectsBySkill), 1);
  EXPECT_EQ(Posted(Notifications::StopLevelObjectsBySkill)[0][0].AsObject().get(), &player->gameObject());
  EXPECT_EQ(player->ConditionCount(), 0) << "counting starts over";
  EXPECT_EQ(player->ActivatedSkill, eSkillEffect::None) << "an immediate effect arms nothing";
  // Three more new bests make a second full count, which brings the total to two.
  for (int floor : {5, 6, 7}) Post(Notifications::ChangedFloor, {int32_t(floor)});
  EXPECT_EQ(Count(Notifications::StopLevelObjectsBySkill), 2);
}

TEST_F(SkillTest, EachImmediateEffectPostsItsRequest) {
  struct Case {
    const char* effect;
    int32_t code;
  };
  for (Case c : {Case{"StopLevelObjects", Notifications::StopLevelObjectsBySkill},
                 Case{"SlowMovingFloors", Notifications::SlowMovingFloorsBySkill},
                 Case{"ProjectileToStone", Notifications::CowboyShotBySkill},
                 Case{"GetCoin", Notifications::AcquiredCoinBySkill}}) {
    SCOPED_TRACE(c.effect);
    game.ClearEvents();
    // The check value of 1 makes the first strike fire. The 14 and 1 are passed to every effect,
    // and each reads them its own way: as two floats in the shot, as a whole number of coins for
    // GetCoin. A second value of 1 is a certain chance there, so no script is needed.
    Player* player = WithSkill("OnHittedStone", 1, c.effect, "None", 14.f, 1.f);
    Post(Notifications::StoneStrikedByJump, {true, &player->gameObject()});
    std::vector<NotiParams> posted = Posted(c.code);
    ASSERT_EQ(posted.size(), 1u);
    // StopLevelObjects has no branch, so for it only the single post is checked.
    if (c.code == Notifications::SlowMovingFloorsBySkill) {
      EXPECT_EQ(posted[0][0].AsObject().get(), &player->gameObject());
      EXPECT_FLOAT_EQ(posted[0][1].AsFloat(), 14.f);
    } else if (c.code == Notifications::CowboyShotBySkill) {
      EXPECT_FLOAT_EQ(posted[0][0].AsFloat(), 14.f);
      EXPECT_FLOAT_EQ(posted[0][1].AsFloat(), 1.f);
    } else if (c.code == Notifications::AcquiredCoinBySkill) {
      EXPECT_EQ(posted[0][0].AsInt(), 14);
    }
    engine::GameObject::Destroy(&player->gameObject());
    game->Step();
  }
}

TEST_F(SkillTest, GetCoinPaysByTheDrawAndDropsTheFraction) {
  struct Case {
    float value1;
    float chance;
    uint32_t draw;
    int expectedCoins;  // -1: nothing paid
  };
  const uint32_t kOne = UINT32_MAX;
  // The effect pays when the draw is not above the chance. A draw of 0 pays even at chance 0,
  // while a draw of 1, about 0.0000000002, does not. At chance 0.5 a quarter pays and three
  // quarters does not, and 2.9 coins are cut to 2, not rounded to 3.
  for (Case c : {Case{3, 1.f, kOne, 3}, Case{3, 1.f, 0, 3}, Case{3, 0.f, 0, 3}, Case{3, 0.f, 1, -1},
                 Case{2.9f, 0.5f, kOne / 4, 2}, Case{2.9f, 0.5f, kOne / 4 * 3, -1}}) {
    SCOPED_TRACE(testing::Message() << c.value1 << " at " << c.chance << " draw " << c.draw);
    game.ClearEvents();
    // Set anew for each case, so a draw left over from one case cannot reach the next.
    ScriptRandom({c.draw});
    Player* player = WithSkill("OnFloor", 1, "GetCoin", "AcquiredCoin", c.value1, c.chance);
    Post(Notifications::ChangedFloor, {int32_t(2)});
    std::vector<NotiParams> paid = Posted(Notifications::AcquiredCoinBySkill);
    if (c.expectedCoins < 0) {
      EXPECT_TRUE(paid.empty());
    } else {
      ASSERT_EQ(paid.size(), 1u);
      EXPECT_EQ(paid[0][0].AsInt(), c.expectedCoins);
    }
    EXPECT_EQ(player->ConditionCount(), 0) << "a draw that pays nothing still uses the count";
    engine::GameObject::Destroy(&player->gameObject());
    game->Step();
  }
}

TEST_F(SkillTest, AnArmedEscapeCatchesItsOwnKindOfHitOnly) {
  struct Case {
    const char* effect;
    int32_t hit;
    bool escapes;
  };
  for (Case c : {Case{"EscapeFromSideAttacker", Notifications::DamagedBySideAttacker, true},
                 Case{"EscapeFromSideAttacker", Notifications::DamagedByPoisonGas, false},
                 Case{"EscapeFromPoisonGas", Notifications::DamagedByPoisonGas, true},
                 Case{"EscapeFromPoisonGas", Notifications::DamagedBySideAttacker, false},
                 Case{"EscapeFromAllAttack", Notifications::DamagedBySideAttacker, true},
                 Case{"EscapeFromAllAttack", Notifications::DamagedByPoisonGas, true}}) {
    SCOPED_TRACE(testing::Message() << c.effect << " hit " << c.hit);
    game.ClearEvents();
    Player* player = WithSkill("OnFloor", 1, c.effect, "CrouchCharacter");
    // One new best floor is enough to arm, since the check value is 1.
    Post(Notifications::ChangedFloor, {int32_t(2)});
    const eSkillEffect armed = player->ActivatedSkill;
    ASSERT_NE(armed, eSkillEffect::None);
    // The sound count runs over the whole test and is not reset with the events. Each case adds
    // one record and one activation, so the fourth case expects 4.
    EXPECT_EQ(TimesPlayed("Sounds/SFX/Skill/SkillActivated"), static_cast<int>(records.size()));
    // Armed: further floors are not counted.
    Post(Notifications::ChangedFloor, {int32_t(3)});
    EXPECT_EQ(player->ConditionCount(), 0);

    engine::GameObject* attacker = engine::GameObject::Create("Attacker");
    Post(c.hit, {attacker});
    if (c.escapes) {
      EXPECT_EQ(player->StateCode(), PlayerCodes::EscapeDanger);
      // The two kinds of death are added up, so that neither may follow an escaped hit, whichever
      // kind it was.
      EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker) + Count(Notifications::PlayerKilledByPoison), 0);
      game->StepSeconds(0.35f);
      EXPECT_EQ(player->StateCode(), PlayerCodes::Idle) << "the crouch pose ends";
      EXPECT_EQ(player->ActivatedSkill, eSkillEffect::None) << "used up";
    } else {
      EXPECT_TRUE(player->IsDead());
      // The hit did not match, so the effect was not spent: a death leaves the armed value as it
      // was.
      EXPECT_EQ(player->ActivatedSkill, armed) << "stays armed on the dead body";
      EXPECT_EQ(Count(Notifications::GameOver), 1);
    }
    engine::GameObject::Destroy(&player->gameObject());
    engine::GameObject::Destroy(attacker);
    game->StepSeconds(0.1f);
  }
}

// The hit is counted before its outcome is decided: it completes the count of 1, arms the escape
// and is caught by it. The second hit passes the same way, which shows that the count and the
// effect both start over after an escape.
TEST_F(SkillTest, CountingTheHitItselfEscapesEveryHit) {
  Player* player = WithSkill("OnDamged", 1, "EscapeFromAllAttack", "SwingTheBat");
  for (int32_t hit : {Notifications::DamagedBySideAttacker, Notifications::DamagedByPoisonGas}) {
    Post(hit, {&player->gameObject()});
    EXPECT_EQ(player->StateCode(), PlayerCodes::EscapeDanger) << hit;
    game->StepSeconds(0.4f);
    EXPECT_EQ(player->StateCode(), PlayerCodes::Idle) << hit;
  }
  EXPECT_FALSE(player->IsDead());
  EXPECT_EQ(TimesPlayed("Sounds/SFX/Skill/Baseball_Bat"), 2);
}

// Here the end of the pose is what leads back to Idle. With a show that has no pose, a full second
// passes and the state is still EscapeDanger.
TEST_F(SkillTest, AnEscapeWithoutAPoseHoldsTheCharacterInTheEscape) {
  Player* player = WithSkill("OnDamged", 1, "EscapeFromAllAttack", "GlowCharacter");
  Post(Notifications::DamagedByPoisonGas, {&player->gameObject()});
  game->StepSeconds(1.f);
  EXPECT_EQ(player->StateCode(), PlayerCodes::EscapeDanger);
  Post(Notifications::ScreenTouchUp);
  EXPECT_EQ(player->StateCode(), PlayerCodes::EscapeDanger) << "no input while escaping";
}

TEST_F(SkillTest, ADeathAsksForRevivalUnlessTheRiverTookTheSkill) {
  struct Case {
    bool armed;
    bool river;
  };
  // The first two cases show that revival is asked for whether or not the skill has been armed.
  // The third differs from the first only in the river call, so the game over must come from that.
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "armed " << c.armed << " river " << c.river);
    game.ClearEvents();
    Player* player = WithSkill("OnFloor", 1, "Resurrection", "GlowCharacter", 2.f);
    if (c.armed) Post(Notifications::ChangedFloor, {int32_t(2)});
    EXPECT_EQ(player->ActivatedSkill == eSkillEffect::Resurrection, c.armed);
    if (c.river) player->DisableRessurction();
    Post(Notifications::PlayerKilledByPoison);
    if (c.river) {
      EXPECT_EQ(Count(Notifications::GameOver), 1);
      EXPECT_EQ(Count(Notifications::RequedtedResurrection), 0);
    } else {
      EXPECT_EQ(Count(Notifications::GameOver), 0);
      std::vector<NotiParams> asked = Posted(Notifications::RequedtedResurrection);
      ASSERT_EQ(asked.size(), 1u);
      // The request carries the height at which the body lies.
      EXPECT_FLOAT_EQ(asked[0][0].AsFloat(), player->transform().position().y);
    }
    engine::GameObject::Destroy(&player->gameObject());
    game->StepSeconds(0.1f);
  }
}

// The state is entered directly, with a record that has no skill, so the protection comes from the
// state itself. The character still counts as dead during it, and the hit posted at the start must
// not kill it a second time.
TEST_F(SkillTest, ARevivedBodyIgnoresHitsForTwoSecondsThenStands) {
  Player* player = WithSkill("None", 1, "None");
  player->ChangeState(PlayerCodes::Resurrection);
  EXPECT_TRUE(player->IsDead());
  Post(Notifications::DamagedBySideAttacker, {&player->gameObject()});
  EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 0);
  // Together with the 0.2 below this brackets the two seconds: still reviving at 1.9, standing by
  // 2.1.
  game->StepSeconds(1.9f);
  EXPECT_EQ(player->StateCode(), PlayerCodes::Resurrection);
  game->StepSeconds(0.2f);
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle);
  std::vector<NotiParams> revived = Posted(Notifications::Resurrected);
  ASSERT_EQ(revived.size(), 1u);
  EXPECT_EQ(revived[0][0].AsObject().get(), &player->gameObject());
}

TEST_F(SkillTest, CoinsCountAQuarterSecondAfterThePickUpAndPocketsNever) {
  Player* player = WithSkill("OnCoin", 2, "SlowMovingFloors", "BlinkScreen", 0.5f);
  // The pocket is posted first and together with the coin, so the count of 1 after the delay shows
  // that the pocket added nothing. Were it counted, the effect would already have fired at 2.
  Post(Notifications::ItemLooted, {eItemType::CoinPocket, int32_t(5)});
  Post(Notifications::ItemLooted, {eItemType::Coin});
  EXPECT_EQ(player->ConditionCount(), 0) << "not yet";
  game->StepSeconds(0.3f);
  EXPECT_EQ(player->ConditionCount(), 1) << "the coin, not the pocket";
  Post(Notifications::ItemLooted, {eItemType::Coin});
  game->StepSeconds(0.3f);
  EXPECT_EQ(Count(Notifications::SlowMovingFloorsBySkill), 1);
}

TEST_F(SkillTest, TheStoneRemoverBreaksAStoneAtTheFirstBlowAndClimbsOn) {
  // The check value of 100 keeps the count from filling up, so the stone must break because of the
  // effect the record names and not because the skill fired.
  Player* player = WithSkill("OnHittedStone", 100, "RemoveStone");
  Floor(2);
  engine::GameObject* stone = engine::Prefabs::Instantiate("Prefabs/LevelObjects/Castle/Stone");
  ASSERT_NE(stone, nullptr);
  stone->transform().SetPosition({0, FloorY(2) + 0.36f, 0});
  game->Step(10);
  // Drops any landing from the spawn, which would end the wait below before the jump had got
  // anywhere.
  game.ClearEvents();
  Tap();
  StepUntil([&] { return Count(Notifications::PlayerLandedOnFloor) > 0; });
  std::vector<NotiParams> strikes = Posted(Notifications::StoneStrikedByJump);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_TRUE(strikes[0][0].AsBool()) << "broken at once";
  EXPECT_FALSE(player->LockInput);
  EXPECT_EQ(player->ConditionCount(), 1) << "the strike is counted";
  std::vector<NotiParams> landings = Posted(Notifications::PlayerLandedOnFloor);
  EXPECT_FLOAT_EQ(landings.back()[0].AsFloat(), StandY(2)) << "the jump goes on to the floor above";
}
