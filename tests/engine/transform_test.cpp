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

  parent->transform().SetEulerAngles({0, 180, 0});
  EXPECT_NEAR(child->transform().position().x, -1, 1e-5) << "a half turn about y mirrors";
  EXPECT_NEAR(parent->transform().right().x, -1, 1e-5);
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
  EXPECT_EQ(root->transform().Find("b/deep")->gameObject().name(), "deep");
  EXPECT_EQ(h.Find("deep")->name(), "deep") << "a bare name is searched anywhere";
  b->SetActive(false);
  EXPECT_EQ(h.Find("root/b/deep"), nullptr) << "Find sees active objects only";
  EXPECT_THROW(root->transform().SetParent(&b->transform()), std::logic_error);
}

TEST(Prefabs, ExactPathsAndFamilies) {
  Harness h;
  Prefabs::Register("Prefabs/Item/Coin", [](const std::string&) { return GameObject::Create("Coin"); });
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
