// Lookups by type: a component is found as its own class and as every class above it, never as
// an unrelated or a derived one, whatever questions were asked before (each type remembers its
// answers per class, so an answer learnt for one type must not leak to another).
#include "support/TestWorld.h"

#include "platform/GameObject.h"
#include "platform/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr {
namespace {

// Shape (abstract) ← Square, Shape ← Circle ← Dot; Label stands apart.
class Shape : public Behaviour {
 public:
  virtual const char* Kind() const = 0;
};
class Square final : public Shape {
  SR_COMPONENT(Square)
  const char* Kind() const override { return "Square"; }
};
class Circle : public Shape {
  SR_COMPONENT(Circle)
  const char* Kind() const override { return "Circle"; }
};
class Dot final : public Circle {
  SR_COMPONENT(Dot)
  const char* Kind() const override { return "Dot"; }
};
class Label final : public Component {
  SR_COMPONENT(Label)
};
class Unused final : public Behaviour {
  SR_COMPONENT(Unused)
};

// What each lookup answers on one object with its components in a known order, by a name
// ("-" for none): the first component that is a T.
template <class T>
std::string First(const GameObject& go) {
  const Component* c = go.GetComponent<T>();
  return c ? c->TypeName() : "-";
}

template <class T>
std::string All(const GameObject& go) {
  std::string out;
  for (const T* c : go.GetComponents<T>()) out += std::string(out.empty() ? "" : " ") + c->TypeName();
  return out.empty() ? "-" : out;
}

class ComponentLookupTest : public test::WorldTest {};

TEST_F(ComponentLookupTest, FindsEachComponentAsItsOwnClassAndEveryClassAboveIt) {
  GameObject* go = GameObject::Create("Board");
  go->AddComponent<Label>();
  go->AddComponent<Dot>();
  go->AddComponent<Square>();
  go->AddComponent<Circle>();

  // Asked twice, in an order where a "no" learnt for one type comes before a "yes" for another
  // type of the same question, and the other way round.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    EXPECT_EQ(First<Square>(*go), "Square");
    EXPECT_EQ(First<Dot>(*go), "Dot");
    EXPECT_EQ(First<Circle>(*go), "Dot");
    EXPECT_EQ(First<Shape>(*go), "Dot");
    EXPECT_EQ(First<Behaviour>(*go), "Dot");
    EXPECT_EQ(First<Component>(*go), "Label");
    EXPECT_EQ(First<Label>(*go), "Label");
    EXPECT_EQ(First<Unused>(*go), "-");
    EXPECT_EQ(First<Transform>(*go), "Transform");

    EXPECT_EQ(All<Shape>(*go), "Dot Square Circle");
    EXPECT_EQ(All<Circle>(*go), "Dot Circle");
    EXPECT_EQ(All<Dot>(*go), "Dot");
    EXPECT_EQ(All<Unused>(*go), "-");
    EXPECT_EQ(All<Component>(*go), "Label Dot Square Circle");
  }
  // The cast hands back the component itself, usable as the class asked for.
  Component* circle = go->components()[3].get();
  ASSERT_NE(circle->As<Shape>(), nullptr);
  EXPECT_STREQ(circle->As<Shape>()->Kind(), "Circle");
  EXPECT_EQ(circle->As<Dot>(), nullptr);
  EXPECT_EQ(go->components()[0]->As<Behaviour>(), nullptr);
}

TEST_F(ComponentLookupTest, SearchesUpAndDownTheTreeByClass) {
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<Square>();
  GameObject* middle = GameObject::Create("Middle", root->transform());
  middle->AddComponent<Label>();
  GameObject* leaf = GameObject::Create("Leaf", middle->transform());
  leaf->AddComponent<Dot>();
  GameObject* off = GameObject::Create("Off", middle->transform());
  off->AddComponent<Circle>();
  off->SetActive(false);

  EXPECT_EQ(leaf->GetComponentInParent<Square>(), root->GetComponent<Square>());
  EXPECT_EQ(leaf->GetComponentInParent<Shape>(), static_cast<Shape*>(leaf->GetComponent<Dot>()));
  EXPECT_EQ(middle->GetComponentInParent<Circle>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Label>(), middle->GetComponent<Label>());
  EXPECT_EQ(root->GetComponentInChildren<Circle>(), static_cast<Circle*>(leaf->GetComponent<Dot>()));

  std::vector<std::string> shapes;
  for (Shape* s : root->GetComponentsInChildren<Shape>()) shapes.push_back(s->Kind());
  EXPECT_EQ(shapes, (std::vector<std::string>{"Square", "Dot"}));
  shapes.clear();
  for (Shape* s : root->GetComponentsInChildren<Shape>(true)) shapes.push_back(s->Kind());
  EXPECT_EQ(shapes, (std::vector<std::string>{"Square", "Dot", "Circle"}));
  EXPECT_EQ(FindObjectsOfType<Circle>(true).size(), 2u);
}

}  // namespace
}  // namespace sr
