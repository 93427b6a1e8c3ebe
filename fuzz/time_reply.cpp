// The time service's reply: every body ends in exactly one answer, a time that is not negative or the
// failure path, and nothing is stored.
#include "fuzz_support.h"
#include "progress/user_data.h"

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
  const std::string before = user->Store().SerializeTable();
  user->OnRequestCurrentTime(std::string(fuzzing::Text(data, size)));
  fuzzing::Check(answers == 1, "a reply answered other than exactly once");
  fuzzing::Check(time >= -1, "a negative time was handed on");
  fuzzing::Check(user->Store().SerializeTable() == before, "a reply stored something");
  return 0;
}
