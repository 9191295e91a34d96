// Physics as the game uses it: projectiles and kinematic bodies meeting triggers, collisions,
// enabling and activation ending and restarting contacts, the layer matrix, bodies on slopes,
// ray casts, and what authored JSON and the settings file give.
#include "support/TestWorld.h"

#include "platform/GameObject.h"
#include "platform/JsonLoader.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "run/Layers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sr {
namespace {

// One journal is shared by every ContactLog, so the entries also record the order in which
// different objects were told. It is a function-local static and outlives a single test, which is
// why the fixture clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes "<self> +<other>" / "<self> -<other>" for trigger contacts and "C+" / "C-" for collisions.
class ContactLog : public Behaviour {
  SR_COMPONENT(ContactLog)
  void OnTriggerEnter(Collider& other) override {
    // The entry is written before the hook runs, so whatever the hook sets off, such as an exit
    // caused by deactivating the other object, lands after it in the journal.
    Note(" +", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override { Note(" -", other); }
  void OnCollisionEnter(Collision& c) override {
    Note(" C+", *c.collider());
    // Kept as a copy so that a test can look at the contact points once the step is over; a later
    // enter overwrites it.
    lastCollision = c;
  }
  void OnCollisionExit(Collision& c) override { Note(" C-", *c.collider()); }
  // The entry carries the names of the objects, not of the components, so two ContactLogs on one
  // object write two identical lines. ComponentsChangedBetweenContacts counts listeners that way.
  void Note(const char* what, Collider& other) { Journal().push_back(name() + what + other.name()); }
  // Optional hook with which a test changes the world from inside a contact callback. It is empty
  // by default and is tested before each call.
  std::function<void(Collider&)> onEnter;
  Collision lastCollision;
};

// Stands in for game code that fails in a callback; the text of the exception is expected to turn
// up in the log.
class Thrower : public Behaviour {
  SR_COMPONENT(Thrower)
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("bad contact"); }
};

// Moves its object in the physics step's FixedUpdate, as game code moves bullets and runners.
class Mover : public Behaviour {
  SR_COMPONENT(Mover)
  Vec3 velocity{0};
  // With the fixture's step of 0.02 s a velocity of 5 moves the object 0.1 units per step, so
  // Step(60) carries it 6 units. The distances in the tests below are worked out this way.
  void FixedUpdate() override { transform()->Translate(velocity * Time::deltaTime()); }
};

using Journaled = std::vector<std::string>;

// Names parameterised cases after the `name` of their parameter.
struct CaseNamer {
  // A template, so that one namer serves every case struct with a `name`. GoogleTest builds the
  // test name from the result, so case names must be unique within a suite and hold only letters
  // and digits.
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& param) const {
    return param.param.name;
  }
};
constexpr CaseNamer CaseName;

// Prints a case as its name in failure messages.
template <class Case>
  requires requires(const Case& c) { c.name; }
// GoogleTest finds this by argument-dependent lookup, because the case structs live in the same
// namespace. The constraint keeps it away from types without a `name` member.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class PhysicsTest : public test::WorldTest {
 protected:
  // One fixed step of 0.02 s per frame, so that Step(n) is n physics steps.
  PhysicsTest() {
    MakeWorld({}, 0.02f);
    // Entries left by an earlier test in the same process would otherwise show up in this test's
    // first Take().
    Journal().clear();
  }

  // Makes a box that logs its contacts. It has no Rigidbody, so it counts as static until Body()
  // is called on it. The position is in world space even under a parent: the box at z = 2 below a
  // crate at z = 2 stays at 2.
  static GameObject* Box(const std::string& name, Vec3 position, Vec3 size, int32_t layer, bool trigger,
                         Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    go->AddComponent<ContactLog>();
    return go;
  }
  // Gravity is off unless asked for, so a dynamic body in these tests moves only through its own
  // velocity or by being pushed.
  static Rigidbody* Body(GameObject* go, bool kinematic, bool gravity = false) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    rb->SetUseGravity(gravity);
    return rb;
  }
  // The combination of trigger collider, kinematic body and Bullet layer is what makes this a
  // projectile; change one of them and the tests no longer exercise the grid. A zero velocity
  // gives a shot that hangs in place. Its half depth along z is 0.2.
  static GameObject* Shot(const std::string& name, Vec3 position, Vec3 velocity) {
    GameObject* go = Box(name, position, {0.2f, 0.2f, 0.4f}, Layers::Bullet, true);
    Body(go, true);
    go->AddComponent<Mover>()->velocity = velocity;
    return go;
  }
  // Empties the journal as it reads it, so each expectation covers just what happened since the
  // previous Take(). A second call with no step or change in between gives an empty list.
  static Journaled Take() {
    Journaled out = Journal();
    Journal().clear();
    return out;
  }
  PhysicsWorld& physics() { return PhysicsWorld::Of(world()); }
};

// ---- Projectiles -------------------------------------------------------------------------------

struct ShotCase {
  const char* name;
  float speed;  // units per second; 300 covers 6 units a step, far more than the target's depth
};

class ProjectileThroughTarget : public PhysicsTest, public ::testing::WithParamInterface<ShotCase> {};

// The target spans z = 4.75 to 5.25. At 300 units per second the shot jumps from 0 to 6 in one
// step and is not inside the target at either end, so the contact can only be found by sweeping
// the path between the two positions.
TEST_P(ProjectileThroughTarget, EntersOncePerFlightAndAgainForTheNextShot) {
  GameObject* target = Box("Target", {0, 0, 5}, {1, 1, 0.5f}, Layers::Obtacles, true);
  float speed = GetParam().speed;
  Shot("Shot", {0, 0, 0}, {0, 0, speed});
  Step();
  EXPECT_EQ(physics().projectileCount(), 1u) << "a kinematic trigger on the Bullet layer goes through the grid";

  // Enough steps for about 30 units of flight: 150 at speed 10, where a step covers 0.2, and about
  // 5 at speed 300, where it covers 6. The 5 added make up for the cast rounding down.
  Step(static_cast<int>(30.0f / speed / 0.02f) + 5);  // well past the target
  // Exact equality also rules out a repeated enter while the slow shot spends several steps inside
  // the target. The object created first is expected to hear first: here the target, in
  // TargetCrossesProjectile the shot.
  EXPECT_EQ(Take(), (Journaled{"Target +Shot", "Shot +Target", "Target -Shot", "Shot -Target"}));

  // The first shot is still flying, far behind the target, so this also shows that an earlier
  // flight does not suppress the contacts of the next one. The different name keeps their entries
  // apart.
  Shot("Shot2", {0, 0, 0}, {0, 0, speed});
  Step(static_cast<int>(30.0f / speed / 0.02f) + 5);
  EXPECT_EQ(Take(), (Journaled{"Target +Shot2", "Shot2 +Target", "Target -Shot2", "Shot2 -Target"}));
  EXPECT_TRUE(target->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Speeds, ProjectileThroughTarget,
                         ::testing::Values(ShotCase{"Slow", 10.0f}, ShotCase{"FasterThanTheTargetIsDeep", 300.0f}),
                         CaseName);

TEST_F(PhysicsTest, ProjectileReturnedByItsFirstTargetTouchesNoOther) {
  // Two targets overlap where the shot appears; the first one hit returns it to its pool, as
  // every shootable does, so the second must neither be hit nor hear of it.
  GameObject* first = Box("First", {0, 0, 0}, {2, 2, 2}, Layers::Obtacles, true);
  // First covers z = -1 to 1 and Second -0.5 to 1.5, so a shot at the origin lies inside both from
  // its first step.
  Box("Second", {0, 0, 0.5f}, {2, 2, 2}, Layers::Obtacles, true);
  GameObject* shot = Shot("Shot", {0, 0, 0}, {0, 0, 0});
  // Runs inside the delivery of the enter, after First has been told and before the shot has. The
  // capture by reference holds because the callback fires within the Step below, while `shot` is
  // in scope.
  first->GetComponent<ContactLog>()->onEnter = [&](Collider&) { shot->SetActive(false); };
  Step(3);
  // The shot is inactive by the time its own turn comes, so there is no "Shot +First". First still
  // gets an exit to match its enter, and the remaining steps bring nothing from Second.
  EXPECT_EQ(Take(), (Journaled{"First +Shot", "First -Shot"}));
}

TEST_F(PhysicsTest, ExceptionInOneContactCallbackLeavesTheOthersRunning) {
  GameObject* target = GameObject::Create("Target");
  target->SetLayer(Layers::Obtacles);
  target->AddComponent<BoxCollider>()->SetIsTrigger(true);
  // Added ahead of the ContactLog on purpose: the throw comes first, so the "Target +Shot" entry
  // proves that later components on the same object are still called.
  target->AddComponent<Thrower>();
  target->AddComponent<ContactLog>();
  Shot("Shot", {0, 0, 0}, {0, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Journaled{"Target +Shot", "Shot +Target"}));
  // The message has to name the component, the callback, the object and the exception's text, so
  // that a failing script can be found from the log alone.
  EXPECT_TRUE(logs.Contains("exception in Thrower.OnTriggerEnter on 'Target': bad contact"));
}

struct MovingTargetCase {
  const char* name;
  enum { MovedByGameCode, KinematicBody, DynamicBody } how;
};

class TargetCrossesProjectile : public PhysicsTest, public ::testing::WithParamInterface<MovingTargetCase> {};

TEST_P(TargetCrossesProjectile, MovingBulletCollidersStillMeetProjectiles) {
  // A shot hangs still while a target sweeps through it: the grid must follow targets that move,
  // whether game code, a kinematic body or the physics itself moves them.
  Shot("Shot", {0, 0, 0}, {0, 0, 0});
  // The enum in MovingTargetCase has no name, so the type can't be spelled out here.
  const auto how = GetParam().how;
  // The dynamic target gets a solid collider, the other two a trigger. The same entries are
  // expected from all three, since the shot itself is a trigger and that is enough to make the
  // contact a trigger contact.
  GameObject* target = Box("Target", {0, 0, 3}, {1, 1, 1}, Layers::Obtacles, how != MovingTargetCase::DynamicBody);
  if (how == MovingTargetCase::DynamicBody) {
    // The physics integrates this velocity itself, so no Mover is added. Gravity stays off, or the
    // target would fall out of the shot's path.
    Body(target, false)->SetVelocity({0, 0, -5});
  } else {
    if (how == MovingTargetCase::KinematicBody) Body(target, true);
    target->AddComponent<Mover>()->velocity = {0, 0, -5};
  }
  // 60 steps of 0.1 units take the target from z = 3 to about -3. It touches the shot between
  // roughly z = 0.7 and -0.7, the sum of their half depths, so both the enter and the exit fall
  // within the run.
  Step(60);
  // Shows that the target really crossed, so that a failure of the next check points at contact
  // detection and not at a target that stayed put.
  EXPECT_LT(target->transform()->position().z, -2.0f);
  EXPECT_EQ(Take(), (Journaled{"Shot +Target", "Target +Shot", "Shot -Target", "Target -Shot"}));
}

INSTANTIATE_TEST_SUITE_P(Movers, TargetCrossesProjectile,
                         ::testing::Values(MovingTargetCase{"MovedByGameCode", MovingTargetCase::MovedByGameCode},
                                           MovingTargetCase{"KinematicBody", MovingTargetCase::KinematicBody},
                                           MovingTargetCase{"DynamicBody", MovingTargetCase::DynamicBody}),
                         CaseName);

struct MeshShotCase {
  const char* name;
  Vec3 start;
  bool hits;
};

class ProjectileThroughMesh : public PhysicsTest, public ::testing::WithParamInterface<MeshShotCase> {};

// The slanted edge is the line x + y = 0. The aim at (-0.5, -0.5) sums to -1 and lies inside;
// (0.9, 0.9) sums to 1.8, and the shot's half width of 0.1 is far too small to bridge the gap.
TEST_P(ProjectileThroughMesh, MeetsTheTrianglesNotJustTheirBounds) {
  // An upright triangle at z = 5 with corners (-1, -1), (1, -1), (-1, 1): its bounds cover
  // (0.9, 0.9), the triangle does not.
  GameObject* barrier = GameObject::Create("Barrier");
  barrier->SetLayer(Layers::Obtacles);
  barrier->transform()->SetPosition({0, 0, 5});
  // The vertices are relative to the barrier's transform, which puts the triangle at z = 5.
  barrier->AddComponent<MeshCollider>()->SetMesh({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}}, {0, 1, 2});
  barrier->AddComponent<ContactLog>();
  // At 0.4 units a step, the 30 steps cover 12 units and leave the shot well beyond the triangle.
  Shot("Shot", GetParam().start, {0, 0, 20});
  Step(30);
  // Four entries are an enter and an exit on each side; a shot that misses must leave none at all.
  EXPECT_EQ(Take().size(), GetParam().hits ? 4u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Aims, ProjectileThroughMesh,
                         ::testing::Values(MeshShotCase{"ThroughTheTriangle", {-0.5f, -0.5f, 0}, true},
                                           MeshShotCase{"InsideItsBoundsOnly", {0.9f, 0.9f, 0}, false},
                                           MeshShotCase{"Beside", {3, 0, 0}, false}),
                         CaseName);

// ---- Kinematic bodies through triggers (Bullet) ------------------------------------------------

struct CarrierCase {
  const char* name;
  bool colliderOnChild;  // the body on a parent carries its child's collider
};

class KinematicThroughTrigger : public PhysicsTest, public ::testing::WithParamInterface<CarrierCase> {};

// The gate spans z = 2.8 to 3.2 and the runner's box reaches 0.25 each way, so at 0.1 units a step
// the overlap lasts several steps. One enter per side shows that a continuing overlap isn't
// reported again.
TEST_P(KinematicThroughTrigger, EntersOncePerOverlapStartOnBothSidesAndTheBody) {
  Box("Gate", {0, 0, 3}, {2, 2, 0.4f}, Layers::Gate, true);
  GameObject* runner = GameObject::Create("Runner");
  runner->SetLayer(Layers::Char);
  Body(runner, true);
  auto* mover = runner->AddComponent<Mover>();
  mover->velocity = {0, 0, 5};
  runner->AddComponent<ContactLog>();
  GameObject* holder = runner;
  if (GetParam().colliderOnChild) {
    // The child has no Rigidbody of its own, so its collider belongs to the runner's body. Both
    // objects carry a ContactLog to show who is told.
    holder = GameObject::Create("Shooter", runner->transform());
    holder->SetLayer(Layers::Char);
    holder->AddComponent<ContactLog>();
  }
  auto* box = holder->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  box->SetSize({0.5f, 1, 0.5f});

  Step(60);  // 6 units: through the gate once
  // With the collider on the child, the gate is told of the collider's object, Shooter, and not of
  // the body. The body's object hears of the contact as well, after the two colliders' objects.
  Journaled once = GetParam().colliderOnChild
                       ? Journaled{"Gate +Shooter", "Shooter +Gate", "Runner +Gate", "Gate -Shooter", "Shooter -Gate", "Runner -Gate"}
                       : Journaled{"Gate +Runner", "Runner +Gate", "Gate -Runner", "Runner -Gate"};
  EXPECT_EQ(Take(), once);
  // The runner is a kinematic trigger just as a shot is; the layer alone keeps it out of the
  // projectile grid.
  EXPECT_EQ(physics().projectileCount(), 0u) << "only projectile layers skip Bullet";

  mover->velocity = {0, 0, -5};  // and back through it: a new overlap, a new enter
  Step(60);
  EXPECT_EQ(Take(), once);
}

INSTANTIATE_TEST_SUITE_P(Carriers, KinematicThroughTrigger,
                         ::testing::Values(CarrierCase{"ColliderOnTheBody", false}, CarrierCase{"ColliderOnAChild", true}),
                         CaseName);

// ---- Enabling and activation -------------------------------------------------------------------

struct OverlapCase {
  const char* name;
  // Selects which of the two contact paths is tested: the same switching has to give the same
  // entries on both.
  int32_t layer;  // Bullet: the projectile grid; Char: Bullet's broadphase
};

class OverlapWhileSwitched : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {
 protected:
  // A static trigger and a kinematic trigger resting inside it, already touching.
  void SetUpOverlap() {
    target = Box("Target", {0, 0, 0}, {4, 4, 4}, Layers::Obtacles, true);
    visitor = Box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, GetParam().layer, true);
    Body(visitor, true);
    Step(2);
    // Besides checking the start, this takes the enter entries out of the journal, so the tests
    // see only what their own switching causes.
    ASSERT_EQ(Take(), (Journaled{"Target +Visitor", "Visitor +Target"}));
  }
  GameObject* target = nullptr;
  GameObject* visitor = nullptr;
};

TEST_P(OverlapWhileSwitched, DisablingEndsAtOnceAndEnablingStartsAgain) {
  SetUpOverlap();
  auto* box = visitor->GetComponent<BoxCollider>();
  box->SetEnabled(false);
  EXPECT_EQ(Take(), (Journaled{"Target -Visitor", "Visitor -Target"})) << "exits before SetEnabled returns";
  // The boxes still overlap, so these steps would bring a new enter if the disabled collider were
  // still being considered.
  Step(3);
  EXPECT_TRUE(Take().empty());
  box->SetEnabled(true);
  // Unlike the exit, which comes from within SetEnabled, the enter is looked for after a step,
  // since a step is what finds the overlap again.
  Step();
  EXPECT_EQ(Take(), (Journaled{"Target +Visitor", "Visitor +Target"}));
}

TEST_P(OverlapWhileSwitched, DeactivatingEitherObjectEndsItsContactsOnBothSides) {
  SetUpOverlap();
  GameObject* parent = GameObject::Create("Parent");
  // The target is put under the parent while the contact is already running. The first exact
  // comparison in the loop also shows that this move added no entries of its own.
  target->transform()->SetParent(parent->transform());
  struct Which {
    const char* name;
    GameObject* object;
  };
  // Each pass ends with the pair touching again and the journal empty, which is the state the next
  // one starts from, so the order of the three doesn't matter.
  for (Which w : {Which{"the visitor", visitor}, Which{"the target", target}, Which{"the target's parent", parent}}) {
    SCOPED_TRACE(w.name);
    w.object->SetActive(false);
    // Read before any Step: the exits have to be delivered inside SetActive, including the one to
    // the object that is being switched off.
    EXPECT_EQ(Take(), (Journaled{"Target -Visitor", "Visitor -Target"}));
    Step(2);
    EXPECT_TRUE(Take().empty());
    w.object->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Journaled{"Target +Visitor", "Visitor +Target"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, OverlapWhileSwitched,
                         ::testing::Values(OverlapCase{"Projectile", Layers::Bullet}, OverlapCase{"KinematicBody", Layers::Char}),
                         CaseName);

TEST_F(PhysicsTest, DeactivatingABodyEndsItsChildColliderContactsOnTheBodyToo) {
  Box("Gate", {0, 0, 0}, {2, 2, 2}, Layers::Gate, true);
  GameObject* runner = GameObject::Create("Runner");
  Body(runner, true);
  runner->AddComponent<ContactLog>();
  // The runner has a body but no collider, so its contacts come from this child alone.
  Box("Shooter", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Layers::Char, true, runner->transform());
  Step(2);
  ASSERT_EQ(Take(), (Journaled{"Gate +Shooter", "Shooter +Gate", "Runner +Gate"}));
  // The body goes first (it is the parent), its child's collider after it: the exits still
  // reach the body's object.
  runner->SetActive(false);
  EXPECT_EQ(Take(), (Journaled{"Gate -Shooter", "Shooter -Gate", "Runner -Gate"}));
}

// ---- Who hears a contact -----------------------------------------------------------------------

// A contact reaches the components on the object when it is delivered: one added or destroyed
// since the object's last contact, or added by a callback of the very contact being delivered.
struct ListChangeCase {
  const char* name;
  // Says when the target's list of listeners changes: between enter and exit by adding or
  // destroying a ContactLog, or during delivery of the enter itself.
  enum { AddedAfterEnter, DestroyedAfterEnter, AddedByTheEnter } change;
  Journaled enters, exits;
};

class ComponentsChangedBetweenContacts : public PhysicsTest, public ::testing::WithParamInterface<ListChangeCase> {};

TEST_P(ComponentsChangedBetweenContacts, ContactsReachTheComponentsOnTheObjectThen) {
  const ListChangeCase& c = GetParam();
  GameObject* target = Box("Target", {0, 0, 0}, {4, 4, 4}, Layers::Obtacles, true);
  GameObject* shot = Shot("Shot", {0, 0, 0}, {0, 0, 0});
  // The added ContactLog has an empty hook, so it doesn't add another in turn. It is expected to
  // hear the very enter that created it, hence "Target +Shot" twice in that case.
  if (c.change == ListChangeCase::AddedByTheEnter)
    target->GetComponent<ContactLog>()->onEnter = [target](Collider&) { target->AddComponent<ContactLog>(); };
  Step(2);
  EXPECT_EQ(Take(), c.enters);
  if (c.change == ListChangeCase::AddedAfterEnter) target->AddComponent<ContactLog>();
  // After this the target has no ContactLog, so its exit goes unrecorded while the shot still
  // writes its own.
  if (c.change == ListChangeCase::DestroyedAfterEnter) Destroy(target->GetComponent<ContactLog>());
  Step(2);  // a destroyed component goes at the end of its frame
  EXPECT_TRUE(Take().empty());
  // Far outside the target, whose faces are 2 units from the origin, so the contact has to end.
  shot->transform()->SetPosition({0, 0, 50});
  Step(2);  // the first step still sweeps from where the shot was
  // The number of "Target -Shot" lines equals the number of ContactLogs on the target at that
  // moment: two after an addition, none after the destruction, whatever it was at the enter.
  EXPECT_EQ(Take(), c.exits);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ComponentsChangedBetweenContacts,
    ::testing::Values(ListChangeCase{"AddedAfterEnter", ListChangeCase::AddedAfterEnter, {"Target +Shot", "Shot +Target"},
                                     {"Target -Shot", "Target -Shot", "Shot -Target"}},
                      ListChangeCase{"DestroyedAfterEnter", ListChangeCase::DestroyedAfterEnter, {"Target +Shot", "Shot +Target"},
                                     {"Shot -Target"}},
                      ListChangeCase{"AddedByTheEnter", ListChangeCase::AddedByTheEnter,
                                     {"Target +Shot", "Target +Shot", "Shot +Target"},
                                     {"Target -Shot", "Target -Shot", "Shot -Target"}}),
    CaseName);

// ---- Collisions --------------------------------------------------------------------------------

struct StruckCase {
  const char* name;
  enum { Dynamic, DynamicParent, Static, Kinematic } body;
  bool collides;
};

class KinematicStrikesBox : public PhysicsTest, public ::testing::WithParamInterface<StruckCase> {};

// The pusher's front face starts at z = 0.5 and the box's near face at 1.5. At 0.04 units a step
// they meet after about 25 steps, and the remaining 15 push the box some 0.6 units further.
TEST_P(KinematicStrikesBox, CollidesOnlyWithANonKinematicBody) {
  GameObject* pusher = Box("Pusher", {0, 0, 0}, {1, 1, 1}, Layers::Char, false);
  Body(pusher, true);
  pusher->AddComponent<Mover>()->velocity = {0, 0, 2};
  const StruckCase& c = GetParam();
  GameObject* struck = nullptr;
  Rigidbody* rb = nullptr;
  if (c.body == StruckCase::DynamicParent) {
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 0, 2});
    crate->AddComponent<ContactLog>();
    // The body sits on a parent without a collider and the struck box is its child, so contact and
    // movement belong to two different objects.
    rb = Body(crate, false);
    struck = Box("Box", {0, 0, 2}, {1, 1, 1}, Layers::MoneyBox, false, crate->transform());
  } else {
    struck = Box("Box", {0, 0, 2}, {1, 1, 1}, Layers::MoneyBox, false);
    // `rb` stays null for the static box. That is fine because the static case expects no
    // collision and returns before `rb` is used.
    if (c.body != StruckCase::Static) rb = Body(struck, c.body == StruckCase::Kinematic);
  }
  Step(40);
  Journaled log = Take();
  if (!c.collides) {
    EXPECT_TRUE(log.empty()) << log.front();
    return;
  }
  // A minimum and not an exact count, as a pushed box may part from the pusher and touch it again.
  // ASSERT stops the test here, so the indexing below stays within the log.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "Pusher C+Box");
  EXPECT_EQ(log[1], "Box C+Pusher");
  if (c.body == StruckCase::DynamicParent) {
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], "Crate C+Pusher") << "the body's object hears of its child's contacts";
  }
  // Seen from the struck box, so the collision's gameObject() is the other side, the pusher.
  const Collision& hit = struck->GetComponent<ContactLog>()->lastCollision;
  EXPECT_EQ(hit.gameObject(), pusher);
  ASSERT_GT(hit.contactCount(), 0);
  // The pusher comes from lower z, so the normal points along +z. The 0.7 bound, about the cosine
  // of 45°, leaves room for some tilt.
  EXPECT_GT(hit.GetContact(0).normal.z, 0.7f) << "from the pusher towards the struck box";
  // Measured on the body's transform, which in the parent case is the crate. The bound of 2.1 lies
  // between the start at 2 and the roughly 2.6 that a full push would give.
  EXPECT_GT(rb->transform()->position().z, 2.1f) << "the dynamic box was pushed along";
}

INSTANTIATE_TEST_SUITE_P(Bodies, KinematicStrikesBox,
                         ::testing::Values(StruckCase{"Dynamic", StruckCase::Dynamic, true},
                                           StruckCase{"DynamicBodyOnParent", StruckCase::DynamicParent, true},
                                           StruckCase{"StaticBox", StruckCase::Static, false},
                                           StruckCase{"KinematicBox", StruckCase::Kinematic, false}),
                         CaseName);

// ---- Layer matrix ------------------------------------------------------------------------------

struct MatrixCase {
  const char* name;
  int32_t visitorLayer;  // a kinematic trigger (Bullet: a projectile)
  int32_t targetLayer;   // a static trigger
  // When set, the pair is switched off through Physics before the objects exist; otherwise the
  // result depends on the matrix the world starts with.
  bool ignoredAtRunTime;
  bool meet;
};

class LayerMatrixCase : public PhysicsTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(LayerMatrixCase, OnlyLayersThatMeetGetCallbacks) {
  const MatrixCase& c = GetParam();
  if (c.ignoredAtRunTime) Physics::IgnoreLayerCollision(c.visitorLayer, c.targetLayer);
  Box("Target", {0, 0, 0}, {2, 2, 2}, c.targetLayer, true);
  Body(Box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, c.visitorLayer, true), true);
  Step(3);
  // Nothing moves, so a pair that meets gives two enters and no exits, however many steps run.
  EXPECT_EQ(Take().size(), c.meet ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerMatrixCase,
    ::testing::Values(MatrixCase{"BulletMeetsObstacle", Layers::Bullet, Layers::Obtacles, false, true},
                      MatrixCase{"BulletIgnoresShooter", Layers::Bullet, Layers::Char, false, false},
                      MatrixCase{"BulletIgnoresGate", Layers::Bullet, Layers::Gate, false, false},
                      MatrixCase{"ShooterMeetsGate", Layers::Char, Layers::Gate, false, true},
                      MatrixCase{"ShooterIgnoresShooter", Layers::Char, Layers::Char, false, false},
                      MatrixCase{"IgnoredAtRunTime", Layers::Char, Layers::Gate, true, false},
                      MatrixCase{"ProjectileIgnoredAtRunTime", Layers::Bullet, Layers::Obtacles, true, false}),
    CaseName);

TEST_F(PhysicsTest, IgnoringLayersEndsTheirTouchingContacts) {
  Box("Target", {0, 0, 0}, {2, 2, 2}, Layers::Gate, true);
  Body(Box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Layers::Char, true), true);
  Step(2);
  ASSERT_EQ(Take().size(), 2u);
  // The change itself isn't expected to send the exits; they are read after the next step. The
  // objects don't move, so the matrix is the sole cause of what follows.
  Physics::IgnoreLayerCollision(Layers::Char, Layers::Gate);
  Step();
  EXPECT_EQ(Take(), (Journaled{"Target -Visitor", "Visitor -Target"}));
  // Passing false lets the layers meet again. The boxes have overlapped all along, so this counts
  // as a new contact with a new enter.
  Physics::IgnoreLayerCollision(Layers::Char, Layers::Gate, false);
  Step();
  EXPECT_EQ(Take(), (Journaled{"Target +Visitor", "Visitor +Target"}));
}

// ---- Gravity on a slope ------------------------------------------------------------------------

struct RoadCase {
  const char* name;
  bool mesh;
};

class SlopeOntoRoad : public PhysicsTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(SlopeOntoRoad, SlidesDownWithGravityAndStopsWhenMadeKinematic) {
  // A road whose top is y = 0 from z = -2 to 30, and a 30° slope coming down onto it at z ≈ -1.4.
  GameObject* road = GameObject::Create("Road");
  road->SetLayer(Layers::Road);
  if (GetParam().mesh) {
    // Two triangles that share the diagonal from vertex 0 to 2. They are wound so that their
    // right-hand normals point up: for the first, (10, 0, 32) × (10, 0, 0) = (0, 320, 0).
    road->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -2}, {5, 0, -2}, {5, 0, 30}, {-5, 0, 30}}, {0, 2, 1, 0, 3, 2});
  } else {
    // The same surface as the mesh: the top is at -0.5 + 0.5 = 0, and z runs over 14 ± 16, from -2
    // to 30.
    road->transform()->SetPosition({0, -0.5f, 14});
    road->AddComponent<BoxCollider>()->SetSize({10, 1, 32});
  }
  GameObject* slope = GameObject::Create("Slope");
  slope->SetLayer(Layers::Road);
  slope->transform()->SetPositionAndRotation({0, 2, -4}, QuatFromEuler({30, 0, 0}));
  slope->AddComponent<BoxCollider>()->SetSize({4, 0.5f, 6});

  // At z = -5.5 the slope's upper face is at about y = 3.16 and the box's underside at 3.55, so
  // the box starts clear of the slope and drops onto it once it is dynamic.
  GameObject* shooter = Box("Shooter", {0, 3.8f, -5.5f}, {0.5f, 0.5f, 0.5f}, Layers::Char, false);
  Rigidbody* rb = Body(shooter, true);
  Step(10);
  EXPECT_FLOAT_EQ(shooter->transform()->position().y, 3.8f) << "kinematic without gravity: stays put";

  rb->SetUseGravity(true);
  rb->SetIsKinematic(false);
  // Starts above any height in the scene, so the first sample replaces it.
  float lowest = 100;
  for (int i = 0; i < 200; ++i) {
    Step();
    // Sampled on every step, so a box that sinks into the road and is pushed back out is caught as
    // well; the final position alone wouldn't show it.
    lowest = std::min(lowest, shooter->transform()->position().y);
  }
  Vec3 landed = shooter->transform()->position();
  EXPECT_GT(landed.z, -1.0f) << "slid down past the foot of the slope";
  // The centre of a box lying flat on the road is at y = 0.25, so the bound allows for about 0.15
  // of brief penetration.
  EXPECT_GT(lowest, 0.1f) << "never sank through the road";
  EXPECT_LT(landed.y, 0.5f) << "resting on the road";

  rb->SetUseGravity(false);
  rb->SetIsKinematic(true);
  // One step passes before the reference position is read, so the switch to kinematic has taken
  // effect by then.
  Step();
  Vec3 stopped = shooter->transform()->position();
  Step(50);
  // An exact comparison, since over 50 steps even a small remaining drift counts as a failure.
  EXPECT_EQ(shooter->transform()->position(), stopped);
  EXPECT_EQ(rb->velocity(), Vec3(0));
}

INSTANTIATE_TEST_SUITE_P(Roads, SlopeOntoRoad, ::testing::Values(RoadCase{"BoxRoad", false}, RoadCase{"MeshRoad", true}),
                         CaseName);

// ---- Ray casts ---------------------------------------------------------------------------------

struct RayCase {
  const char* name;
  Vec3 origin, direction;
  float maxDistance;
  int32_t mask;
  bool hitTriggers;
  const char* expected;  // "" for no hit
  // Measured in world units from the origin to the near face, whatever the length of `direction`:
  // the box at 5 with half size 0.5 gives 4.5, also for a direction of (0, 0, 7).
  float distance;
};

class RaycastCase : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// No Step runs between creating the objects and casting the ray, so the query has to find
// colliders that were only just added. The shot's near face is at 7 - 0.2 = 6.8, which gives the
// expected distance for that case.
TEST_P(RaycastCase, ReportsTheNearestColliderInReach) {
  // Along +z: a gate trigger at 3, a box at 5, a projectile in flight at 7, an obstacle at 10.
  Box("Gate", {0, 0, 3}, {1, 1, 1}, Layers::Gate, true);
  Box("Near", {0, 0, 5}, {1, 1, 1}, Layers::Default, false);
  Shot("Shot", {0, 0, 7}, {0, 0, 0});
  Box("Far", {0, 0, 10}, {1, 1, 1}, Layers::Obtacles, false);
  const RayCase& c = GetParam();
  // Set in every case, so the result doesn't depend on a default or on what another test chose.
  Physics::SetQueriesHitTriggers(c.hitTriggers);

  RaycastHit hit;
  bool any = Physics::Raycast(Ray{c.origin, c.direction}, hit, c.maxDistance, c.mask);
  if (std::string(c.expected).empty()) {
    EXPECT_FALSE(any) << hit.collider()->name();
    // The overload without a hit record has to agree that nothing is there.
    EXPECT_FALSE(Physics::Raycast(Ray{c.origin, c.direction}, c.maxDistance, c.mask));
    return;
  }
  ASSERT_TRUE(any);
  EXPECT_EQ(hit.collider()->name(), c.expected);
  EXPECT_NEAR(hit.distance(), c.distance, 1e-3f);
  // Ties the point to the distance: walking that far along the normalised direction must lead to
  // it.
  EXPECT_NEAR(glm::length(hit.point() - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-3f);
  // The boxes are axis-aligned and the rays that hit run along z, so the normal is exactly
  // opposite to the ray and the dot product is -1.
  EXPECT_NEAR(glm::dot(hit.normal(), glm::normalize(c.direction)), -1.0f, 1e-3f) << "faces the ray";
}

constexpr int32_t kAll = Physics::AllLayers;
INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastCase,
    ::testing::Values(RayCase{"HitsTheNearestSolid", {0, 0, 0}, {0, 0, 1}, 100, kAll, false, "Near", 4.5f},
                      RayCase{"TriggersCountWhenAsked", {0, 0, 0}, {0, 0, 1}, 100, kAll, true, "Gate", 2.5f},
                      RayCase{"UnitLengthNotRequired", {0, 0, 0}, {0, 0, 7}, 100, kAll, false, "Near", 4.5f},
                      RayCase{"MissesToTheSide", {0, 0, 0}, {1, 0, 0}, 100, kAll, true, "", 0},
                      RayCase{"StopsAtTheMaximumDistance", {0, 0, 0}, {0, 0, 1}, 4.4f, kAll, false, "", 0},
                      RayCase{"MaskSkipsTheNearer", {0, 0, 0}, {0, 0, 1}, 100, Layers::ObtaclesMask, true, "Far", 9.5f},
                      RayCase{"HitsAProjectileInFlight", {0, 0, 0}, {0, 0, 1}, 100, Layers::BulletMask, true, "Shot", 6.8f},
                      RayCase{"ProjectileBlockedByANearerBox", {0, 0, 0}, {0, 0, 1}, 100,
                              Layers::BulletMask | Layers::DefaultMask, true, "Near", 4.5f},
                      RayCase{"IgnoresWhatIsBehindTheOrigin", {0, 0, 8}, {0, 0, 1}, 100, kAll, true, "Far", 1.5f},
                      RayCase{"BackwardsFindsTheBox", {0, 0, 8}, {0, 0, -1}, 100, kAll, false, "Near", 2.5f}),
    CaseName);

// ---- Authored data -----------------------------------------------------------------------------

TEST_F(PhysicsTest, PrefabFieldsReachTheComponents) {
  // Covers a list of components on the root and a collider on a child, with numbers, flags,
  // vectors and an enum given by name.
  GameObject* tree = BuildPrefabTree("Crate.json", R"({
    "name": "Crate", "layer": "MoneyBox",
    "components": [
      { "type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 3] },
      { "type": "Rigidbody", "mass": 4, "useGravity": false, "isKinematic": true, "constraints": "FreezeRotation" }
    ],
    "children": [ { "name": "Ramp", "components": [
      { "type": "MeshCollider", "convex": true, "vertices": [[0,0,0],[1,0,0],[0,1,0],[0,0,1]], "triangles": [0,1,2, 0,2,3] } ] } ] })");
  ASSERT_NE(tree, nullptr) << (logs.errors().empty() ? "" : logs.errors().front());
  // The checks read the instance and not the built tree, so the authored values have to survive
  // the copying too.
  GameObject* crate = Instantiate(*tree);
  auto* box = crate->GetComponent<BoxCollider>();
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(box->size(), Vec3(2, 1, 3));
  // The crate stands at the origin, so the box's world centre equals its authored `center`.
  EXPECT_EQ(box->worldBox().center, Vec3(0, 0.5f, 0));
  auto* rb = crate->GetComponent<Rigidbody>();
  EXPECT_EQ(rb->mass(), 4.0f);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(rb->useGravity());
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  auto* ramp = crate->transform()->Find("Ramp")->gameObject()->GetComponent<MeshCollider>();
  EXPECT_TRUE(ramp->hasShape());
  // The ramp has no Rigidbody, so its collider must attach to the one on its parent.
  EXPECT_EQ(ramp->attachedRigidbody(), rb);
  EXPECT_EQ(box->attachedRigidbody(), rb);
}

TEST_F(PhysicsTest, InvalidMeshIsReportedAndTouchesNothing) {
  GameObject* road = GameObject::Create("Road");
  auto* mesh = road->AddComponent<MeshCollider>();
  // Three vertices allow the indices 0 to 2, so 7 makes the whole mesh unusable and the collider
  // is left without a shape.
  mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
  EXPECT_FALSE(mesh->hasShape());
  EXPECT_TRUE(logs.Contains("MeshCollider on 'Road' has triangle index 7 out of range (3 vertices)"));
  // Placed where the triangle would have been: (0.2, 0.2) lies inside it, as the sum 0.4 is below
  // 1. With a shape there, both the overlap and the ray below would find something.
  Body(Box("Visitor", {0.2f, 0, 0.2f}, {0.5f, 0.5f, 0.5f}, Layers::Char, true), true);
  Step(2);
  // Cast straight down through the same spot. The mask leaves out the visitor, which is on the
  // Char layer and would otherwise be in the way.
  EXPECT_FALSE(Physics::Raycast(Ray{{0.2f, 5, 0.2f}, {0, -1, 0}}, 10, Layers::DefaultMask));
  EXPECT_TRUE(Take().empty());
}

struct SettingsCase {
  const char* name;
  const char* text;
  const char* error;  // a fragment of the one error line, "" for none
};

class SettingsFile : public PhysicsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsFile, BadEntriesAreNamedAndTheRestStillApplies) {
  const SettingsCase& c = GetParam();
  // Parses into a separate settings object and leaves the world's own matrix alone. The second
  // argument is the name that error messages start with.
  PhysicsSettings s = PhysicsSettings::Parse(c.text, "Physics.json");
  if (std::string(c.error).empty()) {
    EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
  } else {
    // Exactly one error: a bad entry must not set off further complaints about the good ones
    // around it.
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_NE(logs.errors().front().find(c.error), std::string::npos) << logs.errors().front();
  }
  // The good entries of every case: Bullet is a projectile layer and does not meet Char.
  EXPECT_TRUE(s.matrix.IsProjectileLayer(Layers::Bullet));
  EXPECT_FALSE(s.matrix.Meets(Layers::Bullet, Layers::Char));
  // The files list the pair in one order only, so checking both shows that the matrix is
  // symmetric.
  EXPECT_FALSE(s.matrix.Meets(Layers::Char, Layers::Bullet));
  // A pair that isn't listed meets by default.
  EXPECT_TRUE(s.matrix.Meets(Layers::Bullet, Layers::Obtacles));
}

// Each faulty text also holds the good entries that the test checks. The expected fragments give
// the path to the bad value: /ignoreLayerCollisions/1/0 is the first layer of the second pair.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFile,
    ::testing::Values(
        SettingsCase{"Valid", R"({"projectileLayers": ["Bullet"], "ignoreLayerCollisions": [["Bullet", "Char"]]})", ""},
        SettingsCase{"LayerByNumber", R"({"projectileLayers": [10], "ignoreLayerCollisions": [[10, "Char"]]})", ""},
        SettingsCase{"UnknownLayerName",
                     R"({"projectileLayers": ["Bullet"], "ignoreLayerCollisions": [["Bullet", "Char"], ["Bulet", "Gate"]]})",
                     "Physics.json: /ignoreLayerCollisions/1/0: names no layer: \"Bulet\""},
        SettingsCase{"NotAPair", R"({"projectileLayers": ["Bullet"], "ignoreLayerCollisions": [["Bullet"], ["Bullet", "Char"]]})",
                     "/ignoreLayerCollisions/0: expects a pair of layers"},
        SettingsCase{"LayerOutOfRange", R"({"projectileLayers": ["Bullet", 40], "ignoreLayerCollisions": [["Bullet", "Char"]]})",
                     "/projectileLayers/1: names no layer: 40"},
        SettingsCase{"BadGravity", R"({"gravity": [0, "down"], "projectileLayers": ["Bullet"], "ignoreLayerCollisions": [["Bullet", "Char"]]})",
                     "/gravity: expects three numbers"},
        SettingsCase{"MisspelledKey", R"({"projectileLayer": ["Char"], "projectileLayers": ["Bullet"], "ignoreLayerCollisions": [["Bullet", "Char"]]})",
                     "/projectileLayer: is not a physics setting"}),
    CaseName);

TEST_F(PhysicsTest, GameSettingsFileLoadsWithoutComplaint) {
  // Fetched before the logs are checked, so that anything reported while getting the physics world
  // counts too.
  PhysicsWorld& p = physics();
  EXPECT_TRUE(logs.errors().empty() && logs.warnings().empty());
  EXPECT_TRUE(p.matrix().IsProjectileLayer(Layers::Bullet));
  EXPECT_NEAR(p.gravity().y, -9.81f, 1e-5f);
}

}  // namespace
}  // namespace sr
