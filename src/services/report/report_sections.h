#pragma once
// The sections of a run's report: each part of the game registers its own, and scripted play, autoplay and
// the page's checks read them. Declared below the scenes so that they register without knowing who reads.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/handle.h"

class SceneServices;

// One part of the report, made fresh for every run. A later subsystem adds its own with
// RegisterReportSection; sections appear in the order they were registered.
class ReportSection {
 public:
  virtual ~ReportSection() = default;
  // After every scene load, once its director exists: the place to listen on the scene's bus.
  virtual void OnSceneLoaded() {}
  // Fills the section; false leaves it out (e.g. the scene has nothing it describes).
  virtual bool Write(nlohmann::ordered_json& section) const = 0;
};
using ReportSectionFactory = std::function<std::unique_ptr<ReportSection>()>;

// A second registration under a name replaces the first (registration is idempotent).
void RegisterReportSection(const std::string& name, ReportSectionFactory factory);

// The registered sections, made fresh and told of each scene as its director appears: a scripted run's
// report, or the report a live page hands to its checks.
class ReportSections {
 public:
  ReportSections();
  // Tells the sections when the scene's director has changed since the last call; call after every frame.
  void NoticeScene();
  // The report: the scene running now (or `scene` when none is), the seed, the time played, and each
  // section that has something to say.
  nlohmann::ordered_json Report(const std::string& scene, uint32_t seed, int frames, double seconds) const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<ReportSection>>> _sections;
  // A handle, not an address: the next scene's director may be made where the last one was.
  engine::Handle<SceneServices> _director;
};

