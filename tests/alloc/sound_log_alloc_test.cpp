// The headless sound log (what tests and scripted runs ask of what played) records in play without
// allocating once the names it sees were seen, also when it is full and the oldest entries give way.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "support_alloc/allocation_count.h"

namespace {

TEST(SoundLogAllocations, RecordingAFullLogAllocatesNothing) {
  engine::Harness h;
  engine::Audio& audio = engine::Audio::Get();
  audio.SetRecording(true);
  const std::shared_ptr<engine::AudioClip> coin = audio.LoadClip("Sounds/SFX/coin_pocketed");
  ASSERT_TRUE(coin);
  engine::AudioSource* sources[] = {engine::GameObject::Create("CoinPocket")->AddComponent<engine::AudioSource>(),
                                    engine::GameObject::Create("A stone that fell from far above")->AddComponent<engine::AudioSource>()};
  for (engine::AudioSource* s : sources) s->PlayOneShot(coin);
  const size_t first = audio.played().size();
  size_t allocations;
  {
    AllocationCount count;
    for (int i = 0; i < 5000; ++i) sources[i % 2]->PlayOneShot(coin);
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  ASSERT_GT(audio.played().size(), first);
  EXPECT_LT(audio.played().size(), 5000u) << "the oldest gave way";
  EXPECT_EQ(audio.played().back().clip, "Sounds/SFX/coin_pocketed");
  EXPECT_EQ(audio.played().back().source, "A stone that fell from far above");
  EXPECT_EQ(audio.played()[audio.played().size() - 2].source, "CoinPocket");
}

}  // namespace
