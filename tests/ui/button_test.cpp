/*
 * Plays presses, drags and releases at screen points and checks clicks, the pressed state and the
 * current selection. A test builds the harness, then a small menu from MakeMenu, adds a listener
 * that counts into that menu, and acts through the harness. The probe in the scene records the
 * selection from within Update, which shows that the interface handles a press before game code
 * runs in the same frame. Later tests change what lies on top of the button, or remove or disable
 * it, at awkward moments.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_testing.h"
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

// What the game's input code, running in Update, sees as the selection during the frame.
struct SelectionProbe : Behaviour {
  GameObject* seen = nullptr;
  int frames = 0;
  void Update() override {
    seen = Input::currentSelection();
    ++frames;
  }
};

// Holds plain pointers to objects that live in the harness's scene. Listeners count into a test's
// own Menu by reference, so that copy must outlive the presses.
struct Menu {
  GameObject* canvas;
  GameObject* ok;
  GameObject* backdrop;
  int clicks = 0;
  SelectionProbe* probe;
};

// A canvas with a full-screen backdrop image and an "Ok" button at (0, -300) with a label.
Menu MakeMenu() {
  Menu m;
  m.canvas = MakeCanvas();
  m.backdrop = MakeNode<Image>("Backdrop", m.canvas, {0.5f, 0.5f}, {0, 0}, {720, 1280});
  m.ok = MakeNode<Image, Button>("Panel", m.canvas, {0.5f, 0.5f}, {0, -300}, {300, 100});
  // Lookups by path use Canvas/OkButton, so they find the object by its current name, not the one
  // it was created with.
  m.ok->SetName("OkButton");
  MakeNode<Text>("Label", m.ok, {0.5f, 0.5f}, {0, 0}, {280, 80});
  GameObject* p = GameObject::Create("Probe");
  m.probe = p->AddComponent<SelectionProbe>();
  return m;
}

// Screen points with y upwards. The button is centred at (360, 640 - 300) and is 300 x 100, so it
// covers x 210 to 510 and y 290 to 390. The edge point at 505 is just inside, and the off point
// meets only the backdrop.
constexpr Vec2 kOnButton{360, 340}, kOffButton{360, 900}, kButtonEdge{505, 340};

}  // namespace

TEST(Buttons, PressSelectsReleaseOverTheSameButtonClicks) {
  Harness h;
  Menu m = MakeMenu();
  auto* b = m.ok->GetComponent<Button>();
  b->AddListener([&] { ++m.clicks; });
  h.Press(kOnButton);
  EXPECT_EQ(m.probe->seen, m.ok) << "selected before the game's Update runs";
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(m.clicks, 0) << "a press alone never clicks";
  h.Release();
  EXPECT_EQ(m.clicks, 1);
  EXPECT_FALSE(b->isPressed());
  EXPECT_EQ(Input::currentSelection(), m.ok) << "the selection stays until a press elsewhere";
  // This lands on the backdrop, which has no Button, so hitting an image is not enough to keep or
  // take the selection.
  h.Press(kOffButton);
  EXPECT_EQ(m.probe->seen, nullptr) << "a press elsewhere clears it in the same frame";
  h.Release();
  EXPECT_EQ(m.clicks, 1);
}

TEST(Buttons, ReleasingElsewhereDoesNotClickAndSlidingBackDoes) {
  Harness h;
  Menu m = MakeMenu();
  auto* b = m.ok->GetComponent<Button>();
  b->AddListener([&] { ++m.clicks; });
  h.Press(kOnButton);
  h.DragTo(kOffButton);
  EXPECT_FALSE(b->isPressed()) << "drawn released while the finger is off it";
  h.Release();
  EXPECT_EQ(m.clicks, 0);

  h.Press(kOnButton);
  h.DragTo(kOffButton);
  // The press is remembered while the finger is away. Coming back anywhere on the button counts,
  // not just at the point where it began.
  h.DragTo(kButtonEdge);
  EXPECT_TRUE(b->isPressed());
  h.Release();
  EXPECT_EQ(m.clicks, 1);

  // Pressing elsewhere and releasing on the button is no click either.
  h.Press(kOffButton);
  h.DragTo(kOnButton);
  h.Release();
  EXPECT_EQ(m.clicks, 1);
}

TEST(Buttons, DisabledButtonsAndGroupsNeitherClickNorKeepTheSelection) {
  struct Case {
    const char* what;
    bool buttonInteractable, groupInteractable, enabled;
  } cases[] = {
      {"button not interactable", false, true, true},
      {"group not interactable", true, false, true},
      {"button component disabled", true, true, false},
  };
  // Each row turns off one of the three conditions, in a fresh harness so no selection or click
  // carries over.
  for (auto& c : cases) {
    Harness h;
    Menu m = MakeMenu();
    auto* b = m.ok->GetComponent<Button>();
    b->AddListener([&] { ++m.clicks; });
    // Starts with something selected, so the null seen later proves that the press cleared it.
    Input::SetCurrentSelection(m.backdrop);
    b->interactable = c.buttonInteractable;
    b->SetEnabled(c.enabled);
    // The group sits on the canvas, so it reaches the button through its parent.
    m.canvas->AddComponent<CanvasGroup>()->interactable = c.groupInteractable;
    h.Press(kOnButton);
    EXPECT_EQ(m.probe->seen, nullptr) << c.what;
    h.Release();
    EXPECT_EQ(m.clicks, 0) << c.what;
    // A click made from code obeys the same conditions as a touch. No row has all three true, so 0
    // is expected each time.
    b->Click();
    EXPECT_EQ(m.clicks, c.groupInteractable && c.enabled && c.buttonInteractable ? 1 : 0) << c.what;
  }
}

TEST(Buttons, ThingsDrawnOnTopCatchThePressAndLabelsDoNot) {
  Harness h;
  Menu m = MakeMenu();
  m.ok->GetComponent<Button>()->AddListener([&] { ++m.clicks; });
  // The label over the button lets the press through; a popup over everything does not.
  h.Tap(kOnButton);
  EXPECT_EQ(m.clicks, 1);
  // Centred on the button and larger than it, and added later under the same canvas, so it is
  // drawn above and becomes the raycast's hit.
  GameObject* popup = MakeNode<Image>("Popup", m.canvas, {0.5f, 0.5f}, {0, -300}, {400, 400});
  h.Tap(kOnButton);
  EXPECT_EQ(m.clicks, 1);
  EXPECT_EQ(h.engine().GetSubsystem<UiSystem>().Raycast(kOnButton), popup);
  popup->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  h.Tap(kOnButton);
  EXPECT_EQ(m.clicks, 2);
  // Takes the popup out, so that from here only the canvases' sorting orders decide.
  popup->SetActive(false);
  // A later canvas with a higher sorting order lies over the first.
  GameObject* top = MakeCanvas("Top");
  top->GetComponent<Canvas>()->sortingOrder = 10;
  MakeNode<Image>("Cover", top, {0.5f, 0.5f}, {0, 0}, {720, 1280});
  h.Tap(kOnButton);
  EXPECT_EQ(m.clicks, 2);
  // Lowering the same canvas puts its cover beneath the first one, so a changed order takes effect
  // on the next tap.
  top->GetComponent<Canvas>()->sortingOrder = -10;
  h.Tap(kOnButton);
  EXPECT_EQ(m.clicks, 3);
}

TEST(Buttons, TouchesOnAPhoneWorkAndACancelledTouchDoesNotClick) {
  HarnessOptions o;
  o.platform = Platform::Phone;
  Harness h(o);
  Menu m = MakeMenu();
  m.ok->GetComponent<Button>()->AddListener([&] { ++m.clicks; });
  h.Tap(kOnButton);
  EXPECT_EQ(m.clicks, 1);
  h.Press(kOnButton);
  // Ends the touch while it is still over the button; only a real release there may click.
  h.Cancel();
  EXPECT_EQ(m.clicks, 1);
}

TEST(Buttons, ClickButtonByPathAndListenersThatCloseTheirPanel) {
  Harness h;
  Menu m = MakeMenu();
  auto* b = m.ok->GetComponent<Button>();
  b->AddListener([&] {
    ++m.clicks;
    // The button is destroyed in the middle of its own click, so the call must not depend on the
    // object or its listener list going away.
    GameObject::Destroy(m.ok);
  });
  b->AddListener([&] { ++m.clicks; });
  EXPECT_TRUE(ClickButton(h, "Canvas/OkButton"));
  EXPECT_EQ(m.clicks, 2) << "every listener runs though the first closed the button";
  EXPECT_EQ(h.Find("Canvas/OkButton"), nullptr);
  EXPECT_FALSE(ClickButton(h, "Canvas/OkButton"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[UiTesting] no interface object to click : Canvas/OkButton"));
}

TEST(Buttons, AButtonDeactivatedWhileHeldIsForgotten) {
  Harness h;
  Menu m = MakeMenu();
  m.ok->GetComponent<Button>()->AddListener([&] { ++m.clicks; });
  h.Press(kOnButton);
  m.ok->SetActive(false);
  // Lets the interface run while the button is inactive. Without it the button would be off and on
  // again with nothing in between to notice.
  h.Hold();
  // Active again before the release, so the missing click comes from the forgotten press and not
  // from the button being off.
  m.ok->SetActive(true);
  h.Release();
  EXPECT_EQ(m.clicks, 0);
  EXPECT_EQ(h.engine().GetSubsystem<UiSystem>().pressedButton(), nullptr);
}
