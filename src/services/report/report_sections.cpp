/*
 * Keeps a process-wide list of named section factories and builds one set of sections from it for
 * each ReportSections. NoticeScene passes scene changes on to them, and Report gathers what they
 * write beneath the run's common figures. Factories registered after construction don't reach an
 * existing set.
 */
#include "services/report/report_sections.h"

#include <cmath>

#include "engine/scene/scene_manager.h"
#include "services/scene/scene_services.h"

namespace {

// Built on first use, so other files may register during static initialisation in whatever order
// they run.
std::vector<std::pair<std::string, ReportSectionFactory>>& SectionRegistry() {
  static std::vector<std::pair<std::string, ReportSectionFactory>> registry;
  return registry;
}

}  // namespace

void RegisterReportSection(const std::string& name, ReportSectionFactory factory) {
  auto& registry = SectionRegistry();
  for (auto& entry : registry)
    if (entry.first == name) {
      // The replacement keeps the first registration's place in the report.
      entry.second = std::move(factory);
      return;
    }
  registry.emplace_back(name, std::move(factory));
}

ReportSections::ReportSections() {
  for (auto& [name, factory] : SectionRegistry())
    if (factory)
      if (auto section = factory()) _sections.emplace_back(name, std::move(section));
}

void ReportSections::NoticeScene() {
  SceneServices* now = SceneServices::TryCurrent();
  if (_director == now) return;
  _director = now ? now->handle<SceneServices>() : engine::Handle<SceneServices>();
  if (now)
    for (auto& section : _sections) section.second->OnSceneLoaded();
}

nlohmann::ordered_json ReportSections::Report(const std::string& scene, uint32_t seed, int frames,
                                              double seconds) const {
  nlohmann::ordered_json report;
  const std::string& running = engine::SceneManager::ActiveSceneName();
  report["scene"] = running.empty() ? scene : running;
  report["seed"] = seed;
  // Four decimals are kept: 12.34567 becomes 12.3457.
  report["seconds"] = std::round(seconds * 10000.0) / 10000.0;
  report["frames"] = frames;
  for (auto& [name, section] : _sections) {
    nlohmann::ordered_json part = nlohmann::ordered_json::object();
    if (section->Write(part)) report[name] = std::move(part);
  }
  return report;
}
