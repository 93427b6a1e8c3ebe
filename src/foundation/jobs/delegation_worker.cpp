#include "foundation/jobs/delegation_worker.h"

#include <deque>
#include <exception>
#include <string>

#include "engine/io/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

DelegationWorker* DelegationWorker::s_instance = nullptr;

namespace {

// Job slots outlive every worker and every scene, so a cancel callback kept after its job or its scene
// ended finds a slot whose generation moved on rather than freed memory. Ended jobs give their slot
// back, so steady play makes and ends jobs without allocating.
struct JobSlots {
  std::deque<DelegationWorker::Job> slots;
  std::vector<DelegationWorker::Job*> spare;

  // Room for a busy tower's jobs from the start, so a crowded moment of play does not grow the pool.
  static constexpr size_t kWarmSlots = 128;
  JobSlots() {
    spare.reserve(256);
    for (size_t i = 0; i < kWarmSlots; ++i) spare.push_back(&slots.emplace_back());
  }

  DelegationWorker::Job& Take() {
    if (spare.empty()) return slots.emplace_back();
    DelegationWorker::Job* job = spare.back();
    spare.pop_back();
    return *job;
  }
  void Give(DelegationWorker::Job& job) {
    // The callback goes first: its captures may still reach the worker while they are released.
    DelegationWorker::Action ended = std::move(job.ActionOnTime);
    uint32_t next = job.generation + 1;
    job = DelegationWorker::Job{};
    job.generation = next;
    job.queuedToDestroy = true;  // a stale pointer to the slot sees an ended job
    spare.push_back(&job);
  }
};

JobSlots& Slots() {
  // Never destroyed: a cancel callback held by a static may run during program exit.
  static JobSlots* slots = new JobSlots;
  return *slots;
}

}  // namespace

void DelegationWorker::CreateReservedJob(float waitingSeconds, Action job) {
  Instance()->AssignReservedJob(std::move(job), waitingSeconds);
}

DelegationWorker::CancelCallback DelegationWorker::CreateJobOnUpdate(float life, Action job) {
  return Instance()->AssignJobOnUpdate(std::move(job), life);
}

DelegationWorker::CancelCallback DelegationWorker::CreateJobOnPeriod(float period, float life, Action job) {
  return Instance()->AssignJobOnPeriod(std::move(job), period, life);
}

DelegationWorker* DelegationWorker::Instance() {
  if (!s_instance) {
    engine::GameObject* holder = engine::GameObject::Create("DelegationWorker");
    // Awake makes the new component the instance.
    holder->AddComponent<DelegationWorker>();
  }
  return s_instance;
}

void DelegationWorker::Awake() {
  s_instance = this;
  _jobList.reserve(128);
  _jobsToDestroy.reserve(128);
}

void DelegationWorker::AssignReservedJob(Action job, float waitingSeconds) {
  Append(std::move(job), eDelegationType::ReservedJob, waitingSeconds);
}

DelegationWorker::CancelCallback DelegationWorker::AssignJobOnUpdate(Action job, float life) {
  return MakeCancel(Append(std::move(job), eDelegationType::JobOnUpdate, life));
}

DelegationWorker::CancelCallback DelegationWorker::AssignJobOnPeriod(Action job, float period, float life) {
  Job& j = Append(std::move(job), eDelegationType::JobOnPeriod, life);
  j.PeriodSeconds = period;
  return MakeCancel(j);
}

DelegationWorker::Job& DelegationWorker::Append(Action action, eDelegationType type, float life) {
  Job& j = Slots().Take();
  j.ActionOnTime = std::move(action);
  j.Type = type;
  j.Life = life;
  j.queuedToDestroy = false;
  _jobList.push_back(&j);
  return j;
}

DelegationWorker::CancelCallback DelegationWorker::MakeCancel(Job& job) {
  // A slot and its generation: small enough for the callback to hold without allocating, and it never
  // keeps the job (or its captures) alive.
  return [slot = &job, generation = job.generation]() {
    if (slot->generation == generation) slot->Life = 0;
  };
}

void DelegationWorker::Update() {
  const float d = engine::Time::deltaTime();
  // Jobs made by this pass's callbacks wait for the next pass. Slots are given back only after the pass,
  // so a job stays whole while its callback runs, whatever the callback does.
  const size_t n = _jobList.size();
  for (size_t i = 0; i < n && i < _jobList.size(); ++i) UpdateJobStates(*_jobList[i], d);
  RemoveNoLifeJobs();
}

void DelegationWorker::UpdateJobStates(Job& j, float deltaSeconds) {
  if (j.queuedToDestroy) return;
  j.Life -= deltaSeconds;
  if (j.Life <= 0) {
    j.queuedToDestroy = true;
    _jobsToDestroy.push_back(&j);
    if (j.Type == eDelegationType::ReservedJob) RunSafely(j);
    return;
  }
  if (j.Type == eDelegationType::JobOnUpdate) {
    RunSafely(j);
  } else if (j.Type == eDelegationType::JobOnPeriod) {
    j.ElapsedSeconds += deltaSeconds;
    if (j.ElapsedSeconds > j.PeriodSeconds) {
      j.ElapsedSeconds -= j.PeriodSeconds;
      RunSafely(j);
    }
  }
}

void DelegationWorker::RunSafely(Job& job) {
  // One failing callback must not rob the jobs after it of their pass: it is reported and its job ends.
  try {
    if (job.ActionOnTime) job.ActionOnTime();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("[DelegationWorker]job failed - ") + e.what());
    job.Life = 0;
    if (!job.queuedToDestroy) {
      job.queuedToDestroy = true;
      _jobsToDestroy.push_back(&job);
    }
  }
}

void DelegationWorker::RemoveNoLifeJobs() {
  if (_jobsToDestroy.empty()) return;
  // Every queued job carries the flag, so one sweep removes them all and keeps the order.
  size_t kept = 0;
  for (Job* j : _jobList)
    if (!j->queuedToDestroy) _jobList[kept++] = j;
  _jobList.resize(kept);
  // Released after the sweep: a closure's captures may make new jobs as they go.
  for (size_t i = 0; i < _jobsToDestroy.size(); ++i) Slots().Give(*_jobsToDestroy[i]);
  _jobsToDestroy.clear();
}

void DelegationWorker::ReleaseAllJobs() {
  _jobsToDestroy.clear();
  // Captures released here may still make jobs on this worker; those go too.
  while (!_jobList.empty()) {
    Job* j = _jobList.back();
    _jobList.pop_back();
    Slots().Give(*j);
  }
}

void DelegationWorker::OnDestroy() {
  ReleaseAllJobs();
  if (s_instance == this) s_instance = nullptr;
}

DelegationWorker::~DelegationWorker() {
  ReleaseAllJobs();
  if (s_instance == this) s_instance = nullptr;
}
