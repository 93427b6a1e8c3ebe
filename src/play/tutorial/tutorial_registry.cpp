// The lesson's registrations: the finger's template and the lesson's part of the scripted-play report
// (whether it has been played and the step it is at).
#include "play/tutorial/tutorial_registry.h"

#include "services/report/report_sections.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/tutorial/guide_finger_template.h"

namespace {

class TutorialReportSection : public ReportSection {
 public:
  bool Write(nlohmann::ordered_json& section) const override {
    GameSceneDirector* director = GameSceneDirector::Current();
    if (!director) return false;
    section["played"] = director->User().PlayedTutorial();
    section["step"] = director->TutorialFSM().GetCurrentStateName();
    return true;
  }
};

}  // namespace

void RegisterTutorial() {
  RegisterGuideFingerTemplate();
  RegisterReportSection("tutorial", [] { return std::make_unique<TutorialReportSection>(); });
}
