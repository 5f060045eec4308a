// The failure counter lives as long as the process: this program holds only
// the failure table, so it starts from three.
#include "src/boot/boot_failure.h"
#include "tests/boot/boot_fixture.h"

namespace {

using UpdateFailureTest = BootFixture;

TEST_F(UpdateFailureTest, ThreeRestartsThenTheFourthFailurePropagates) {
  // The failing script's own relay sees the error: it is logged after the
  // restart request, while the failing host is still alive.
  SetBuiltin(CountRun("attempts") +
             "const relay = new LogManager(); relay.Init();"
             "relay.add_logMessageReceived((c, s, t) => {"
             "  if (t === 0) Engine.Settings.SetString('relayed', c); });"
             "throw new Error('start failed');");
  Boot();
  engine_->Settings().SetString(kKey, "throw new Error('start failed');");
  LoadUpdate();
  for (int frame = 0; frame < 20; ++frame) {
    // Only the propagated failure reaches the client's channel.
    if (Count("4:") == 0) {
      EXPECT_FALSE(BootFailure::Of(*engine_).Message());
    }
    engine_->Step();
  }
  EXPECT_EQ(BootFailure::Of(*engine_).Message(), "Error: start failed");
  // The stored script failed once, then the built-in three times.
  EXPECT_EQ(Setting("attempts"), "3");
  EXPECT_EQ(Count("0:Error: start failed"), 3);  // three counted restarts
  EXPECT_EQ(Count("4:Error: start failed"), 1);  // the fourth propagates to the engine
  EXPECT_EQ(Setting("relayed"), "Error: start failed");
  EXPECT_FALSE(Setting(kKey));  // cleared
  auto host = SingletonMono<JsManager>::Instance();
  ASSERT_TRUE(engine::IsAlive(host));  // the last attempt's host stays alive
  EXPECT_TRUE(host->JsEnv());
}

}  // namespace
