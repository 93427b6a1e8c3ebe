#pragma once
// Weighted random choice: the weights become a cumulative spectrum over [0, 1], and a throw takes the first
// outcome whose cumulative value lies above a uniform draw. All dice of one result type share a generator.
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/tables/enum_registry.h"
#include "foundation/text/table_error.h"
#include "engine/io/log.h"
#include "data/save/well_randomizer.h"

namespace dice_detail {

template <class T, class = void>
struct HasEnumInfo : std::false_type {};
template <class T>
struct HasEnumInfo<T, std::void_t<decltype(Oakhollow::EnumInfo<T>::Name)>> : std::true_type {};

template <class T>
std::string OutcomeText(const T& value) {
  if constexpr (HasEnumInfo<T>::value) {
    return Oakhollow::EnumName(value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<long long>(value));
  } else if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_pointer_v<T>) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(value));
    return buf;
  } else {
    return "?";
  }
}

inline std::string Fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace dice_detail

template <class ResultType>
class Dice {
 public:
  using WellRandomizer = ::WellRandomizer;

  struct EventElement {
    float Weight = 0;
    ResultType ResultValue{};
    float m_ratio = 0;
    float m_spectrumValue = 0;
  };

  virtual ~Dice() = default;

  // The generator shared by every dice of this result type, seeded from the clock on first use.
  static WellRandomizer& Randomizer() {
    static WellRandomizer s_randomizer;
    return s_randomizer;
  }

  const std::vector<EventElement>& EventList() const { return m_eventList; }

  void Reset() {
    m_eventList.clear();
    m_totalWeight = 0;
    _enabledStatistics = false;
    _resultCountTable.clear();
    _resultRatioTable.clear();
  }

  void SetEnableStatistics(bool flag) { _enabledStatistics = flag; }
  // Room for this many outcomes; Reset keeps it, so refilling the dice later grows nothing.
  void Reserve(size_t count) { m_eventList.reserve(count); }

  // With statistics on, the same outcome may be added once only (TableError otherwise).
  virtual void AddEvent(ResultType eventValue, float weight) {
    if (_enabledStatistics) {
      for (const auto& [value, w] : _resultRatioTable) {
        if (value == eventValue) {
          throw Oakhollow::TableError("[Dice]outcome added twice while counting - " +
                                      dice_detail::OutcomeText(eventValue));
        }
      }
      _resultRatioTable.emplace_back(eventValue, weight);
    }
    m_eventList.push_back({weight, eventValue, 0, 0});
    m_needsToBuild = true;
  }

  int GetEventCount() const { return static_cast<int>(m_eventList.size()); }

  float GetEventChanceAt(int index) const {
    if (index < 0 || index >= GetEventCount()) return 0;
    return m_eventList[static_cast<size_t>(index)].m_ratio;
  }

  ResultType ThrowDice() { return ChooseAt(Randomizer().value()); }

  // The outcome a uniform draw `v` in [0, 1] selects; the default value when none qualifies.
  ResultType ChooseAt(float v) {
    if (m_needsToBuild) BuildChanceSpectrum();
    for (const auto& e : m_eventList) {
      if (v < e.m_spectrumValue) {
        if (_enabledStatistics) ++_resultCountTable[e.ResultValue];
        return e.ResultValue;
      }
    }
    return ResultType{};
  }

  std::string StatisticsLog() const {
    if (!_enabledStatistics) {
      engine::Log::Error("[Dice]Not enabled statistics yet");
      return {};
    }
    int sum = 0;
    for (const auto& [value, count] : _resultCountTable) sum += count;
    float total = 0;
    for (const auto& [value, weight] : _resultRatioTable) total += weight;
    std::string text;
    text.reserve(1024);
    for (const auto& [value, weight] : _resultRatioTable) {
      text += "<" + dice_detail::OutcomeText(value) + ">";
      auto it = _resultCountTable.find(value);
      if (it != _resultCountTable.end()) {
        text += "count : " + std::to_string(it->second) + ", real percent : " +
                dice_detail::Fixed2(static_cast<double>(it->second) / sum);
      } else {
        text += "count : 0, real percent : 0";
      }
      text += ", ideal percent : " + dice_detail::Fixed2(static_cast<double>(weight / total)) + "\n";
    }
    return text;
  }

  void BuildChanceSpectrum() {
    float total = 0;
    for (const auto& e : m_eventList) total += e.Weight;
    m_totalWeight = total;
    float running = 0;
    for (auto& e : m_eventList) {
      e.m_ratio = e.Weight / total;
      running += e.m_ratio;
      e.m_spectrumValue = running;
    }
    m_needsToBuild = false;
  }

 private:
  std::vector<EventElement> m_eventList;
  bool m_needsToBuild = true;
  float m_totalWeight = 0;
  bool _enabledStatistics = false;
  std::map<ResultType, int> _resultCountTable;
  std::vector<std::pair<ResultType, float>> _resultRatioTable;  // in the order added
};
