/*
 * Shows the overlay text and hands its dots to a periodic job, which lives until Close or the next
 * Show cancels it. The job works on captured copies, not on the screen object.
 */
#include "play/popups/loading_screen.h"

#include <memory>

#include "foundation/jobs/delegation_worker.h"

void LoadingScreen::Show(const std::string& loadingText) {
  // An empty argument keeps the text of the last Show, or the default at first.
  if (!loadingText.empty()) _loadingText = loadingText;
  if (engine::GameObject* root = RootObject.get()) root->SetActive(true);
  engine::Text* label = LoadingText.get();
  if (label) label->SetText(_loadingText);
  // A second Show must not leave the first animation writing over the label.
  if (_textAnimationCanceller) _textAnimationCanceller();
  engine::Handle<engine::Text> target = LoadingText;
  // Shared, because the lambda cannot change a plain captured int. From 0 the ticks give 1, 2, 3,
  // 0 dots.
  auto step = std::make_shared<int>(0);
  const std::string text = _loadingText;
  _textAnimationCanceller = DelegationWorker::CreateJobOnPeriod(0.5f, DelegationWorker::Endless, [target, step, text] {
    engine::Text* l = target.get();
    if (!l) return;
    *step = (*step + 1) % 4;
    l->SetText(text + std::string(static_cast<size_t>(*step), '.'));
  });
}

void LoadingScreen::Close() {
  if (_textAnimationCanceller) {
    _textAnimationCanceller();
    _textAnimationCanceller = nullptr;
  }
  if (engine::GameObject* root = RootObject.get()) root->SetActive(false);
}

bool LoadingScreen::IsShowing() const {
  const engine::GameObject* root = RootObject.get();
  return root && root->activeInHierarchy();
}
