/*
 * Runs timed jobs on the DelegationWorker by stepping a headless engine frame by frame, and checks
 * in which pass each callback fires. Jobs are created through static functions and served by one
 * shared worker, so every test builds its own Harness before it creates a job. Time moves only
 * through Step, which makes the expected pass numbers exact, apart from float rounding where a
 * wait ends right on a frame boundary. Cancelling, pausing, failing callbacks and the loss of the
 * worker are covered as well.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/jobs/delegation_worker.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {

// Steps one frame (one worker pass) at a time and notes the passes in which the probe ran.
struct PassLog {
  // Holds one entry per run, so a callback that ran twice in a pass would show up as a repeated
  // number.
  std::vector<int> runs;
  int pass = 0;
  void Step(engine::Harness& h, int passes = 1) {
    for (int i = 0; i < passes; ++i) {
      // Counted before the engine steps, so a callback in the first pass records 1, not 0. Frames
      // stepped directly on the harness are not counted here.
      ++pass;
      h.Step();
    }
  }
  DelegationWorker::Action Probe() {
    // The closure keeps a pointer to this log, so the log must stay in place for as long as the
    // job can still run.
    return [this] { runs.push_back(pass); };
  }
};

}  // namespace

TEST(DelegationWorker, ReservedJobOfOneSecondRunsOnceOnThe30thOr31stPass) {
  engine::Harness h;  // 30 frames per second
  PassLog log;
  DelegationWorker::CreateReservedJob(1.f, log.Probe());
  // 29 frames gather about 0.967 s. The 30th brings the sum to 1 s give or take float rounding,
  // which is why the run may fall in pass 30 or 31.
  log.Step(h, 29);
  EXPECT_TRUE(log.runs.empty()) << "never before a whole second has gathered";
  log.Step(h, 10);
  ASSERT_EQ(log.runs.size(), 1u);
  EXPECT_GE(log.runs[0], 30);
  EXPECT_LE(log.runs[0], 31);
  EXPECT_EQ(DelegationWorker::Instance()->JobCount(), 0u);
}

TEST(DelegationWorker, ShortAndNonPositiveWaitsRunInTheNextPassInCreationOrder) {
  engine::Harness h;
  std::vector<std::string> order;
  for (float wait : {0.01f, 0.f, -1.f})
    DelegationWorker::CreateReservedJob(wait, [&order, wait] { order.push_back(std::to_string(wait)); });
  h.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"0.010000", "0.000000", "-1.000000"}));
}

TEST(DelegationWorker, JobOnUpdateRunsWhileItsLifeStaysAboveZero) {
  engine::Harness h;
  PassLog log;
  // With frames of 1/30 s, about 0.025 s of life is left after pass 3 and pass 4 takes it below
  // zero, so three runs are expected.
  DelegationWorker::CreateJobOnUpdate(0.125f, log.Probe());
  log.Step(h, 10);
  EXPECT_EQ(log.runs, (std::vector<int>{1, 2, 3})) << "not in the pass where its life runs out";
}

TEST(DelegationWorker, JobOnPeriodRunsWhenMoreThanAPeriodGatheredAndCarriesTheExcess) {
  engine::HarnessOptions options;
  options.frameSeconds = 0.25f;
  engine::Harness h(options);
  PassLog log;
  // Pass 3 holds 0.75 s, runs and carries 0.25 s over. Two more frames bring it to 0.75 s again in
  // pass 5, hence a run in every second pass.
  DelegationWorker::CreateJobOnPeriod(0.5f, 3.f, log.Probe());
  log.Step(h, 16);
  // Pass 2 gathers exactly 0.5: not more than the period. Life 3 s ends in pass 12 without a run.
  EXPECT_EQ(log.runs, (std::vector<int>{3, 5, 7, 9, 11}));

  PassLog fast;
  DelegationWorker::CreateJobOnPeriod(0.01f, 1.f, fast.Probe());
  fast.Step(h, 3);
  EXPECT_EQ(fast.runs, (std::vector<int>{1, 2, 3})) << "a period shorter than a frame still runs once per frame";
}

TEST(DelegationWorker, CancelEndsAJobWithoutRunningItAgain) {
  engine::Harness h;
  PassLog log;
  // Declared ahead of the job because the callback captures it by reference. It is assigned before
  // the first Step, so it is filled by the time the callback calls it.
  DelegationWorker::CancelCallback cancel;
  cancel = DelegationWorker::CreateJobOnUpdate(DelegationWorker::Endless, [&] {
    log.runs.push_back(log.pass);
    cancel();  // from its own callback
  });
  log.Step(h);
  EXPECT_EQ(DelegationWorker::Instance()->JobCount(), 1u) << "it leaves the list at the end of the next pass";
  log.Step(h);
  EXPECT_EQ(DelegationWorker::Instance()->JobCount(), 0u);
  log.Step(h, 3);
  EXPECT_EQ(log.runs, (std::vector<int>{1}));
  EXPECT_NO_THROW(cancel()) << "cancelling an ended job does nothing";

  int periodRuns = 0;
  auto cancelPeriod = DelegationWorker::CreateJobOnPeriod(0.01f, 10.f, [&] { ++periodRuns; });
  // A frame of 1/30 s exceeds the 0.01 s period, so these two passes give two runs. The count must
  // stay there after the cancel, which may be called twice.
  h.Step(2);
  cancelPeriod();
  cancelPeriod();
  h.Step(5);
  EXPECT_EQ(periodRuns, 2);
}

TEST(DelegationWorker, JobsMadeDuringAPassWaitForTheNextPass) {
  engine::Harness h;
  PassLog log;
  // The outer job runs in pass 1 and creates the inner one there. Although the inner wait is zero
  // too, it is first served in pass 2.
  DelegationWorker::CreateReservedJob(0.f, [&] { DelegationWorker::CreateReservedJob(0.f, log.Probe()); });
  log.Step(h);
  EXPECT_TRUE(log.runs.empty());
  log.Step(h);
  EXPECT_EQ(log.runs, (std::vector<int>{2}));
}

TEST(DelegationWorker, NothingAdvancesWhileTheTimeScaleIsZero) {
  engine::Harness h;
  PassLog reserved;
  int periodRuns = 0;
  DelegationWorker::CreateReservedJob(1.f, reserved.Probe());
  DelegationWorker::CreateJobOnPeriod(0.1f, 100.f, [&] { ++periodRuns; });
  // 15 frames put half of the one-second wait behind the job before the pause begins.
  reserved.Step(h, 15);
  const int periodRunsBeforePause = periodRuns;
  EXPECT_GT(periodRunsBeforePause, 0);

  engine::Time::SetTimeScale(0);
  int zeroWaitRuns = 0;
  DelegationWorker::CreateReservedJob(0.f, [&] { ++zeroWaitRuns; });
  reserved.Step(h, 120);
  EXPECT_TRUE(reserved.runs.empty());
  EXPECT_EQ(periodRuns, periodRunsBeforePause);
  EXPECT_EQ(zeroWaitRuns, 1) << "a job already at zero still runs while paused";
  engine::Time::SetTimeScale(1);

  // 15 frames before the pause and 14 after it make 29 frames of running time, still short of a
  // second. The 120 paused passes count in the pass number but add nothing to the wait.
  reserved.Step(h, 14);
  EXPECT_TRUE(reserved.runs.empty());
  reserved.Step(h, 3);
  ASSERT_EQ(reserved.runs.size(), 1u) << "the wait continues where it stopped";
  EXPECT_GE(reserved.runs[0], 120 + 30);
  EXPECT_LE(reserved.runs[0], 120 + 31);
  EXPECT_GT(periodRuns, periodRunsBeforePause);
}

TEST(DelegationWorker, AFailingCallbackEndsItsJobAndSparesTheOthers) {
  engine::Harness h;
  PassLog log;
  // With 10 s of life this job could not expire within five passes, so the empty job list at the
  // end shows that the exception removed it.
  DelegationWorker::CreateJobOnUpdate(10.f, [] { throw std::runtime_error("broken"); });
  DelegationWorker::CreateJobOnUpdate(0.125f, log.Probe());
  log.Step(h, 5);
  EXPECT_EQ(log.runs, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "[DelegationWorker]job failed - broken"));
  EXPECT_EQ(DelegationWorker::Instance()->JobCount(), 0u);
}

TEST(DelegationWorker, DestroyedWorkerDropsItsJobsAndANewOneStartsEmpty) {
  // Lives outside the inner scope so that it can be called after both the worker and the harness
  // are gone.
  DelegationWorker::CancelCallback cancel;
  bool ran = false;
  {
    engine::Harness h;
    DelegationWorker::CreateReservedJob(0.5f, [&] { ran = true; });
    cancel = DelegationWorker::CreateJobOnPeriod(1.f, 5.f, [&] { ran = true; });
    engine::GameObject* holder = h.Find("DelegationWorker");
    ASSERT_NE(holder, nullptr);
    engine::GameObject::Destroy(holder);
    h.Step();
    EXPECT_FALSE(DelegationWorker::HasInstance());
    // With the step before, 31 frames or about 1.03 s pass. That exceeds both the 0.5 s wait and
    // the 1 s period, so either job would have run had it survived.
    h.Step(30);
    EXPECT_FALSE(ran);
    // HasInstance only asks, while Instance makes a new worker when there is none, so the absence
    // has to be checked first.
    EXPECT_EQ(DelegationWorker::Instance()->JobCount(), 0u);
  }
  EXPECT_FALSE(DelegationWorker::HasInstance());
  EXPECT_NO_THROW(cancel()) << "a cancel callback outliving its worker does nothing";
}
