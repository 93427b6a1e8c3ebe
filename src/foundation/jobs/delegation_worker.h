#pragma once
// Runs callbacks later, on scaled game time: once after a delay, every frame for a while, or at a period
// for a while. The only timer the game logic uses, so everything it runs stops while the game is paused
// and is dropped with the scene.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/util/inplace_function.h"

enum class eDelegationType { Unknown = 0, ReservedJob = 1, JobOnUpdate = 2, JobOnPeriod = 3 };

class DelegationWorker : public engine::Behaviour {
 public:
  // Held in place: jobs capture a few handles and numbers, and making one must not touch the heap.
  using Action = engine::InplaceFunction<void(), 64>;
  // Ends a job on update or on period; safe to call again, after the job ended, or after the scene is gone.
  using CancelCallback = std::function<void()>;

  struct Job {
    Action ActionOnTime;
    eDelegationType Type = eDelegationType::Unknown;
    float ElapsedSeconds = 0;
    float PeriodSeconds = 0;
    float Life = 0;
    bool queuedToDestroy = false;
    // Jobs live in slots that are reused; a cancel callback only reaches its slot while this matches.
    uint32_t generation = 0;
  };

  // The largest float: a job that only its cancel callback ends.
  static constexpr float Endless = 3.4028235e38f;

  static void CreateReservedJob(float waitingSeconds, Action job);
  static CancelCallback CreateJobOnUpdate(float life, Action job);
  static CancelCallback CreateJobOnPeriod(float period, float life, Action job);

  // The scene's worker, made on first use on a new object named "DelegationWorker".
  static DelegationWorker* Instance();
  static bool HasInstance() { return s_instance != nullptr; }

  void AssignReservedJob(Action job, float waitingSeconds);
  CancelCallback AssignJobOnUpdate(Action job, float life);
  CancelCallback AssignJobOnPeriod(Action job, float period, float life);

  size_t JobCount() const { return _jobList.size(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  ~DelegationWorker() override;

 private:
  Job& Append(Action action, eDelegationType type, float life);
  static CancelCallback MakeCancel(Job& job);
  void UpdateJobStates(Job& job, float deltaSeconds);
  void RunSafely(Job& job);
  void RemoveNoLifeJobs();
  void ReleaseAllJobs();

  static DelegationWorker* s_instance;
  // The worker's own until given back to the slots; a cancel finds them by generation, not by address.
  std::vector<Job*> _jobList;
  std::vector<Job*> _jobsToDestroy;
};
