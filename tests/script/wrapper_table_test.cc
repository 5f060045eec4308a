// The wrapper table on its own: holders filed, collected and forgotten in
// the numbers and orders a busy script produces, and a collected holder taken
// over by a new wrapper for the same object before it is forgotten.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/script/class_registry.h"
#include "platform/script/wrapper_table.h"

namespace {

using script::detail::HolderKey;
using script::detail::ObjectHolder;
using script::detail::WrapperTable;

struct Base {};
struct Derived : Base {};

TEST(WrapperTable, CollectedHoldersAreForgottenOrTakenOverByANewWrapper) {
  WrapperTable table;
  const auto* base = &script::detail::ClassOf<Base>();
  const auto* derived = &script::detail::ClassOf<Derived>();
  // Objects of two sizes, one after another, as a script makes them; each
  // filed under two classes.
  std::vector<std::shared_ptr<void>> objects;
  for (int i = 0; i < 6000; ++i) {
    objects.push_back(i % 2 ? std::shared_ptr<void>(std::make_shared<std::array<char, 24>>())
                            : std::shared_ptr<void>(std::make_shared<std::array<char, 200>>()));
  }
  const auto key = [&](int i, const script::detail::ClassInfo* cls) { return HolderKey{objects[i].get(), cls}; };
  for (int i = 0; i < 6000; ++i) {
    for (const auto* cls : {base, derived}) {
      auto owner = objects[i];
      const auto [holder, filed] = table.FindOrFile(key(i, cls), std::move(owner), nullptr);
      ASSERT_TRUE(filed);
      ASSERT_EQ(holder->ptr, objects[i].get());
    }
  }
  // Two of every three collected under the base class, in the order made.
  for (int i = 0; i < 6000; ++i) {
    if (i % 3 != 0) table.Collected(table.Find(key(i, base)));
  }
  // Before they are forgotten, some come back under a new wrapper.
  for (int i = 1; i < 6000; i += 30) {
    auto owner = objects[i];
    const auto [holder, filed] = table.FindOrFile(key(i, base), std::move(owner), nullptr);
    EXPECT_TRUE(filed) << i;
    EXPECT_EQ(holder->object, objects[i]) << i;
  }
  table.EraseCollected();
  for (int i = 0; i < 6000; ++i) {
    const bool back = i % 30 == 1;
    const bool kept = i % 3 == 0 || back;
    const ObjectHolder* found = table.Find(key(i, base));
    ASSERT_EQ(found != nullptr, kept) << i;
    if (kept) {
      EXPECT_EQ(found->object, objects[i]) << i;
    }
    const ObjectHolder* other = table.Find(key(i, derived));
    ASSERT_NE(other, nullptr) << i;
    EXPECT_EQ(other->object, objects[i]) << i;
  }
  // The objects of collected wrappers are dropped when the table drains.
  EXPECT_EQ(objects[2].use_count(), 3);  // here, the drop list and the derived holder
  EXPECT_TRUE(table.DrainDrops());
  EXPECT_EQ(objects[2].use_count(), 2);
  const auto owned = table.Clear();
  EXPECT_EQ(owned.size(), 6000U + 2000U + 200U);
}

}  // namespace
