// State kept per world: each world has its own, a new world starts from nothing, and the state
// outlives the world's objects, whose last callbacks may still use it. The engine's lists of
// cameras, lights and renderers are such state.
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sr {
namespace {

struct Counter {
  int value = 0;
};

struct Journal {
  std::vector<std::string> lines;
};

// Records its OnDisable and OnDestroy in its world's Journal; `seen` keeps what the world's
// Journal held at the component's OnDestroy (the world's last callbacks).
class Farewell : public Behaviour {
  SR_COMPONENT(Farewell)
  void OnDisable() override { World::Current()->Local<Journal>().lines.push_back(name() + ".OnDisable"); }
  void OnDestroy() override {
    Journal& journal = World::Current()->Local<Journal>();
    journal.lines.push_back(name() + ".OnDestroy");
    *seen = journal.lines;
  }
  std::shared_ptr<std::vector<std::string>> seen = std::make_shared<std::vector<std::string>>();
};

TEST(WorldLocalTest, EachWorldHasItsOwnStateAndANewWorldStartsAfresh) {
  {
    World first;
    World::Current()->Local<Counter>().value = 5;
    {
      World second;  // current while it lives
      EXPECT_EQ(World::Current()->Local<Counter>().value, 0);
      World::Current()->Local<Counter>().value = 7;
    }
    EXPECT_EQ(World::Current(), &first);
    EXPECT_EQ(first.Local<Counter>().value, 5) << "the inner world's state is its own";
  }
  World later;
  EXPECT_EQ(later.Local<Counter>().value, 0) << "nothing carries over to the next world";
}

TEST(WorldLocalTest, StateOutlivesTheObjectsOfItsWorld) {
  std::shared_ptr<std::vector<std::string>> seen;
  {
    World world;
    GameObject* go = GameObject::Create("Last");
    seen = go->AddComponent<Farewell>()->seen;
  }
  EXPECT_EQ(*seen, (std::vector<std::string>{"Last.OnDisable", "Last.OnDestroy"}));
}

// Cameras, lights and renderers enabled in one world are not seen from another, so a second
// world (a tool's, a test's next one) neither draws nor picks the first one's.
TEST(WorldLocalTest, CamerasLightsAndRenderersAreListedPerWorld) {
  World outer;
  GameObject* eye = GameObject::Create("Eye");
  eye->SetTag("MainCamera");
  Camera* camera = eye->AddComponent<Camera>();
  Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
  MeshRenderer* box = GameObject::Create("Box")->AddComponent<MeshRenderer>();
  {
    World inner;
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allEnabled().empty());
    EXPECT_EQ(Light::main(), nullptr);
    EXPECT_TRUE(Renderer::Live().empty());
    // The outer world's lists, asked for by name, are intact.
    EXPECT_EQ(Camera::allEnabled(outer), std::vector<Camera*>{camera});
    EXPECT_EQ(Light::main(outer), sun);
    EXPECT_EQ(Renderer::Live(outer), std::vector<Renderer*>{box});
  }
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_EQ(Light::main(), sun);
  box->gameObject()->SetActive(false);
  EXPECT_TRUE(Renderer::Live().empty());
}

}  // namespace
}  // namespace sr
