// The gift timer: the due time of the next gift lives in the save; the current time comes from the time
// service, never from the device clock, so moving the clock forward gives nothing.
#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/net/http_request.h"
#include "data/gamedata/game_data.h"
#include "data/save/file_time.h"
#include "data/save/time_service.h"
#include "data/save/user_data.h"
#include "services/scene/scene_services.h"

namespace {

const char* const kRewardCoinTime = "REWARD_COIN_TIME";

// The time in a reply body, or nothing when the reply holds no usable time.
std::optional<int64_t> TimeInReply(const std::string& text, std::string& why) {
  nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
  if (!body.is_object()) {
    why = "the reply is not a JSON object";
    return std::nullopt;
  }
  auto member = body.find("currentFileTime");
  if (member == body.end()) {
    why = "the reply has no currentFileTime";
    return std::nullopt;
  }
  std::optional<int64_t> time;
  if (member->is_number_unsigned()) {
    uint64_t v = member->get<uint64_t>();
    if (v <= static_cast<uint64_t>(INT64_MAX)) time = static_cast<int64_t>(v);
  } else if (member->is_number_integer()) {
    int64_t v = member->get<int64_t>();
    if (v >= 0) time = v;
  } else if (member->is_string()) {
    time = FileTime::ParseNonNegative(member->get_ref<const std::string&>());
  }
  if (!time) {
    why = "currentFileTime is not a non-negative whole number - " + member->dump();
  } else if (!FileTime::IsServiceTime(*time)) {
    why = "currentFileTime is not a time between 2000 and 2200 - " + member->dump();
    time.reset();
  }
  return time;
}

}  // namespace

void UserData::CheckTimeToRewardCoin(OnGiftResult onResult, OnError onError) {
  if (RefusedWhileRequesting(onError)) return;
  _onGiftResult = std::move(onResult);
  // The answer only ever reaches this object while it lives: going, it stops the request.
  RequestCurrenTime([this](int64_t time) { OnGiftTime(time); }, std::move(onError));
}

void UserData::OnGiftTime(int64_t time) {
  // Moved out first: the answer may ask again, which sets a new callback.
  OnGiftResult onResult = std::move(_onGiftResult);
  _onGiftResult = nullptr;
  if (!onResult) return;
  int64_t remain = RemainTimeToRewardCoin(time);
  if (remain <= 0)
    onResult(time, std::string());
  else
    onResult(remain, FileTime::FormatTimeOfDay(remain));
}

bool UserData::RefusedWhileRequesting(const OnError& onError) const {
  if (!_httpProcessing) return false;
  engine::Log::Error("[UserData+GiftCoin]Already processing HTTP");
  if (onError) onError();
  return true;
}

void UserData::RequestCurrenTime(OnTime onFinish, OnError onError) {
  if (RefusedWhileRequesting(onError)) return;
  _onNextGiftCoinToFileTime = std::move(onFinish);
  _onErrorNextGiftCoinToFileTime = std::move(onError);
  _httpProcessing = true;
  RequestGETCoroutine();
}

void UserData::RequestGETCoroutine() {
  SceneServices* host = SceneServices::TryCurrent();
  if (!host) {
    _httpProcessing = false;
    engine::Log::Error("[UserData+GiftCoin/RequestGETCoroutine]\nno scene director to run the request on");
    if (_onErrorNextGiftCoinToFileTime) _onErrorNextGiftCoinToFileTime();
    return;
  }
  _timeRequest->Reset(TimeService::NowUrl(), engine::HttpSettings::Defaults());
  _timeRequest->Send();
  _requestHost = host->handle<SceneServices>();
  // The routine holds only this object, which stops it on going, so it never outlives what it calls.
  _requestRoutine = host->StartRoutine([this] { return PollTimeRequest(); });
}

bool UserData::PollTimeRequest() {
  if (!_timeRequest->Poll()) return true;
  _httpProcessing = false;
  _requestHost = nullptr;
  const engine::HttpRequest& request = *_timeRequest;
  if (request.isNetworkError() || request.isHttpError()) {
    engine::Log::Error("[UserData+GiftCoin/RequestGETCoroutine]\n[" + std::to_string(request.responseCode()) + "]" +
                       request.error());
    if (_onErrorNextGiftCoinToFileTime) _onErrorNextGiftCoinToFileTime();
  } else {
    OnRequestCurrentTime(request.text());
  }
  // Nothing of this object is touched past the callbacks: one of them may have ended it.
  return false;
}

void UserData::OnRequestCurrentTime(const std::string& text) {
  std::string why;
  std::optional<int64_t> time = TimeInReply(text, why);
  if (!time) {
    // Handing -1 on would become a due time in 1601 and a date nobody can show: a reply without a usable
    // time is a failed request.
    engine::Log::Error("[UserData+GiftCoin/OnRequestCurrentTime]" + why);
    if (_onErrorNextGiftCoinToFileTime) _onErrorNextGiftCoinToFileTime();
    return;
  }
  if (_onNextGiftCoinToFileTime) _onNextGiftCoinToFileTime(*time);
}

int64_t UserData::RemainTimeToRewardCoin(int64_t timeFromServer) const {
  std::optional<std::string> stored = _userData->GetString(kRewardCoinTime);
  if (!stored || stored->empty()) return 0;
  std::optional<int64_t> due = FileTime::ParseNonNegative(*stored);
  if (!due) {
    engine::Log::Error("[UserData+GiftCoin]stored gift time is not a file time - " + *stored);
    return 0;
  }
  int64_t remain = 0;
  // A time handed in directly (not from a reply) may be anything: the difference saturates.
  if (__builtin_sub_overflow(*due, timeFromServer, &remain)) return timeFromServer < 0 ? INT64_MAX : INT64_MIN;
  return remain;
}

int UserData::TakeGiftCoin(int64_t currentFileTime) {
  // Replies are checked already; a time from anywhere else gets the same check.
  if (!FileTime::IsServiceTime(currentFileTime)) {
    engine::Log::Error("[UserData+GiftCoin]not a time between 2000 and 2200, no gift - " + std::to_string(currentFileTime));
    return 0;
  }
  if (RemainTimeToRewardCoin(currentFileTime) > 0) return 0;
  int coins = GameData::BM::GetCoinInGift();
  AddCoin(coins);
  _userData->SetInt("COIN", _coinCount.Value());
  _giftOpenCount += 1;
  _userData->SetInt("GIFT_OPEN_COUNT", _giftOpenCount);
  SaveTimeWithNextRewardHours(currentFileTime);
  return coins;
}

int64_t UserData::SaveTimeWithNextRewardHours(int64_t targetTime) {
  // Times come range-checked from the service, but the hours are design data: the sum saturates rather
  // than wrapping to a due time in the past, which would pay the gift again at once.
  int64_t wait = 0, next = 0;
  if (__builtin_mul_overflow(static_cast<int64_t>(std::max(GameData::BM::HoursToNextGift(), 0)), FileTime::TicksPerHour, &wait) ||
      __builtin_add_overflow(targetTime, wait, &next)) {
    engine::Log::Error("[UserData+GiftCoin]next gift time out of range, keeping the gift far off - " +
                       std::to_string(targetTime));
    next = INT64_MAX;
  }
  _userData->SetString(kRewardCoinTime, std::to_string(next));
  _userData->Save();
  return next;
}
