/*
 * Builds small scenes in a headless engine and checks how objects are placed, ordered, found and
 * made from templates, and how a camera maps points. Each test starts its Harness before it
 * creates an object. The last test records from inside Awake where an object stands in the
 * hierarchy, then compares order and paths. Templates are registered through static calls, so the
 * tests that add them also clear them.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"

using namespace engine;

TEST(Transform, RotationAboutDepthAndMirrorAboutY) {
  Harness h;
  GameObject* parent = GameObject::Create("p");
  parent->transform().SetEulerAngles({0, 0, 90});
  GameObject* child = GameObject::Create("c", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  Vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);

  // The new angles replace the old ones. Were they added to the quarter turn, the child would stay
  // on the y axis and x would read 0 instead of -1.
  parent->transform().SetEulerAngles({0, 180, 0});
  EXPECT_NEAR(child->transform().position().x, -1, 1e-5) << "a half turn about y mirrors";
  EXPECT_NEAR(parent->transform().right().x, -1, 1e-5);
  // A half turn about y equals half turns about x and z together, so this pins which form is read
  // back.
  Vec3 e = parent->transform().eulerAngles();
  EXPECT_NEAR(e.y, 180, 1e-3);
}

TEST(Transform, SiblingOrderAndFind) {
  Harness h;
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", &root->transform());
  GameObject* b = GameObject::Create("b", &root->transform());
  GameObject::Create("deep", &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 0);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  // A path given to a transform starts at its children, so root's name is left out here, while the
  // full path further down starts with it.
  EXPECT_EQ(root->transform().Find("b/deep")->gameObject().name(), "deep");
  EXPECT_EQ(h.Find("deep")->name(), "deep") << "a bare name is searched anywhere";
  b->SetActive(false);
  EXPECT_EQ(h.Find("root/b/deep"), nullptr) << "Find sees active objects only";
  // b lies under root, so this would close a loop of parents. It is refused even while b is
  // inactive.
  EXPECT_THROW(root->transform().SetParent(&b->transform()), std::logic_error);
}

TEST(Prefabs, ExactPathsAndFamilies) {
  Harness h;
  Prefabs::Register("Prefabs/Item/Coin", [](const std::string&) { return GameObject::Create("Coin"); });
  // A family answers for paths under its prefix, and its builder gets the whole path:
  // Prefabs/Floor/Castle/Block2 gives Block2, the text after the last slash.
  Prefabs::RegisterFamily("Prefabs/Floor/", [](const std::string& path) {
    return GameObject::Create(path.substr(path.rfind('/') + 1));
  });
  GameObject* parent = GameObject::Create("holder");
  GameObject* coin = Prefabs::Instantiate("Prefabs/Item/Coin", &parent->transform());
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->transform().parent(), &parent->transform());
  EXPECT_EQ(Prefabs::Instantiate("Prefabs/Floor/Castle/Block2")->name(), "Block2");
  EXPECT_EQ(Prefabs::Instantiate("Prefabs/Nothing"), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Prefabs] template not found : Prefabs/Nothing"));
  Prefabs::Clear();
}

TEST(Camera, WorldAndScreenConversions) {
  HarnessOptions options;
  options.screenWidth = 1080;
  options.screenHeight = 1920;
  Harness h(options);
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->orthographicSize = 6.4f;
  // Half the height times the aspect: 6.4 * 1080 / 1920 = 3.6. The point (3.6, 6.4) is therefore
  // the view's top right corner, and screen coordinates start at the bottom left.
  EXPECT_NEAR(cam->halfWidth(), 3.6f, 1e-5);
  Vec3 s = cam->WorldToScreenPoint({3.6f, 6.4f, 0});
  EXPECT_NEAR(s.x, 1080, 1e-3);
  EXPECT_NEAR(s.y, 1920, 1e-3);
  Vec3 w = cam->ScreenToWorldPoint({540, 960, 0});
  EXPECT_NEAR(w.x, 0, 1e-5);
  EXPECT_NEAR(w.y, 0, 1e-5);
  cam->transform().SetPosition({0, 10, -10});
  EXPECT_NEAR(cam->ViewportToWorldPoint({0.5f, 1, 0}).y, 16.4f, 1e-4);
}

namespace {

struct Placement {
  std::string path;  // the object's place in the hierarchy when its Awake ran
  Scene* scene;
};
// Filled in the order the Awake hooks run and shared by all probes, so it is cleared before each
// template is built.
std::vector<Placement> g_awakeSaw;

struct PlacementProbe : Behaviour {
  void Awake() override {
    std::string path = gameObject().name();
    // Walks up to the root, putting each parent's name in front: Part, Sleeping/Part,
    // holder/Sleeping/Part.
    for (Transform* t = transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    g_awakeSaw.push_back({path, gameObject().scene()});
  }
};

}  // namespace

TEST(Prefabs, ATemplateUnderAParentIsInPlaceBeforeItsCreationHooksRun) {
  Harness h;
  // The game's way: the root is built inactive and switched on at the end.
  Prefabs::Register("Prefabs/Test/Sleeping", [](const std::string&) {
    GameObject* root = GameObject::Create("Sleeping", nullptr, false);
    GameObject::Create("Part", &root->transform())->AddComponent<PlacementProbe>();
    root->AddComponent<PlacementProbe>();
    // Wakes root before Part, although Part got its probe first. The parent must already be set
    // here, while the builder is still running, for holder to appear in the paths.
    root->SetActive(true);
    return root;
  });
  Prefabs::Register("Prefabs/Test/Awake", [](const std::string&) {
    GameObject* root = GameObject::Create("Awake");
    root->AddComponent<PlacementProbe>();
    return root;
  });
  // Builds another template on its own first, then its root, and takes the other in.
  Prefabs::Register("Prefabs/Test/Nesting", [](const std::string&) {
    // Made with no parent, so its Awake runs here and sees just its own name. Moving it under root
    // later does not wake it again.
    GameObject* inner = Prefabs::Instantiate("Prefabs/Test/Awake");
    GameObject* root = GameObject::Create("Nesting");
    root->AddComponent<PlacementProbe>();
    inner->transform().SetParent(&root->transform(), false);
    return root;
  });
  GameObject* holder = GameObject::Create("holder");
  Scene* scene = &h.engine().activeScene();

  struct Case {
    const char* templatePath;
    std::vector<std::string> awakeSaw;
  };
  const Case cases[] = {
      {"Prefabs/Test/Sleeping", {"holder/Sleeping", "holder/Sleeping/Part"}},
      {"Prefabs/Test/Awake", {"holder/Awake"}},
      {"Prefabs/Test/Nesting", {"Awake", "holder/Nesting"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templatePath);
    g_awakeSaw.clear();
    GameObject* made = Prefabs::Instantiate(c.templatePath, &holder->transform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().parent(), &holder->transform());
    ASSERT_EQ(g_awakeSaw.size(), c.awakeSaw.size());
    for (size_t i = 0; i < c.awakeSaw.size(); ++i) {
      EXPECT_EQ(g_awakeSaw[i].path, c.awakeSaw[i]);
      EXPECT_EQ(g_awakeSaw[i].scene, scene);
    }
  }

  // Under an inactive parent the hooks wait for it, and then see it.
  GameObject* hidden = GameObject::Create("hidden", nullptr, false);
  g_awakeSaw.clear();
  Prefabs::Instantiate("Prefabs/Test/Awake", &hidden->transform());
  EXPECT_TRUE(g_awakeSaw.empty());
  hidden->SetActive(true);
  ASSERT_EQ(g_awakeSaw.size(), 1u);
  EXPECT_EQ(g_awakeSaw[0].path, "hidden/Awake");
  Prefabs::Clear();
}
