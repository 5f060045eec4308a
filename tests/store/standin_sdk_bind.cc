// The stand-in SDK's test interface, for script-level tests only.
#include "platform/script/bind.h"
#include "tests/store/standin_sdk.h"

namespace {

const script::Registration kTarvolmStandIn([] {
  using store_test::TarvolmStandIn;
  script::Class<TarvolmStandIn>("TarvolmStandIn")
      .StaticMethod("Calls", &TarvolmStandIn::Calls)
      .StaticMethod("Reset", &TarvolmStandIn::Reset)
      .StaticMethod("ListenerCount", &TarvolmStandIn::ListenerCount)
      .StaticMethod("Report", &TarvolmStandIn::Report)
      .StaticMethod("ReportOffThread", &TarvolmStandIn::ReportOffThread)
      .StaticMethod("ReportFromThreads", &TarvolmStandIn::ReportFromThreads)
      .StaticMethod("SetUser", &TarvolmStandIn::SetUser)
      .StaticMethod("SetNoUser", &TarvolmStandIn::SetNoUser)
      .StaticMethod("ActivityFinished", &TarvolmStandIn::ActivityFinished);
});

}  // namespace
