// The time service's reply: every body ends in exactly one answer, a time inside the service's window or
// the failure path, and nothing is stored by the reply itself. A time that is answered then runs through
// the gift: a first gift is due, pays once, and stores a due time after the reply's, never before it.
#include "fuzz_support.h"
#include "data/save/file_time.h"
#include "data/save/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  static int answers = 0;
  static int64_t time = 0;
  static UserData* user = [] {
    auto* u = new UserData("Fuzz", false);
    // No scene runs the request, so it fails at once; the answer callbacks stay for the replies below.
    u->RequestCurrenTime([](int64_t t) { ++answers, time = t; }, [] { ++answers, time = -1; });
    return u;
  }();
  answers = 0;
  time = 0;
  user->Store().DeleteAll();
  const std::string before = user->Store().SerializeTable();
  user->OnRequestCurrentTime(std::string(fuzzing::Text(data, size)));
  fuzzing::Check(answers == 1, "a reply answered other than exactly once");
  fuzzing::Check(time == -1 || FileTime::IsServiceTime(time), "a time outside the service's window was handed on");
  fuzzing::Check(user->Store().SerializeTable() == before, "a reply stored something");
  if (time < 0) return 0;

  fuzzing::Check(user->RemainTimeToRewardCoin(time) <= 0, "a first gift is not due");
  fuzzing::Check(user->TakeGiftCoin(time) > 0, "a due gift paid nothing");
  const std::optional<std::string> stored = user->Store().GetString("REWARD_COIN_TIME");
  const std::optional<int64_t> due = stored ? FileTime::ParseNonNegative(*stored) : std::nullopt;
  fuzzing::Check(due && *due > time, "the next gift is not due after the one just taken");
  fuzzing::Check(user->RemainTimeToRewardCoin(time) > 0, "the gift just taken is due again");
  fuzzing::Check(user->TakeGiftCoin(time) == 0, "the gift was paid twice");
  return 0;
}
