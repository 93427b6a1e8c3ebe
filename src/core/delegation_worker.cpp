#include "core/delegation_worker.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/io/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

DelegationWorker* DelegationWorker::s_instance = nullptr;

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
  auto j = std::make_shared<Job>();
  j->ActionOnTime = std::move(job);
  j->Type = eDelegationType::ReservedJob;
  j->Life = waitingSeconds;
  Append(std::move(j));
}

DelegationWorker::CancelCallback DelegationWorker::AssignJobOnUpdate(Action job, float life) {
  auto j = std::make_shared<Job>();
  j->ActionOnTime = std::move(job);
  j->Type = eDelegationType::JobOnUpdate;
  j->Life = life;
  CancelCallback cancel = MakeCancel(j);
  Append(std::move(j));
  return cancel;
}

DelegationWorker::CancelCallback DelegationWorker::AssignJobOnPeriod(Action job, float period, float life) {
  auto j = std::make_shared<Job>();
  j->ActionOnTime = std::move(job);
  j->Type = eDelegationType::JobOnPeriod;
  j->PeriodSeconds = period;
  j->Life = life;
  CancelCallback cancel = MakeCancel(j);
  Append(std::move(j));
  return cancel;
}

void DelegationWorker::Append(std::shared_ptr<Job> job) { _jobList.push_back(std::move(job)); }

DelegationWorker::CancelCallback DelegationWorker::MakeCancel(const std::shared_ptr<Job>& job) {
  // Weak: a cancel callback kept by an object must not keep the job (and its captures) alive.
  return [weak = std::weak_ptr<Job>(job)]() {
    if (auto j = weak.lock()) j->Life = 0;
  };
}

void DelegationWorker::Update() {
  const float d = engine::Time::deltaTime();
  // Jobs made by this pass's callbacks wait for the next pass.
  const size_t n = _jobList.size();
  for (size_t i = 0; i < n && i < _jobList.size(); ++i) {
    // A local reference keeps the job alive while its callback runs, whatever the callback does.
    std::shared_ptr<Job> job = _jobList[i];
    UpdateJobStates(job, d);
  }
  RemoveNoLifeJobs();
}

void DelegationWorker::UpdateJobStates(const std::shared_ptr<Job>& job, float deltaSeconds) {
  Job& j = *job;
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
  // Every queued job carries the flag, so one sweep removes them all by identity and keeps the order.
  _jobList.erase(std::remove_if(_jobList.begin(), _jobList.end(),
                                [](const std::shared_ptr<Job>& j) { return j->queuedToDestroy; }),
                 _jobList.end());
  _jobsToDestroy.clear();
}

void DelegationWorker::OnDestroy() {
  _jobsToDestroy.clear();
  _jobList.clear();
  if (s_instance == this) s_instance = nullptr;
}

DelegationWorker::~DelegationWorker() {
  if (s_instance == this) s_instance = nullptr;
}
