// Contacts and triggers raised at fixed steps.
#include <gtest/gtest.h>

#include "platform/engine/collider.h"
#include "platform/engine/engine.h"
#include "tests/engine/test_support.h"

namespace {

using engine::Engine;
using engine_test::Journal;
using Lines = std::vector<std::string>;

// Runs engine frames and compares the contact messages they raise with exact expected lists. Body
// builds an object with a collider and a recorder named after it, so a line reads receiver,
// message, then the other side. Tests begin or end contacts through e.Physics() and then call
// Contacts, which steps the engine, empties the shared journal and keeps just the collision and
// trigger lines. Each read drains the journal, so an expectation covers what happened since the
// read before it.
class PhysicsTest : public ::testing::Test {
 protected:
  template <class C>
  std::shared_ptr<C> Body(const std::string& name, bool trigger = false) {
    auto go = e.CreateGameObject(name);
    auto c = go->AddComponent<C>();
    c->SetIsTrigger(trigger);
    engine_test::AddRecorder(go, j, name);
    return c;
  }
  // Physics lines of the next frames, without the frame notifications.
  Lines Contacts(int frames = 1, double delta = 0.02) {
    e.Step(frames, delta);
    Lines out;
    for (auto& l : j.Take()) {
      if (l.find("OnCollision") != std::string::npos || l.find("OnTrigger") != std::string::npos) out.push_back(l);
    }
    return out;
  }
  // Declared before the engine and so destroyed after it: lines written while the engine is torn
  // down still find a journal.
  Journal j;
  Engine e;
};

TEST_F(PhysicsTest, ContactRaisesEnterStayExitOnBothObjectsAtFixedSteps) {
  auto a = Body<engine::Collider>("a");
  auto b = Body<engine::Collider>("b");
  e.Physics().BeginContact(a, b);
  // Two lines for each of the two bodies. BeginContact has added none, since messages wait for a
  // fixed step.
  EXPECT_TRUE(j.Take().size() == 4u);  // only Awake/OnEnable so far
  EXPECT_EQ(Contacts(1, 0.01), Lines{});  // no fixed step in this frame
  // The second 0.01 brings the accumulated time to 0.02, one fixed step.
  EXPECT_EQ(Contacts(1, 0.01), (Lines{"a.OnCollisionEnter:b", "b.OnCollisionEnter:a"}));
  // 0.04 holds two fixed steps, hence two rounds of Stay within one frame.
  EXPECT_EQ(Contacts(1, 0.04), (Lines{"a.OnCollisionStay:b", "b.OnCollisionStay:a", "a.OnCollisionStay:b",
                                      "b.OnCollisionStay:a"}));
  e.Physics().EndContact(b, a);  // either order names the contact
  EXPECT_EQ(Contacts(), (Lines{"a.OnCollisionExit:b", "b.OnCollisionExit:a"}));
  EXPECT_EQ(Contacts(), Lines{});
  EXPECT_EQ(e.Physics().ContactCount(), 0u);
}

TEST_F(PhysicsTest, ATriggerOnEitherSideMakesATriggerContact) {
  auto body = Body<engine::Collider>("body");
  auto zone = Body<engine::Collider>("zone", true);
  e.Physics().BeginContact(body, zone);
  // Two frames of 0.02 give one fixed step each: Enter in the first, Stay in the second.
  EXPECT_EQ(Contacts(2), (Lines{"body.OnTriggerEnter:zone", "zone.OnTriggerEnter:body", "body.OnTriggerStay:zone",
                                "zone.OnTriggerStay:body"}));
  e.Physics().EndContact(body, zone);
  EXPECT_EQ(Contacts(), (Lines{"body.OnTriggerExit:zone", "zone.OnTriggerExit:body"}));
}

TEST_F(PhysicsTest, TwoDimensionalRecordsNameBothSides) {
  auto a = Body<engine::Collider2D>("a");
  auto b = Body<engine::Collider2D>("b");
  auto t = Body<engine::Collider2D>("t", true);
  e.Physics().BeginContact(a, b);
  e.Physics().BeginContact(a, t);
  // A 2D collision line names the other side and then the receiver; a trigger line has just the
  // other side. Contacts report in the order they were begun.
  EXPECT_EQ(Contacts(), (Lines{"a.OnCollisionEnter2D:b/a", "b.OnCollisionEnter2D:a/b", "a.OnTriggerEnter2D:t",
                               "t.OnTriggerEnter2D:a"}));
}

TEST_F(PhysicsTest, ContactsEndedBeforeTheirStepOrWithADeadColliderRaiseNothing) {
  auto a = Body<engine::Collider>("a");
  auto b = Body<engine::Collider>("b");
  auto c = Body<engine::Collider>("c");
  e.Physics().BeginContact(a, b);
  e.Physics().EndContact(a, b);
  e.Physics().BeginContact(a, c);
  // The contact with c is still waiting for its first step here, and goes away with the collider.
  Engine::DestroyImmediate(c->GetGameObject());
  j.Take();
  EXPECT_EQ(Contacts(), Lines{});
  EXPECT_EQ(e.Physics().ContactCount(), 0u);
  EXPECT_THROW(e.Physics().BeginContact(a, a), std::invalid_argument);
  EXPECT_THROW(e.Physics().BeginContact(a, std::shared_ptr<engine::Collider>()), std::invalid_argument);
}

TEST_F(PhysicsTest, DisabledComponentsAndInactiveObjectsAreNotNotified) {
  auto a = Body<engine::Collider>("a");
  auto b = Body<engine::Collider>("b");
  // Silences b's recorder but leaves its collider alone, so the contact stays real and a still
  // hears of it.
  b->GetGameObject()->GetComponent<engine_test::Recorder>()->SetEnabled(false);
  e.Physics().BeginContact(a, b);
  EXPECT_EQ(Contacts(), (Lines{"a.OnCollisionEnter:b"}));
  // With b already silent, a was the last one reporting. No Stay or Exit line may follow.
  a->GetGameObject()->SetActive(false);
  j.Take();
  EXPECT_EQ(Contacts(), Lines{});
}

}  // namespace
