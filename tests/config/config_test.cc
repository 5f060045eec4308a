// The compiled-in configuration: forms of the values, the channel test, the
// development key against its private half, the lookup by name, and the
// settable texts across a restart of the script side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>

#include "platform/base/file_io.h"
#include "platform/engine/engine.h"
#include "platform/script/js_env_eval.h"
#include "src/config/ccd.h"
#include "src/config/channel_config.h"
#include "src/config/key_config.h"
#include "src/config/static_members.h"
#include "src/config/url_config.h"
#include "src/script_host/js_manager.h"
#include "src/util/rsa_encrypt.h"

namespace {

using Channel = ChannelConfig::Channel;

std::string ReadFixture(const std::string& name) {
  // Paths are relative to the fixture folder given at build time.
  return base::ReadWhole(std::filesystem::path(CONFIG_FIXTURES_DIR) / name);
}

TEST(ConfigTest, VerifyIsTheFlagTest) {
  struct Case {
    int current, target;
    bool result;
  };
  // The results follow (current & target) == target. 3 & 2 is 2, so true; 1 & 3 is 1 and not 3, so
  // false. Target 0 holds for any current value, while current 0 fails for target 2.
  const Case cases[] = {{0, 0, true}, {1, 0, true}, {2, 0, true}, {3, 0, true}, {2, 2, true}, {2, 1, false},
                        {3, 2, true}, {0, 2, false}, {1, 3, false}, {3, 3, true}, {2, 3, false}};
  for (const auto& c : cases) {
    // The casts let the table use 3, which is both flags at once.
    EXPECT_EQ(ChannelConfig::Verify(static_cast<Channel>(c.current), static_cast<Channel>(c.target)), c.result)
        << c.current << " vs " << c.target;
  }
  EXPECT_EQ(ChannelConfig::Env, Channel::Mirsa);
  EXPECT_EQ(ChannelConfig::AntiAddiction, Channel::Mirsa);
}

TEST(ConfigTest, ValuesHaveTheirForms) {
  // Tests the shape only, four groups of one to three digits and the port; it does not check that
  // a group stays below 256.
  const std::regex ipv4(R"(^(\d{1,3}\.){3}\d{1,3}:12345$)");
  EXPECT_TRUE(std::regex_match(URLConfig::ips[0], ipv4)) << URLConfig::ips[0];
  EXPECT_TRUE(URLConfig::ips[1].ends_with(":12345"));
  EXPECT_FALSE(std::regex_match(URLConfig::ips[1], ipv4)) << "the DNS name comes second";
  EXPECT_EQ(URLConfig::remoteVersion, "publish_ccd_220208");
  // The bucket must be a UUID in the 8-4-4-4-12 form, and the path must end at the content entry
  // with nothing after it.
  EXPECT_TRUE(std::regex_match(
      CCD::cds_url, std::regex("^https://[A-Za-z0-9.-]+/client_api/v1/buckets/"
                               "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"
                               "/release_by_badge/latest/entry_by_path/content$")))
      << CCD::cds_url;
  const std::string key = KeyConfig::RSAPublicKey;
  // A 1024-bit modulus is 128 bytes, which Base64 writes as 172 characters, the last one "=". With
  // the 4 characters of the exponent and 67 of tags that makes 243.
  EXPECT_EQ(key.size(), 243u);
  EXPECT_TRUE(std::regex_match(
      key, std::regex("^<RSAKeyValue><Modulus>[A-Za-z0-9+/]{171}=</Modulus><Exponent>[A-Za-z0-9+/]{4}</Exponent>"
                      "</RSAKeyValue>$")));
}

TEST(ConfigTest, DevelopmentKeyRoundTripsWithItsPrivateHalf) {
  const std::string privateKey = ReadFixture("development_rsa_private.xml");
  ASSERT_FALSE(privateKey.empty());
  // Each side gets one half of the key only, so the round trip works only if the two halves belong
  // together.
  RSAEncrypt sender(KeyConfig::RSAKeyLength);
  sender.publicKey = KeyConfig::RSAPublicKey;
  RSAEncrypt receiver(KeyConfig::RSAKeyLength);
  receiver.privateKey = privateKey;
  // Longer than one block of a 1024-bit key, so both blocks must decrypt.
  const std::string message = std::string(150, 'x') + " login ticket \xE2\x9C\x93";
  // The message is 150 + 14 + 3 = 167 bytes, while a 1024-bit block holds 128 at most, whatever
  // the padding. Its end, with the three-byte check mark, falls in the second block.
  EXPECT_EQ(receiver.Decrypt(sender.Encrypt(message)), message);
  // The other way round: what the private half signs, the public key verifies.
  EXPECT_TRUE(sender.VerifySign(message, receiver.SignData(message)));
}

TEST(ConfigTest, EveryStaticMemberByClassAndMemberNameInItsTextForm) {
  // An array's text form is its elements joined by commas, without spaces.
  const std::string endpoints = URLConfig::ips[0] + "," + URLConfig::ips[1];
  // Each row gives class, member and expected text: booleans as words, enum values as numbers, and
  // a nested type by its dotted name.
  for (const auto& [cls, member, text] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"URLConfig", "ips", endpoints},
           {"URLConfig", "socketUsed", "true"},
           {"URLConfig", "CCDUsed", "true"},
           {"URLConfig", "remoteVersion", URLConfig::remoteVersion},
           {"URLConfig", "remoteLoadPath", URLConfig::remoteLoadPath},
           {"KeyConfig", "RSAPublicKey", KeyConfig::RSAPublicKey},
           {"KeyConfig", "RSAKeyLength", "1024"},
           {"ChannelConfig", "Env", "2"},
           {"ChannelConfig", "AntiAddiction", "2"},
           {"ChannelConfig.Channel", "NONE", "0"},
           {"ChannelConfig.Channel", "Veloro", "1"},
           {"ChannelConfig.Channel", "Mirsa", "2"},
           {"CCD", "cds_url", CCD::cds_url}}) {
    EXPECT_EQ(LookupStaticText(cls, member), text) << cls << "." << member;
  }
  // One colon for each endpoint, the one before the port, so neither entry carries a scheme.
  EXPECT_EQ(std::count(endpoints.begin(), endpoints.end(), ':'), 2) << endpoints;
  // The member is static and shared with the other tests in this process, so it is put back after
  // the check.
  const std::string saved = URLConfig::remoteLoadPath;
  URLConfig::remoteLoadPath = "https://cdn.test/bundles";
  EXPECT_EQ(LookupStaticText("URLConfig", "remoteLoadPath"), "https://cdn.test/bundles") << "read at the call";
  URLConfig::remoteLoadPath = saved;
  // Names that must not resolve: wrong letter case, methods, a type used as a member, an unknown
  // class and empty names. The answer is nullopt, which differs from a member whose text is empty.
  for (const auto& [cls, member] : std::vector<std::pair<std::string, std::string>>{
           {"URLConfig", "IPS"}, {"URLConfig", "Verify"}, {"ChannelConfig", "Verify"}, {"ChannelConfig", "Channel"},
           {"CCD", "CDS_URL"}, {"ccd", "cds_url"}, {"Nothing", "cds_url"}, {"", ""}}) {
    EXPECT_EQ(LookupStaticText(cls, member), std::nullopt) << cls << "." << member;
  }
}

// The script writes two settable texts, its host is released, and a new host must read the same
// values. They can come only from the C++ statics, since the first script environment is gone by
// then.
TEST(ConfigTest, ScriptSetTextsSurviveARestartOfTheScriptSide) {
  engine::Engine engine;
  {
    // The block ends the local host pointer before the release below, so the test itself does not
    // keep the old host alive.
    auto host = SingletonMono<JsManager>::GetInstance();
    auto& env = *host->JsEnv();
    EXPECT_EQ(env.Eval<std::string>("URLConfig.remoteLoadPath"), "http://error_path");
    env.Eval("URLConfig.remoteLoadPath = 'https://cdn.test/a'; URLConfig.remoteVersion = 'v2';");
  }
  // The release and the step after it retire the first host, so the next GetInstance has to create
  // a new one.
  SingletonMono<JsManager>::ReleaseInstance();
  engine.Step();
  {
    auto host = SingletonMono<JsManager>::GetInstance();
    auto& env = *host->JsEnv();
    EXPECT_EQ(env.Eval<std::string>("URLConfig.remoteLoadPath + ' ' + URLConfig.remoteVersion"), "https://cdn.test/a v2");
  }
  // The C++ side sees the script's value too, so the assignment went through to the static.
  EXPECT_EQ(URLConfig::remoteLoadPath, "https://cdn.test/a");
  SingletonMono<JsManager>::ReleaseInstance();
  engine.Step();
  // The statics outlive both the engine and the host. Without this, a later test in the same
  // process, such as the one that expects the compiled-in remoteVersion, would find "v2".
  URLConfig::remoteLoadPath = "http://error_path";
  URLConfig::remoteVersion = "publish_ccd_220208";
}

}  // namespace
