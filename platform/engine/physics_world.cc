/*
 * Tracks pairs of touching colliders and turns them into enter, stay and exit callbacks on both
 * objects. Begin and End only record a pair's state; Step later walks the 3D list and then the 2D
 * list, advances each state and calls Raise once for each side. Callbacks may begin or end
 * contacts while a step is under way, so the walk finds contacts by id and holds no iterator
 * across a callback.
 */
#include "platform/engine/physics_world.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/transform.h"

namespace engine {

namespace {

enum class Phase { Enter, Stay, Exit };

// Compares ownership instead of locking, so it also works on a collider that is already gone, and
// a new collider never matches an expired entry.
template <class C>
bool Same(const std::weak_ptr<C>& w, const std::shared_ptr<C>& p) {
  return !w.owner_before(p) && !std::weak_ptr<C>(p).owner_before(w);
}

// Raises one side's notification on every enabled component of its object.
void Raise(Engine& engine, const std::shared_ptr<Collider>& self, const std::shared_ptr<Collider>& other,
           bool trigger, Phase phase) {
  auto go = self->GetGameObject();
  // Checked for each side separately: an inactive object hears nothing, while the other side may
  // still be told.
  if (!IsAlive(go) || !go->ActiveInHierarchy()) return;
  const Collision record{other, other->GetGameObject(), other->GetTransform()};
  const auto components = go->GetAllComponents();
  for (const auto& c : components) {
    // Tested just before each call, because an earlier component's handler may have destroyed or
    // disabled this one or deactivated the object.
    if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
    if (trigger) {
      switch (phase) {
        case Phase::Enter: engine.InvokeGuarded(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); }); break;
        case Phase::Stay: engine.InvokeGuarded(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); }); break;
        case Phase::Exit: engine.InvokeGuarded(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); }); break;
      }
    } else {
      switch (phase) {
        case Phase::Enter: engine.InvokeGuarded(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(record); }); break;
        case Phase::Stay: engine.InvokeGuarded(*c, "OnCollisionStay", [&] { c->OnCollisionStay(record); }); break;
        case Phase::Exit: engine.InvokeGuarded(*c, "OnCollisionExit", [&] { c->OnCollisionExit(record); }); break;
      }
    }
  }
}

void Raise(Engine& engine, const std::shared_ptr<Collider2D>& self, const std::shared_ptr<Collider2D>& other,
           bool trigger, Phase phase) {
  auto go = self->GetGameObject();
  if (!IsAlive(go) || !go->ActiveInHierarchy()) return;
  // Unlike the 3D record, this one also carries the receiving side's own collider.
  const Collision2D record{other, self, other->GetGameObject(), other->GetTransform()};
  const auto components = go->GetAllComponents();
  for (const auto& c : components) {
    if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
    if (trigger) {
      switch (phase) {
        case Phase::Enter: engine.InvokeGuarded(*c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(other); }); break;
        case Phase::Stay: engine.InvokeGuarded(*c, "OnTriggerStay2D", [&] { c->OnTriggerStay2D(other); }); break;
        case Phase::Exit: engine.InvokeGuarded(*c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(other); }); break;
      }
    } else {
      switch (phase) {
        case Phase::Enter: engine.InvokeGuarded(*c, "OnCollisionEnter2D", [&] { c->OnCollisionEnter2D(record); }); break;
        case Phase::Stay: engine.InvokeGuarded(*c, "OnCollisionStay2D", [&] { c->OnCollisionStay2D(record); }); break;
        case Phase::Exit: engine.InvokeGuarded(*c, "OnCollisionExit2D", [&] { c->OnCollisionExit2D(record); }); break;
      }
    }
  }
}

}  // namespace

template <class C>
void PhysicsWorld::Begin(std::vector<Contact<C>>& contacts, const std::shared_ptr<C>& a, const std::shared_ptr<C>& b) {
  if (!a || !b) throw std::invalid_argument("BeginContact: null collider");
  if (a == b) throw std::invalid_argument("BeginContact: a collider cannot touch itself");
  for (auto& c : contacts) {
    // A pair has no order, so beginning (b, a) finds the contact stored as (a, b).
    if ((Same(c.a, a) && Same(c.b, b)) || (Same(c.a, b) && Same(c.b, a))) {
      // Going back to Touching means the next step raises stay, with neither an exit nor a second
      // enter.
      if (c.state == State::Exiting) c.state = State::Touching;  // ended and begun again within one step
      return;
    }
  }
  // Ids are not reused, so a pair that ends and begins again later is a different contact to a
  // step already under way.
  contacts.push_back({next_id_++, a, b, State::Entering});
}

template <class C>
void PhysicsWorld::End(std::vector<Contact<C>>& contacts, const std::shared_ptr<C>& a, const std::shared_ptr<C>& b) {
  for (auto it = contacts.begin(); it != contacts.end(); ++it) {
    if (!((Same(it->a, a) && Same(it->b, b)) || (Same(it->a, b) && Same(it->b, a)))) continue;
    if (it->state == State::Entering) {
      // Enter was never raised, so no exit is owed. The erase invalidates the iterator, which is
      // why the function returns without going on.
      contacts.erase(it);
    } else {
      // The entry stays listed until the next step raises its exit; ending it again before then
      // changes nothing.
      it->state = State::Exiting;
    }
    return;
  }
}

void PhysicsWorld::BeginContact(const std::shared_ptr<Collider>& a, const std::shared_ptr<Collider>& b) {
  Begin(contacts3d_, a, b);
}
void PhysicsWorld::EndContact(const std::shared_ptr<Collider>& a, const std::shared_ptr<Collider>& b) {
  End(contacts3d_, a, b);
}
void PhysicsWorld::BeginContact(const std::shared_ptr<Collider2D>& a, const std::shared_ptr<Collider2D>& b) {
  Begin(contacts2d_, a, b);
}
void PhysicsWorld::EndContact(const std::shared_ptr<Collider2D>& a, const std::shared_ptr<Collider2D>& b) {
  End(contacts2d_, a, b);
}

template <class C>
void PhysicsWorld::StepContacts(std::vector<Contact<C>>& contacts) {
  // Only contacts that existed when the step began are raised; those begun by
  // a notification wait for the next step. State changes are made before the
  // notifications, so Begin/End calls inside them see the current state.
  std::vector<std::uint64_t> ids;
  for (const auto& c : contacts) ids.push_back(c.id);
  for (const auto id : ids) {
    // Searched afresh for each id, as callbacks may have grown the vector or erased from it. An id
    // no longer found was removed by an earlier callback and is skipped.
    auto it = std::find_if(contacts.begin(), contacts.end(), [id](const Contact<C>& c) { return c.id == id; });
    if (it == contacts.end()) continue;
    auto a = it->a.lock();
    auto b = it->b.lock();
    // With either collider gone the contact is dropped, and the surviving side gets no exit.
    if (!IsAlive(a) || !IsAlive(b)) {
      contacts.erase(it);
      continue;
    }
    Phase phase = Phase::Stay;
    if (it->state == State::Entering) {
      phase = Phase::Enter;
      it->state = State::Touching;
    } else if (it->state == State::Exiting) {
      phase = Phase::Exit;
      // Removed before the exit is raised, so a BeginContact from inside an exit handler adds a
      // new contact, whose enter comes at the next step. `a` and `b` hold the colliders from here
      // on, as `it` is no longer valid.
      contacts.erase(it);
    }
    // Trigger and phase are settled before the first Raise, so both sides get the same kind of
    // notification even if a handler changes a collider.
    const bool trigger = a->IsTrigger() || b->IsTrigger();
    Raise(engine_, a, b, trigger, phase);
    Raise(engine_, b, a, trigger, phase);
  }
}

void PhysicsWorld::Step() {
  StepContacts(contacts3d_);
  StepContacts(contacts2d_);
}

}  // namespace engine
