// Catalog parsing, placeholder expansion, bundle names and the disk cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/content/catalog.h"
#include "platform/content/disk_cache.h"
#include "platform/content/errors.h"
#include "src/config/ccd.h"
#include "src/config/static_members.h"
#include "src/config/url_config.h"

namespace {

namespace fs = std::filesystem;
using content::ContentError;

// Checks how catalog text becomes a locator, how placeholders in its references expand, which
// bundle names are accepted and what the disk cache keeps. The catalog cases pass JSON literals to
// ParseCatalog with LookupStaticText as the lookup, then hand the references held by the locator
// to ResolveReference, so parsing and resolving are tested as two steps. Refusals are expected as
// ContentError. The hash declared here has the form of a SHA-256 in hexadecimal and belongs to no
// content, which is enough because the catalog cases never compare it with bytes.
const std::string kHash(64, 'a');

struct BadCatalog {
  const char* name;
  std::string text;
  std::string source;
  const char* message;  // a part of the error
};

TEST(Catalog, RefusesWhatItCannotServeAndSaysWhy) {
  // A bare "bundles" member without outer braces, which the remote catalog case adds. The raw
  // string stops just after the opening quote of the hash value, so the pieces join as "sha256":
  // "aaa…a".
  const std::string okBundle = R"("bundles": {"b.bin": {"url": "http://h/b.bin", "size": 3, "sha256": ")" + kHash + R"("}})";
  // Entries that probe one bundle field keep the others well formed, so the message comes from the
  // check in question: "negative size" still has a proper URL and a 64-digit hash.
  const BadCatalog cases[] = {
      {"not JSON", "{nope", "/c/catalog.json", "is not JSON"},
      {"not an object", "[]", "/c/catalog.json", "must be a JSON object"},
      {"no locations", "{}", "/c/catalog.json", "\"locations\" must be an array"},
      {"unknown kind", R"({"locations": [{"key": "a", "kind": "Mesh", "id": "a.txt"}]})", "/c/catalog.json",
       "unknown \"kind\""},
      {"two sources", R"({"locations": [{"key": "a", "kind": "TextAsset", "id": "a.txt", "value": 1}]})",
       "/c/catalog.json", "exactly one of"},
      {"unknown bundle", R"({"locations": [{"key": "a", "kind": "TextAsset", "bundle": "x.bin"}]})", "/c/catalog.json",
       "unknown bundle 'x.bin'"},
      {"bundle name climbing out", R"({"bundles": {"../evil": {"url": "http://h/e", "size": 1, "sha256": ")" + kHash +
                                       R"("}}, "locations": []})",
       "/c/catalog.json", "bundle '../evil'"},
      {"bundle name with a slash", R"({"bundles": {"a/b": {"url": "http://h/e", "size": 1, "sha256": ")" + kHash +
                                       R"("}}, "locations": []})",
       "/c/catalog.json", "bundle 'a/b'"},
      {"short hash", R"({"bundles": {"b.bin": {"url": "http://h/b", "size": 1, "sha256": "abc"}}, "locations": []})",
       "/c/catalog.json", "64 hexadecimal digits"},
      {"negative size", R"({"bundles": {"b.bin": {"url": "http://h/b", "size": -1, "sha256": ")" + kHash +
                            R"("}}, "locations": []})",
       "/c/catalog.json", "byte count"},
      {"bundle from a file", R"({"bundles": {"b.bin": {"url": "/etc/passwd", "size": 1, "sha256": ")" + kHash +
                                 R"("}}, "locations": []})",
       "/c/catalog.json", "http or https URL"},
      {"remote catalog naming a file",
       "{" + okBundle + R"(, "locations": [{"key": "a", "kind": "TextAsset", "id": "file:///etc/passwd"}]})",
       "http://h/catalog.json", "may not name a local file"},
      {"unknown placeholder", R"({"locations": [{"key": "a", "kind": "TextAsset", "id": "{CCD.nothing}/a"}]})",
       "/c/catalog.json", "unknown placeholder {CCD.nothing}"},
      {"unclosed placeholder", R"({"locations": [{"key": "a", "kind": "TextAsset", "id": "{CCD.cds_url/a"}]})",
       "/c/catalog.json", "unclosed placeholder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)content::ParseCatalog(c.text, c.source, &LookupStaticText);
      // Reached when the parser returns instead of throwing; without this a catalog accepted by
      // mistake would pass unnoticed.
      ADD_FAILURE() << "parsed";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.source), std::string::npos) << e.what();
    }
  }
}

TEST(Catalog, KeysLocationsAndResolvedReferences) {
  const auto locator = content::ParseCatalog(R"({
    "id": "main",
    "bundles": {"art.bin": {"url": "{CCD.cds_url}/art.bin", "size": 3, "sha256": ")" + kHash + R"("}},
    "locations": [
      {"key": "hero", "labels": ["art", "people"], "kind": "Sprite", "bundle": "art.bin"},
      {"key": "intro", "labels": ["text"], "kind": "TextAsset", "id": "texts/intro.txt"},
      {"key": "villain", "labels": ["art", "people"], "kind": "Sprite", "bundle": "art.bin"}
    ]})",
                                             "/game/content/catalog.json", &LookupStaticText);
  EXPECT_EQ(locator->LocatorId(), "main");
  // Location keys come first in catalog order, then labels in order of first appearance, each
  // listed once although "art" and "people" stand on two locations.
  EXPECT_EQ(locator->Keys(), (std::vector<std::string>{"hero", "intro", "villain", "art", "people", "text"}));
  ASSERT_EQ(locator->Locate("art").size(), 2u);
  EXPECT_EQ(locator->Locate("art")[1]->key, "villain");
  const auto resolve = [&](const std::string& ref, bool httpOnly) {
    return content::ResolveReference(locator->Source(), ref, &LookupStaticText, httpOnly);
  };
  // A relative id is joined to the folder of the catalog's source: /game/content/catalog.json
  // loses its last part and gains texts/intro.txt.
  EXPECT_EQ(resolve(locator->Locate("intro")[0]->id, false), "/game/content/texts/intro.txt");
  ASSERT_NE(locator->FindBundle("art.bin"), nullptr);
  EXPECT_EQ(resolve(locator->FindBundle("art.bin")->url, true), CCD::cds_url + "/art.bin");
  // The reference that resolved above is refused here because httpOnly demands a URL and this one
  // ends as a file path.
  EXPECT_THROW((void)resolve("texts/intro.txt", true), ContentError);
}

TEST(Catalog, ReferencesReadThePlaceholdersAsTheyAreAtEachUse) {
  // The setting is static and shared with the other tests in the process, so its value is kept and
  // put back at the end.
  const std::string before = URLConfig::remoteLoadPath;
  URLConfig::remoteLoadPath = "http://first.example";
  const auto locator = content::ParseCatalog(R"({
    "bundles": {"b.bin": {"url": "{URLConfig.remoteLoadPath}/b.bin", "size": 1, "sha256": ")" + kHash + R"("}},
    "locations": [{"key": "b", "kind": "TextAsset", "bundle": "b.bin"}]})",
                                             "/c/catalog.json", &LookupStaticText);
  URLConfig::remoteLoadPath = "https://second.example/v2";
  const content::Bundle& bundle = *locator->FindBundle("b.bin");
  EXPECT_EQ(content::ResolveReference(bundle.source, bundle.url, &LookupStaticText, true),
            "https://second.example/v2/b.bin");
  // A value that no longer makes a URL fails the use, not the process.
  URLConfig::remoteLoadPath = "/etc";
  // The reference now expands to /etc/b.bin, a local path, which httpOnly refuses.
  EXPECT_THROW((void)content::ResolveReference(bundle.source, bundle.url, &LookupStaticText, true), ContentError);
  URLConfig::remoteLoadPath = before;
}

TEST(Catalog, PlaceholdersExpandThroughTheConfigurationLookup) {
  EXPECT_EQ(content::ExpandPlaceholders("{CCD.cds_url}/x", &LookupStaticText), CCD::cds_url + "/x");
  EXPECT_EQ(content::ExpandPlaceholders("no braces", &LookupStaticText), "no braces");
  // Numbers and booleans are written as plain text, and the literal characters around the braces
  // stay in place.
  EXPECT_EQ(content::ExpandPlaceholders("v{KeyConfig.RSAKeyLength}-{ChannelConfig.Env}-{URLConfig.CCDUsed}",
                                        &LookupStaticText),
            "v1024-2-true");
  // An array expands to its elements joined by commas, without spaces.
  EXPECT_EQ(content::ExpandPlaceholders("{URLConfig.ips}", &LookupStaticText), URLConfig::ips[0] + "," + URLConfig::ips[1]);
  EXPECT_THROW((void)content::ExpandPlaceholders("{URLConfig.nothing}", &LookupStaticText), ContentError);
  EXPECT_THROW((void)content::ExpandPlaceholders("{nodot}", &LookupStaticText), ContentError);
}

TEST(DiskCache, BundleNamesNeverLeaveTheFolder) {
  const content::DiskCache cache(fs::temp_directory_path() / "content_names");
  // The last two names hold a line break and a UTF-8 letter outside ASCII.
  for (const char* bad : {"", "..", "../x", "a/b", "a\\b", ".hidden", "/etc/passwd", "x\n", "n\xc3\xa9"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(content::IsSafeBundleName(bad));
    EXPECT_THROW((void)cache.PathOf(bad), ContentError);
  }
  EXPECT_EQ(cache.PathOf("art-1.2_b.bin"), cache.Folder() / "art-1.2_b.bin");
  // Made of an allowed letter throughout, so its length is the reason for the refusal.
  EXPECT_FALSE(content::IsSafeBundleName(std::string(201, 'a')));
}

TEST(DiskCache, StoresOnlyWhatMatchesAndLeavesNothingElse) {
  // The process id keeps parallel runs apart; the folder is cleared in case an earlier process had
  // the same id.
  const fs::path folder = fs::temp_directory_path() / ("content_cache_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  const content::DiskCache cache(folder);
  content::Bundle bundle{"b.bin", "http://h/b.bin", 5, content::Sha256Hex("hello"), "/c/catalog.json"};
  EXPECT_FALSE(cache.Contains(bundle));
  EXPECT_THROW(cache.Store(bundle, "hellO"), ContentError);  // same size, other bytes
  EXPECT_THROW(cache.Store(bundle, "hell"), ContentError);
  // The folder may be absent or empty after refused stores, but a leftover temporary file would
  // fail this.
  EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
  cache.Store(bundle, "hello");
  EXPECT_TRUE(cache.Contains(bundle));
  EXPECT_EQ(cache.Read(bundle), "hello");
  // A cached file changed behind the cache's back is refused and removed.
  { std::ofstream(folder / "b.bin", std::ios::binary) << "jello"; }
  // "jello" has the expected five bytes, so a size check would let it through and the hash has to
  // catch it.
  EXPECT_THROW((void)cache.Read(bundle), ContentError);
  EXPECT_FALSE(fs::exists(folder / "b.bin"));
  fs::remove_all(folder);
}

}  // namespace
