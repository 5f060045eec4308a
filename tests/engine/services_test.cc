// Engine services: current-engine registration, resources, version and data
// path, random range, network interfaces.
#include <arpa/inet.h>

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/engine/test_support.h"

namespace {

using engine::Engine;

// Tests what an engine offers around its objects, each through a short-lived engine built with
// just the options it needs. One engine can exist at a time and registers itself as current, so
// tests that need two put them in separate scopes. Calls from a second thread are joined before
// their result is read.
TEST(Services, OneCurrentEngineAtATime) {
  EXPECT_EQ(Engine::Current(), nullptr);
  EXPECT_THROW(Engine::Get(), std::logic_error);
  {
    Engine e;
    EXPECT_EQ(Engine::Current(), &e);
    EXPECT_THROW(Engine second, std::logic_error);
    // The failed constructor must leave the first engine registered.
    EXPECT_EQ(Engine::Current(), &e);
    EXPECT_TRUE(e.IsMainThread());
    bool off_main = true;
    std::thread([&] { off_main = e.IsMainThread(); }).join();
    EXPECT_FALSE(off_main);
  }
  EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(Services, ObjectModelCallsOffTheMainThreadAreRefused) {
  Engine e;
  bool refused = false;
  std::thread([&] {
    // Caught inside the thread, because an exception leaving a thread function would terminate the
    // program.
    try {
      e.CreateGameObject("x");
    } catch (const std::logic_error&) {
      refused = true;
    }
  }).join();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(e.AllGameObjects().empty());
}

TEST(Services, TextResourcesByPathInsideTheResourcesFolder) {
  engine_test::TempDir dir("resources");
  std::filesystem::create_directories(dir.path() / "res" / "Javascript");
  std::ofstream(dir.path() / "res" / "Javascript" / "update.js") << "module.exports = 1;";
  // Lies beside the resource root, one level above what may be read.
  std::ofstream(dir.path() / "secret.txt") << "outside";
  Engine e({.resourcesPath = dir.path() / "res"});
  EXPECT_EQ(e.Resources().LoadText("Javascript/update.js"), "module.exports = 1;");
  // Covers a missing extension, a folder, an empty path, two ways of climbing out and an absolute
  // path. All give nullopt and none throws.
  for (const char* absent : {"Javascript/update", "Javascript", "", "../secret.txt", "Javascript/../../secret.txt",
                             "/etc/hostname"}) {
    EXPECT_EQ(e.Resources().LoadText(absent), std::nullopt) << absent;
  }
}

TEST(Services, VersionDataPathAndTheApplicationFacade) {
  Engine e({.dataPath = "/data/here", .version = "2.3.4"});
  EXPECT_EQ(e.Version(), "2.3.4");
  EXPECT_EQ(engine::Application::Version(), "2.3.4");
  EXPECT_EQ(engine::Application::DataPath(), "/data/here");
  EXPECT_FALSE(e.IsQuitRequested());
  // Raises a flag and nothing more; the engine is still usable on the next line.
  engine::Application::Quit();
  EXPECT_TRUE(e.IsQuitRequested());
}

TEST(Services, RandomRangeStaysInItsHalfOpenRangeAndFollowsTheSeed) {
  Engine e({.randomSeed = 7});
  std::set<int> seen;
  std::vector<int> first;
  for (int i = 0; i < 400; ++i) {
    const int v = e.RandomRange(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    if (i < 10) first.push_back(v);
  }
  // The range -2 to 3 without its end holds -2, -1, 0, 1 and 2. The fixed seed makes the 400 draws
  // repeatable.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(e.RandomRange(4, 4), 4);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(e.RandomRange(9, 1), 9);
}

TEST(Services, SameSeedSameSequence) {
  std::vector<int> a, b;
  {
    Engine e({.randomSeed = 42});
    for (int i = 0; i < 20; ++i) a.push_back(e.RandomRange(0, 1000));
  }
  {
    Engine e({.randomSeed = 42});
    for (int i = 0; i < 20; ++i) b.push_back(e.RandomRange(0, 1000));
  }
  EXPECT_EQ(a, b);
}

TEST(Services, NetworkInterfacesAreInjectableAndTheSystemListIsWellFormed) {
  using engine::AddressFamily;
  const std::vector<engine::NetworkInterface> fake{
      {"lo", {{AddressFamily::IPv4, "127.0.0.1"}, {AddressFamily::IPv6, "::1"}}},
      {"wlan0", {{AddressFamily::IPv4, "192.168.1.20"}}}};
  {
    Engine e({.networkInterfaces = [&] { return fake; }});
    const auto got = e.NetworkInterfaces();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].unicastAddresses[0].address, "192.168.1.20");
  }
  {
    // The engine is built without trouble: the provider runs when the list is asked for, and its
    // exception reaches the caller.
    Engine e({.networkInterfaces = []() -> std::vector<engine::NetworkInterface> {
      throw std::runtime_error("enumeration failed");
    }});
    EXPECT_THROW(e.NetworkInterfaces(), std::runtime_error);
  }
  // The real list depends on the machine, so only its form is checked.
  for (const auto& iface : engine::SystemNetworkInterfaces()) {
    EXPECT_FALSE(iface.name.empty());
    for (const auto& a : iface.unicastAddresses) {
      // Sixteen bytes hold an IPv6 address, the longer of the two. inet_pton refuses a zone
      // suffix, so addresses must come without one.
      unsigned char buf[16];
      const int family = a.family == AddressFamily::IPv4 ? AF_INET : AF_INET6;
      EXPECT_EQ(inet_pton(family, a.address.c_str(), buf), 1) << a.address;
    }
  }
}

}  // namespace
