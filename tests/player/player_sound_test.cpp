// The character's sounds, and the warnings of hazards near it.
#include "player_fixture.h"

namespace {

// Plays out moves or posts hazard notifications, then counts how often a clip was started. The
// fixture gives the character a record with its own move and jump sounds but no skill, so no skill
// effect mixes in. The list of clips grows through a whole test, so later checks expect running
// totals or compare with a count taken before.
constexpr const char* kLand = "Sounds/SFX/Character/character01_land";
constexpr const char* kMonster = "Sounds/SFX/LevelObjects/dirty_mob";

class PlayerSoundTest : public PlayerTest {
 protected:
  void SetUp() override {
    // The base set-up makes the director and must run before the floors and the character.
    PlayerTest::SetUp();
    for (int floor = 1; floor <= 4; ++floor) Floor(floor);
    record = SkillRecord("None", 1, "None", "None");
    player = SpawnPlayer(2, 0, record.get());
    game->Step(3);
  }
  std::unique_ptr<Oakhollow::GameInfoRecord> record;
  Player* player = nullptr;
};

}  // namespace

TEST_F(PlayerSoundTest, LandingsAreHeardFromTheSecondOneAfterTheStart) {
  Tap();
  StepUntil([&] { return player->StateCode() == PlayerCodes::Idle; });
  EXPECT_EQ(TimesPlayed(kLand), 0) << "no landing sound before the game starts";
  EXPECT_EQ(TimesPlayed("Sounds/SFX/Character/Jump_Light"), 1) << "the record's jump sound";

  Post(Notifications::GameStart);
  Post(Notifications::TutorialStart);  // a second start must not double the sound
  // Two hops, but one landing sound: the first landing after the start only switches the sound on.
  for (int i = 0; i < 2; ++i) {
    SwipeLeft();
    StepUntil([&] { return player->StateCode() == PlayerCodes::Idle; });
  }
  EXPECT_EQ(TimesPlayed("Sounds/SFX/Character/Move_Tap"), 2);
  EXPECT_EQ(TimesPlayed(kLand), 1) << "the first landing after the start is silent";
}

TEST_F(PlayerSoundTest, HazardWarningsPlayOnlyNearTheCharacter) {
  const float y = player->transform().position().y;
  struct Case {
    int32_t code;
    float dy;
    const char* clip;
    bool heard;
  };
  // Each hazard has its own reach, the same upwards and downwards: gas is heard at 4 but not at
  // 4.5, a missile at 6 but not at 6.5.
  for (Case c : {Case{Notifications::PoisonGasActivated, 4.f, "Sounds/SFX/LevelObjects/Poison_Shoot", true},
                 Case{Notifications::PoisonGasActivated, -4.5f, "Sounds/SFX/LevelObjects/Poison_Shoot", false},
                 Case{Notifications::SideAttackerShooted, -6.f, "Sounds/SFX/LevelObjects/MissileBeep", true},
                 Case{Notifications::SideAttackerShooted, 6.5f, "Sounds/SFX/LevelObjects/MissileBeep", false}}) {
    const int before = TimesPlayed(c.clip);
    Post(c.code, {engine::Vec3{0, y + c.dy, 0}});
    EXPECT_EQ(TimesPlayed(c.clip) - before, c.heard ? 1 : 0) << c.code << " at " << c.dy;
  }
}

TEST_F(PlayerSoundTest, AMonsterAboveWarnsOncePerSecond) {
  const float y = player->transform().position().y;
  // Below the character, or eight and more above it: no warning.
  Post(Notifications::ToxicMonJumpToDown, {engine::Vec3{0, y - 1.f, 0}});
  Post(Notifications::ToxicMonJumpToDown, {engine::Vec3{0, y + 8.f, 0}});
  EXPECT_EQ(TimesPlayed(kMonster), 0);
  Post(Notifications::ToxicMonJumpToDown, {engine::Vec3{0, y + 3.f, 0}});
  Post(Notifications::ToxicMonJumpToDown, {engine::Vec3{0, y + 5.f, 0}});
  EXPECT_EQ(TimesPlayed(kMonster), 1) << "two monsters within a second give one warning";
  // A little over the one-second pause, so the next monster is heard again.
  game->StepSeconds(1.1f);
  Post(Notifications::ToxicMonJumpToDown, {engine::Vec3{0, y + 5.f, 0}});
  EXPECT_EQ(TimesPlayed(kMonster), 2);
}

TEST_F(PlayerSoundTest, StonesSoundByWhetherTheyBroke) {
  Post(Notifications::StoneStrikedByJump, {true, &player->gameObject()});
  EXPECT_EQ(TimesPlayed("Sounds/SFX/LevelObjects/StoneDestroy"), 1);
  EXPECT_EQ(TimesPlayed("Sounds/SFX/LevelObjects/StoneHit"), 0);
  EXPECT_FALSE(player->LockInput) << "a broken stone does not stop the jump";
}
