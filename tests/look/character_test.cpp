/*
 * Dresses a bare figure in character looks and checks the effects played on it: glow, gray,
 * scaling, the resurrection flash and stopping the animation. ChangeCharacterLook places one look
 * from the prefab registry under the look root, and the effects then work on that look's renderers
 * or on the root's scale. Glow and gray give all renderers one shared material instance, and
 * resetting returns them to none. Timed effects run as tweens, so the tests step the harness to a
 * chosen moment and sample the values there.
 */
#include "world/player/character.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "engine/tween/tween_manager.h"
#include "look_test_support.h"
#include "world/player/character_looks.h"

using engine::GameObject;
using engine::MaterialKind;
using engine::Vec3;

namespace {

// Written out by hand, so a new character type is covered only once it is added here.
constexpr eCharacterType kAllCharacters[] = {
    eCharacterType::Pelko,  eCharacterType::BlackGirl, eCharacterType::Black,   eCharacterType::WhiteGirl,
    eCharacterType::White,  eCharacterType::Hitter,    eCharacterType::Pierrot, eCharacterType::Cowboy,
    eCharacterType::Dracula, eCharacterType::Indian,   eCharacterType::Knight,  eCharacterType::Mummy,
    eCharacterType::Nacho,  eCharacterType::Ninja,     eCharacterType::Pig,     eCharacterType::Thai,
    eCharacterType::Viking, eCharacterType::Zombie,    eCharacterType::Eskimo,  eCharacterType::Skull,
};

// A preview figure as the selection screen builds one: a root, the look root under it, the component.
class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The prefab registry is shared between tests, so it is emptied on both sides of each one and
    // filled with the character looks alone.
    engine::Prefabs::Clear();
    RegisterCharacterLooks();
    // Created inactive so that the component has its look root before it becomes active.
    GameObject* root = GameObject::Create("Figure", nullptr, false);
    lookRoot = GameObject::Create("LookRoot", &root->transform());
    character = root->AddComponent<Character>();
    character->LookObjectRoot = lookRoot;
    root->SetActive(true);
  }
  void TearDown() override { engine::Prefabs::Clear(); }

  // Every renderer of the current look carries this very material instance.
  void ExpectSharedMaterial(MaterialKind kind) {
    ASSERT_FALSE(character->spriteRenderers().empty());
    engine::Material* first = character->spriteRenderers().front()->material();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind(), kind);
    for (const auto& r : character->spriteRenderers()) EXPECT_EQ(r->material(), first);
  }
  void ExpectDefaultMaterials() {
    for (const auto& r : character->spriteRenderers()) EXPECT_EQ(r->material(), nullptr);
  }
  // Needs a look whose first renderer has a glow material; after a reset the material is null and
  // this must not be called.
  float GlowStrength() { return character->spriteRenderers().front()->material()->GetFloat("_GlowStrength"); }

  engine::Harness harness;
  GameObject* lookRoot = nullptr;
  Character* character = nullptr;
};

}  // namespace

TEST_F(CharacterTest, EveryCharacterWearsItsLookFacingLeft) {
  for (eCharacterType type : kAllCharacters) {
    SCOPED_TRACE(static_cast<int>(type));
    // Turned right first, so that facing left afterwards can only come from the new look.
    character->FlipX(true);
    ASSERT_TRUE(character->IsLookingToRight());
    GameObject* look = character->ChangeCharacterLook(type);
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(character->IsLookingToRight()) << "a new look faces left";
    // Checked before any frame runs: the old look has to leave the root during the call, not at
    // the end of the frame.
    EXPECT_EQ(lookRoot->transform().childCount(), 1) << "the old look leaves at once";
    EXPECT_EQ(&lookRoot->transform().GetChild(0)->gameObject(), look);
    EXPECT_EQ(look->transform().localPosition(), Vec3::Zero());
    EXPECT_EQ(look->transform().localScale(), Vec3::One());
    ASSERT_FALSE(character->spriteRenderers().empty());
    EXPECT_NE(character->spriteRenderers().front()->sprite, nullptr) << "the sheet has a standing frame";
    auto* animator = look->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const char* poses[] = {"stand", "crouch", "air"};
    // Starts with 2 so that the first pose differs from standing and every step is a real change.
    // The id is also the index into the pose names, so 2 means air.
    for (int id : {2, 1, 0}) {
      animator->SetInteger("StateId", id);
      harness.Step();
      EXPECT_EQ(animator->currentStateName(), poses[id]);
    }
  }
  harness.Step();
  // Counts the log over all the looks, so one missing sprite or clip reported by any of them fails
  // here.
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Warning), 0);
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(CharacterTest, HitterLookHidesItsBatUntilTheSwing) {
  GameObject* look = character->ChangeCharacterLook(eCharacterType::Hitter);
  ASSERT_NE(look, nullptr);
  GameObject* bat = character->GetBatObjectOfHitter();
  ASSERT_NE(bat, nullptr);
  EXPECT_EQ(&bat->transform().parent()->gameObject(), look);
  EXPECT_FALSE(bat->activeSelf());
  // One renderer for the body and one for the bat, which must be collected even though its object
  // is inactive.
  EXPECT_EQ(character->spriteRenderers().size(), 2u) << "the hidden bat still takes the look's effects";

  character->ChangeCharacterLook(eCharacterType::Pelko);
  EXPECT_EQ(character->GetBatObjectOfHitter(), nullptr);
}

TEST_F(CharacterTest, FailedChangeKeepsTheCurrentLook) {
  GameObject* pelko = character->ChangeCharacterLook(eCharacterType::Pelko);
  ASSERT_NE(pelko, nullptr);
  // A successful change would turn the figure left, so facing right at the end shows that neither
  // failure touched it.
  character->FlipX(true);

  EXPECT_EQ(character->ChangeCharacterLook(static_cast<eCharacterType>(42)), nullptr);
  EXPECT_TRUE(harness.log().Contains("[Player::ChangeLook]Unregistered character type - 42"));

  // With the registry emptied, a valid type has no prefab to load, which reaches the second way to
  // fail.
  engine::Prefabs::Clear();
  EXPECT_EQ(character->ChangeCharacterLook(eCharacterType::Ninja), nullptr);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Error,
                                     "[Player::ChangeLook]not found prefab path - Prefabs/Characters/Ninja"));

  EXPECT_EQ(&lookRoot->transform().GetChild(0)->gameObject(), pelko);
  EXPECT_TRUE(character->IsLookingToRight());
}

TEST_F(CharacterTest, TwoChangesInOneFrameLeaveOneLook) {
  character->ChangeCharacterLook(eCharacterType::Pig);
  GameObject* second = character->ChangeCharacterLook(eCharacterType::Thai);
  // The replaced look is already off the root, but its destruction is complete only after a frame.
  harness.Step();
  ASSERT_EQ(lookRoot->transform().childCount(), 1);
  EXPECT_EQ(&lookRoot->transform().GetChild(0)->gameObject(), second);
  EXPECT_EQ(harness.Find("Pig"), nullptr) << "the replaced look is destroyed";
}

TEST_F(CharacterTest, EndlessGlowIsNeverDoubled) {
  character->ChangeCharacterLook(eCharacterType::Pelko);
  auto& tweens = engine::Tweens();
  // A length of 0 means endless. The second call must cancel the first tween and keep its own id,
  // otherwise two tweens would drive one material and the first could no longer be stopped.
  character->Glow(Character::Colors::YellowGlow, 0);
  int first = character->glowEffectTweenID();
  character->Glow(Character::Colors::YellowGlow, 0);
  EXPECT_NE(character->glowEffectTweenID(), 0);
  EXPECT_FALSE(tweens.IsTweening(first));
  EXPECT_TRUE(tweens.IsTweening(character->glowEffectTweenID()));
  EXPECT_EQ(tweens.activeCount(), 1);
  ExpectSharedMaterial(MaterialKind::Glow);
  EXPECT_EQ(character->spriteRenderers().front()->material()->GetColor("_Color"), Character::Colors::YellowGlow);

  // It pulses between 0 and 0.8 until reset.
  float lowest = 1, highest = 0;
  // The pulse is sampled over many frames because its phase at a given frame is not fixed here;
  // the range must come close to both ends without passing 0.8.
  for (int i = 0; i < 60; ++i) {
    harness.Step();
    lowest = std::min(lowest, GlowStrength());
    highest = std::max(highest, GlowStrength());
  }
  EXPECT_LT(lowest, 0.1f);
  EXPECT_GT(highest, 0.7f);
  EXPECT_LE(highest, 0.8f);
  EXPECT_TRUE(tweens.IsTweening(character->glowEffectTweenID()));

  character->ResetGlow();
  EXPECT_EQ(character->glowEffectTweenID(), 0);
  EXPECT_EQ(tweens.activeCount(), 0);
  ExpectDefaultMaterials();
}

TEST_F(CharacterTest, ShortGlowReplacesTheEndlessOneAndEndsOnItsOwn) {
  character->ChangeCharacterLook(eCharacterType::Knight);
  character->Glow(Character::Colors::YellowGlow, 0);
  // The length is that of one leg, so the glow rises for 0.3 s and falls for 0.3 s. It stops the
  // endless glow and leaves the id at 0, since that id belongs to the endless one only.
  character->Glow(Character::Colors::WhiteGlow, 0.3f);
  EXPECT_EQ(character->glowEffectTweenID(), 0);
  EXPECT_EQ(engine::Tweens().activeCount(), 1);
  ExpectSharedMaterial(MaterialKind::Glow);

  harness.StepSeconds(0.3f);
  EXPECT_NEAR(GlowStrength(), 0.8f, 0.05f) << "peak at the end of the first leg";
  // Brings the total to 0.65 s, just past the 0.6 s the two legs take.
  harness.StepSeconds(0.35f);
  EXPECT_EQ(engine::Tweens().activeCount(), 0);
  EXPECT_NEAR(GlowStrength(), 0, 1e-5);
  // The glow stays on at strength 0 until the next reset.
  ExpectSharedMaterial(MaterialKind::Glow);
  character->ResetGlow();
  ExpectDefaultMaterials();
}

TEST_F(CharacterTest, GraySpriteGivesOneGrayInstanceToTheWholeLook) {
  // The hitter has two renderers, so sharing one instance is a real test here.
  character->ChangeCharacterLook(eCharacterType::Hitter);
  character->SetGraySprite();
  ExpectSharedMaterial(MaterialKind::Gray);
  character->ResetMaterials();
  ExpectDefaultMaterials();
}

TEST_F(CharacterTest, ScaleUpForMomentGoesThereAndBack) {
  character->ChangeCharacterLook(eCharacterType::Pelko);
  character->ScaleUpForMoment(1.5f, 0.3f);
  // One leg up. The tolerance allows for the last frame landing slightly before or after the peak.
  harness.StepSeconds(0.3f);
  EXPECT_NEAR(lookRoot->transform().localScale().x, 1.5f, 0.05f);
  EXPECT_FLOAT_EQ(lookRoot->transform().localScale().z, 1);
  harness.StepSeconds(0.35f);
  EXPECT_EQ(lookRoot->transform().localScale(), Vec3::One());
}

TEST_F(CharacterTest, ResurrectionFlashesWhiteAndRestoresTheLookAfterItsLength) {
  character->ChangeCharacterLook(eCharacterType::Zombie);
  // A size other than one shows that the effect returns to the scale it found and not to a fixed
  // value.
  lookRoot->transform().SetLocalScale({2, 2, 1});
  // The arguments are the scaling time, the wait in white and the colouring time; the result is
  // their sum, 1.5 + 0.5 + 0.5.
  EXPECT_FLOAT_EQ(character->ShowResurrectionEffect(1.5f, 0.5f, 0.5f), 2.5f);

  // Read before any frame runs: the call itself squashes the look to 3.2 wide and 0.1 high.
  Vec3 flat = lookRoot->transform().localScale();
  EXPECT_NEAR(flat.x, 3.2f, 1e-5);
  EXPECT_NEAR(flat.y, 0.1f, 1e-5);
  ExpectSharedMaterial(MaterialKind::Glow);
  EXPECT_EQ(character->spriteRenderers().front()->material()->GetColor("_Color"), Character::Colors::WhiteGlow);
  EXPECT_FLOAT_EQ(GlowStrength(), 1);
  const auto& played = harness.engine().GetSubsystem<engine::Audio>().played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played.front().clip, "Sounds/SFX/Skill/SkillActivated");

  // Just past the scaling, which ends at 1.5 s. White holds until 2.0 s, then fades until 2.5 s,
  // when the materials are reset.
  harness.StepSeconds(1.55f);
  EXPECT_EQ(lookRoot->transform().localScale(), Vec3(2, 2, 1)) << "back to size after the scale time";
  EXPECT_FLOAT_EQ(GlowStrength(), 1) << "still white while waiting to colour in";

  harness.StepSeconds(0.7f);  // 2.25 s: halfway through the colouring
  EXPECT_GT(GlowStrength(), 0.2f);
  EXPECT_LT(GlowStrength(), 0.8f);

  harness.StepSeconds(0.35f);  // 2.6 s
  EXPECT_EQ(lookRoot->transform().localScale(), Vec3(2, 2, 1));
  ExpectDefaultMaterials();
}

TEST_F(CharacterTest, StopAnimationRestsTheAnimator) {
  GameObject* look = character->ChangeCharacterLook(eCharacterType::Cowboy);
  auto* animator = look->GetComponent<engine::Animator>();
  // StopAnimation works through this link, so the test sets it to the new look's animator.
  character->LinkedAnimator = animator->handle<engine::Animator>();
  animator->SetInteger("StateId", 2);
  harness.Step();
  character->StopAnimation();
  EXPECT_FALSE(animator->enabled());
  EXPECT_EQ(animator->GetInteger("StateId"), 0);
  // No frame runs after the stop, and a disabled animator would not advance anyway, so the
  // standing pose has to be applied inside the call.
  EXPECT_EQ(animator->currentStateName(), "stand");
}
