// Singleton and instance-registry bases over plain classes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "src/script_host/multiple.h"
#include "src/script_host/singleton.h"

namespace {

struct Counted : Singleton<Counted> {
  static inline int inits = 0;
  static inline int releases = 0;
  static inline bool throw_on_release = false;
  void Init() override { ++inits; }
  void Release() override {
    ++releases;
    if (throw_on_release) throw std::runtime_error("release failed");
  }
};

TEST(Singleton, CreatesOnceReleasesAndCreatesAfresh) {
  Counted::inits = Counted::releases = 0;
  Counted::ReleaseInstance();  // nothing stored: nothing happens
  EXPECT_EQ(Counted::releases, 0);
  EXPECT_EQ(Counted::Instance(), nullptr);
  auto first = Counted::GetInstance();
  EXPECT_EQ(Counted::GetInstance(), first);
  EXPECT_EQ(Counted::inits, 1);

  Counted::throw_on_release = true;
  EXPECT_THROW(Counted::ReleaseInstance(), std::runtime_error);
  EXPECT_EQ(Counted::Instance(), first);  // a failed release keeps the instance
  Counted::throw_on_release = false;
  Counted::ReleaseInstance();
  EXPECT_EQ(Counted::Instance(), nullptr);
  EXPECT_NE(Counted::GetInstance(), first);
  Counted::ReleaseInstance();
}

struct FailingInit : Singleton<FailingInit> {
  static inline int inits = 0;
  void Init() override {
    ++inits;
    throw std::runtime_error("init failed");
  }
};

TEST(Singleton, InstanceStaysStoredWhenInitThrows) {
  EXPECT_THROW(FailingInit::GetInstance(), std::runtime_error);
  auto stored = FailingInit::Instance();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(FailingInit::GetInstance(), stored);
  EXPECT_EQ(FailingInit::inits, 1);
  FailingInit::ReleaseInstance();
}

struct Member : Multiple<Member> {
  int releases = 0;
  bool throws = false;
  void Release() override {
    ++releases;
    Multiple<Member>::Release();
    if (throws) throw std::runtime_error("member failed");
  }
};

TEST(Multiple, RegistersOnceKeepsOrderAndSkipsTheGone) {
  auto a = std::make_shared<Member>();
  auto b = std::make_shared<Member>();
  auto c = std::make_shared<Member>();
  a->Init();
  a->Init();
  b->Init();
  c->Init();
  b.reset();  // gone without Release
  auto live = Member::GetAllInstance();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0], a);
  EXPECT_EQ(live[1], c);

  auto unregistered = std::make_shared<Member>();
  unregistered->Release();  // not registered: nothing
  c->Release();
  EXPECT_EQ(Member::GetAllInstance().size(), 1u);
  Member::ReleaseAllInstance();
  EXPECT_EQ(a->releases, 1);
  EXPECT_TRUE(Member::GetAllInstance().empty());
  a->Init();  // registered afresh
  EXPECT_EQ(Member::GetAllInstance().size(), 1u);
  Member::ReleaseAllInstance();
}

TEST(Multiple, ReleaseAllReleasesEveryoneEvenAfterAnError) {
  auto a = std::make_shared<Member>();
  auto b = std::make_shared<Member>();
  auto c = std::make_shared<Member>();
  a->throws = true;
  b->throws = true;
  for (auto* m : {a.get(), b.get(), c.get()}) m->Init();
  try {
    Member::ReleaseAllInstance();
    FAIL() << "expected the first error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "member failed");
  }
  EXPECT_EQ(a->releases + b->releases + c->releases, 3);
  EXPECT_TRUE(Member::GetAllInstance().empty());
  a->Init();  // not left half-registered: registers again
  EXPECT_EQ(Member::GetAllInstance().size(), 1u);
  a->throws = false;
  Member::ReleaseAllInstance();
}

}  // namespace
