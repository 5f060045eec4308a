// The content system against a loopback HTTP server: loads of every kind,
// download sizes and dependency downloads, failures that lose nothing, the
// request limit, reference counts and scene instances.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/errors.h"
#include "platform/content/web_request_queue.h"
#include "src/config/ccd.h"
#include "tests/content/content_fixture.h"
#include "tests/content/game_catalog.h"

namespace {

using namespace content_test;
using content::AssetKind;
using content::Item;
using content::Key;
using content::OperationStatus;
using content::WebRequestQueue;

// Drives the content system end to end: a test loads a catalog, mostly from a loopback server,
// starts operations by key and steps the engine until they finish. It then looks at the status,
// error and result, and where it matters at the cache folder and the requests the server counted.
// WebRequestQueue is one instance for the whole process, so the tests that lower its limit set it
// to 500 again. A result is a variant: AssetOf takes out the engine object and gives null when
// there is no result, when another alternative is held or when the object has a different type.
template <class T>
std::shared_ptr<T> AssetOf(const content::Operation& op) {
  if (!op.Result()) return nullptr;
  const auto* object = std::get_if<std::shared_ptr<engine::Object>>(&*op.Result());
  return object ? std::dynamic_pointer_cast<T>(*object) : nullptr;
}

// The check runs after the load has been asserted as succeeded, so it may dereference the result
// without testing it first.
struct KindCase {
  const char* key;
  AssetKind kind;
  std::function<void(const content::Operation&)> check;
};

// What each key of the game catalog (and of the example's file catalog) loads as.
std::vector<KindCase> KindCases() {
  // "coin" appears twice: once as a Sprite and once as the general Object kind, which must still
  // give the sprite. The number for "max-coins" is 2^53 + 1, which a double cannot hold; a value
  // that went through one would come back as 9007199254740992.
  return {
      {"greeting", AssetKind::TextAsset,
       [](const auto& op) { EXPECT_EQ(AssetOf<content::TextAsset>(op)->text().substr(0, 13), "Welcome back,"); }},
      {"coin", AssetKind::Sprite,
       [](const auto& op) {
         auto sprite = AssetOf<content::Sprite>(op);
         // An ASSERT leaves just the lambda it stands in, so a missing sprite ends this check
         // before the null pointer is used, and the loop goes on with the next key.
         ASSERT_TRUE(sprite);
         EXPECT_EQ(sprite->width(), 8);
         EXPECT_EQ(sprite->height(), 4);
       }},
      {"coin-texture", AssetKind::Texture2D,
       [](const auto& op) {
         auto texture = AssetOf<content::Texture2D>(op);
         ASSERT_TRUE(texture);
         EXPECT_EQ(texture->GetPixel(0, 0), 0xff0000ffu);
         EXPECT_EQ(texture->GetPixel(1, 0), 0x0000ffffu);
       }},
      {"chime", AssetKind::AudioClip,
       [](const auto& op) {
         auto clip = AssetOf<content::AudioClip>(op);
         ASSERT_TRUE(clip);
         EXPECT_EQ(clip->channels(), 1);
         EXPECT_EQ(clip->frequency(), 8000);
         // Half a second at 8000 frames per second means the clip holds 4000 frames.
         EXPECT_DOUBLE_EQ(clip->length(), 0.5);
       }},
      {"gold", AssetKind::Material,
       [](const auto& op) {
         auto material = AssetOf<content::Material>(op);
         ASSERT_TRUE(material);
         EXPECT_EQ(material->shader(), "UI/Default");
         EXPECT_EQ(material->properties()["_Glow"], 0.5);
       }},
      {"coin-prefab", AssetKind::GameObject,
       [](const auto& op) {
         auto prefab = AssetOf<content::GameObjectTemplate>(op);
         ASSERT_TRUE(prefab);
         // The asset is a template, and Instantiate makes a live object from it. That object is
         // destroyed below so that it does not stay in the engine for the cases that follow.
         auto coin = prefab->Instantiate(engine::Engine::Get());
         EXPECT_EQ(coin->GetName(), "Coin");
         engine::Engine::Destroy(coin);
       }},
      {"items", AssetKind::ListString,
       [](const auto& op) {
         EXPECT_EQ(std::get<std::vector<std::string>>(*op.Result()),
                   (std::vector<std::string>{"sword", "shield", "potion"}));
       }},
      {"max-coins", AssetKind::Int64,
       [](const auto& op) { EXPECT_EQ(std::get<std::int64_t>(*op.Result()), 9007199254740993LL); }},
      {"sale-on", AssetKind::Boolean, [](const auto& op) { EXPECT_TRUE(std::get<bool>(*op.Result())); }},
      {"bonus-room", AssetKind::SceneInstance,
       [](const auto& op) {
         // A scene is its own alternative in the result variant and not an engine object, so
         // AssetOf would return null for it.
         const auto& scene = std::get<std::shared_ptr<content::SceneInstance>>(*op.Result());
         ASSERT_EQ(scene->roots().size(), 1u);
         EXPECT_EQ(scene->roots()[0]->GetName(), "BonusRoom");
       }},
      {"coin", AssetKind::Object, [](const auto& op) { EXPECT_TRUE(AssetOf<content::Sprite>(op)); }},
  };
}

// Loads the table one key at a time on the caller's fixture, which must already have a catalog
// loaded. A failed ASSERT returns from this helper and skips the remaining keys, but the calling
// test carries on.
void LoadEachKind(ContentFixture& f) {
  for (const auto& c : KindCases()) {
    SCOPED_TRACE(std::string(c.key) + " as " + content::AssetKindName(c.kind));
    auto op = f.system().Load(c.kind, Key{c.key});
    ASSERT_TRUE(f.WaitDone(op));
    ASSERT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error().value_or("");
    EXPECT_FLOAT_EQ(op->PercentComplete(), 1.0f);
    c.check(*op);
    // Released after the check, because giving up the last reference also drops the result that
    // the check reads.
    f.system().Release(op);
  }
}

class ContentLayer : public ContentFixture {};

TEST_F(ContentLayer, LoadsEveryKindByKeyFromAnHttpCatalog) {
  HttpTestServer server;
  const auto game = ServeGameCatalog(server);
  LoadCatalog(game.url);
  LoadEachKind(*this);

  // Kinds asked of the game catalog alone: a second list kind, and catalogs that are themselves
  // loaded by key, singly and as a list.
  struct More {
    const char* key;
    AssetKind kind;
  };
  for (const More m : {More{"items-rw", AssetKind::IListString}, More{"dlc", AssetKind::IResourceLocator},
                       More{"dlcs", AssetKind::ListIResourceLocator}}) {
    SCOPED_TRACE(m.key);
    auto op = system().Load(m.kind, Key{m.key});
    ASSERT_TRUE(WaitDone(op));
    EXPECT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error().value_or("");
  }
  // The catalog loaded by key serves its own keys.
  auto note = system().Load(AssetKind::TextAsset, Key{"dlc-note"});
  ASSERT_TRUE(WaitDone(note));
  EXPECT_EQ(AssetOf<content::TextAsset>(*note)->text(), "more");
}

TEST_F(ContentLayer, LoadsEveryKindFromTheExampleFileCatalog) {
  // The same table runs against a catalog read from disk, so the example must keep the same keys
  // and values as the game catalog. A change to one needs the same change to the other.
  LoadCatalog((fs::path(HOST_SOURCE_DIR) / "examples/content/catalog.json").string());
  LoadEachKind(*this);
}

TEST_F(ContentLayer, LoadPathsWithTheContentDeliveryPlaceholderGoOverVerifiedTls) {
  // The certificate has to cover the host name in cds_url, since verification compares the two. If
  // that host changes, this name must change with it or the handshake fails.
  const auto pki = net_test::MakeTestPki({"DNS:content.example.invalid"});
  HttpTestServer server(HttpTestServer::Options{pki.server});
  content::FetchOptions options;
  options.test_trust_anchor_pem = pki.ca_pem;
  // Sends the connection to the loopback port while the URL keeps its own host name, so the
  // certificate is still checked against that name.
  options.test_connect_to = "127.0.0.1:" + std::to_string(server.Port());
  // Set before the catalog is loaded, because the catalog itself is fetched over TLS from the same
  // server.
  system().SetFetchOptions(options);

  const std::string root = CCD::cds_url.substr(CCD::cds_url.find('/', 8));  // the path of cds_url
  const std::string hero = "a hero's text";
  server.Serve(root + "/hero.bin", hero);
  // The bundle URL is written with the placeholder, and once expanded it must lead to the path
  // under which hero.bin is served above.
  const nlohmann::json catalog = {
      {"bundles",
       {{"hero.bin", {{"url", "{CCD.cds_url}/hero.bin"}, {"size", hero.size()}, {"sha256", content::Sha256Hex(hero)}}}}},
      {"locations", {{{"key", "hero"}, {"kind", "TextAsset"}, {"bundle", "hero.bin"}}}}};
  server.Serve(root + "/catalog.json", catalog.dump());

  LoadCatalog(CCD::cds_url + "/catalog.json");
  auto op = system().Load(AssetKind::TextAsset, Key{"hero"});
  ASSERT_TRUE(WaitDone(op));
  ASSERT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error().value_or("");
  EXPECT_EQ(AssetOf<content::TextAsset>(*op)->text(), hero);
  EXPECT_EQ(server.Requests(root + "/hero.bin"), 1u);

  // Without the test anchor the server's certificate is refused.
  content::FetchOptions untrusted;
  untrusted.timeout = std::chrono::seconds(10);
  // Still directed at the loopback port, so the refusal comes from the missing trust anchor and
  // not from a host that cannot be reached.
  untrusted.test_connect_to = options.test_connect_to;
  system().SetFetchOptions(untrusted);
  auto refused = system().LoadCatalog(CCD::cds_url + "/catalog.json");
  ASSERT_TRUE(WaitDone(refused));
  EXPECT_EQ(refused->Status(), OperationStatus::Failed);
  EXPECT_NE(refused->Error()->find("TLS handshake"), std::string::npos) << *refused->Error();
}

TEST_F(ContentLayer, DownloadSizeCountsWhatIsNotCachedAndADependencyDownloadFetchesIt) {
  HttpTestServer server;
  const auto game = ServeGameCatalog(server);
  LoadCatalog(game.url);
  // Returns the bytes still to be fetched for the keys. The number is copied out before the
  // release, which lets the result go.
  const auto size = [&](std::vector<Key> keys) {
    auto op = system().GetDownloadSize(keys);
    EXPECT_TRUE(WaitDone(op));
    EXPECT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error().value_or("");
    const auto bytes = std::get<std::int64_t>(*op->Result());
    system().Release(op);
    return bytes;
  };
  // "chime" needs two bundles, its own and an extra one it depends on, so both sizes count.
  const auto audio = static_cast<std::int64_t>(game.wav.size() + game.extra.size());
  EXPECT_EQ(size({Key{"chime"}}), audio);
  // The label "art" covers the chime and the coin, which adds the picture's bundle to the two
  // audio ones.
  EXPECT_EQ(size({Key{"art"}}), audio + static_cast<std::int64_t>(game.png.size()));

  // With the last argument false the handle stays valid after completion, and the test has to
  // release it. The later call passes true to see the handle released by itself.
  auto download = system().DownloadDependencies({Key{"chime"}}, 0, false);
  ASSERT_TRUE(WaitDone(download));
  ASSERT_EQ(download->Status(), OperationStatus::Succeeded) << download->Error().value_or("");
  system().Release(download);
  EXPECT_EQ(size({Key{"chime"}}), 0);
  EXPECT_EQ(size({Key{"art"}}), static_cast<std::int64_t>(game.png.size()));
  auto files = FilesIn(CacheFolder());
  // A directory listing has no fixed order, so the names are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"audio.bin", "extra.bin"}));

  // Cached bundles are not fetched again, by a download or by a load.
  server.ResetCounts();
  auto again = system().DownloadDependencies({Key{"chime"}}, 0, true);
  ASSERT_TRUE(WaitDone(again));
  EXPECT_EQ(again->Status(), OperationStatus::Succeeded);
  EXPECT_FALSE(again->IsValid()) << "auto-released once complete";
  auto clip = system().Load(AssetKind::AudioClip, Key{"chime"});
  ASSERT_TRUE(WaitDone(clip));
  EXPECT_EQ(clip->Status(), OperationStatus::Succeeded);
  // The counts were reset after the first download, so zero means that neither the second download
  // nor the load reached the server.
  EXPECT_EQ(server.Requests(), 0u);
}

TEST_F(ContentLayer, AFailedBundleFailsItsHandleAndLeavesNothingInTheCache) {
  HttpTestServer server;
  const auto game = ServeGameCatalog(server);
  LoadCatalog(game.url);
  struct Failure {
    const char* name;
    std::string body;
    content_test::Behaviour behaviour;
    const char* message;
  };
  std::string corrupt = game.text;
  // Flipping one bit keeps the length at 25 bytes, so the size check passes and the hash has to
  // find the damage.
  corrupt[0] ^= 1;
  // The catalog goes on describing the original 25 bytes while the server misbehaves. Adding "!"
  // makes 26 and fails on size; cutting the response at 5 fails in the transfer; the two status
  // codes fail as HTTP errors.
  const Failure failures[] = {
      {"corrupt", corrupt, {}, "does not match its SHA-256"},
      {"longer", game.text + "!", {}, "has 26 bytes, the catalog says 25"},
      {"truncated", game.text, Behaviour::TruncatedAt(5), "cut before the whole response"},
      {"missing", game.text, Behaviour::Status(404), "HTTP 404"},
      {"server error", game.text, Behaviour::Status(503), "HTTP 503"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    server.Serve("/game/bundles/text.bin", f.body, f.behaviour);
    auto op = system().Load(AssetKind::TextAsset, Key{"greeting"});
    ASSERT_TRUE(WaitDone(op));
    ASSERT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_NE(op->Error()->find(f.message), std::string::npos) << *op->Error();
    EXPECT_FALSE(op->Result());
    // Neither the bundle nor a partly written file may remain, or a later load could take it for a
    // cached copy.
    EXPECT_EQ(FilesIn(CacheFolder()), std::vector<std::string>{});
    // While a reference remains, a load of the same asset may be given the same handle. Releasing
    // it here lets the next pass start a new one.
    system().Release(op);
  }
  // Once the server has it right, the same load succeeds.
  server.Serve("/game/bundles/text.bin", game.text);
  auto op = system().Load(AssetKind::TextAsset, Key{"greeting"});
  ASSERT_TRUE(WaitDone(op));
  ASSERT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error().value_or("");
  EXPECT_EQ(FilesIn(CacheFolder()), std::vector<std::string>{"text.bin"});
}

TEST_F(ContentLayer, AServerThatDoesNotAnswerFailsTheLoadAtTheDeadline) {
  HttpTestServer server;
  LoadCatalog(ServeGameCatalog(server).url);
  // Held back after the catalog has loaded, so the missing answer affects just the bundle request.
  server.SetBehaviour("/game/bundles/text.bin", Behaviour::Held());
  content::FetchOptions options;
  // Far below the ten seconds that WaitDone allows, so the handle finishes through the fetch's own
  // deadline and not because the test gave up.
  options.timeout = std::chrono::milliseconds(100);
  system().SetFetchOptions(options);
  auto op = system().Load(AssetKind::TextAsset, Key{"greeting"});
  ASSERT_TRUE(WaitDone(op));
  EXPECT_EQ(op->Status(), OperationStatus::Failed);
  EXPECT_NE(op->Error()->find("timed out"), std::string::npos) << *op->Error();
  EXPECT_EQ(FilesIn(CacheFolder()), std::vector<std::string>{});
  // Lets the held response go before the server leaves scope.
  server.Release("/game/bundles/text.bin");
}

TEST_F(ContentLayer, ABadCatalogFailsItsHandleAndKeepsTheLocatorsThere) {
  HttpTestServer server;
  const auto game = ServeGameCatalog(server);
  LoadCatalog(game.url);
  server.Serve("/broken.json", "{\"locations\": [");
  // The URL and the hash are malformed too, yet the error expected below names the bundle, so the
  // name has to be checked before them.
  server.Serve("/refused.json", R"({"bundles": {"..": {"url": "x", "size": 1, "sha256": "00"}}, "locations": []})");
  struct Bad {
    std::string url;
    const char* message;
  };
  for (const auto& bad : {Bad{server.Url("/broken.json"), "is not JSON"}, Bad{server.Url("/nothing.json"), "HTTP 404"},
                          Bad{server.Url("/refused.json"), "bundle '..'"},
                          Bad{(data_ / "absent.json").string(), "cannot read"}}) {
    SCOPED_TRACE(bad.url);
    auto op = system().LoadCatalog(bad.url);
    ASSERT_TRUE(WaitDone(op));
    ASSERT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_NE(op->Error()->find(bad.message), std::string::npos) << *op->Error();
  }
  // Just the game catalog is left: the four failed loads added no locator and removed none.
  ASSERT_EQ(system().Locators().size(), 1u);
  auto op = system().Load(AssetKind::TextAsset, Key{"greeting"});
  ASSERT_TRUE(WaitDone(op));
  EXPECT_EQ(op->Status(), OperationStatus::Succeeded);
}

TEST_F(ContentLayer, LocalDataThatIsNoRegularFileOrTooLongFailsItsHandle) {
  // A sparse file past the cap: refused by its size, never read.
  const fs::path huge = data_ / "huge.bin";
  std::ofstream(huge).close();
  // 256 << 20 is 268435456 bytes, the cap quoted in the message below, and one more byte is the
  // smallest size that must be refused.
  fs::resize_file(huge, (std::uintmax_t{256} << 20) + 1);
  const fs::path fifo = data_ / "pipe";
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  // The file type must be noticed without such a wait, or the load would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Bad {
    std::string id;
    std::string message;
  };
  const std::vector<Bad> bad = {
      {"/dev/zero", "cannot read /dev/zero: not a regular file"},
      {data_.string(), "cannot read " + data_.string() + ": not a regular file"},
      {fifo.string(), "cannot read " + fifo.string() + ": not a regular file"},
      {huge.string(), "cannot read " + huge.string() + ": it is longer than 268435456 bytes"},
      {(data_ / "absent.txt").string(), "cannot read " + (data_ / "absent.txt").string() + ": No such file"},
  };
  nlohmann::json locations = nlohmann::json::array();
  // The index ties each location to its entry: key "k0" names /dev/zero, "k1" the folder, and so
  // on. The loads below rebuild the keys in the same way.
  for (std::size_t i = 0; i < bad.size(); ++i) {
    locations.push_back({{"key", "k" + std::to_string(i)}, {"kind", "TextAsset"}, {"id", bad[i].id}});
  }
  const fs::path catalog = data_ / "local.json";
  // The temporary stream is closed at the end of this statement, so the catalog is complete on
  // disk before it is loaded.
  std::ofstream(catalog) << nlohmann::json{{"locations", locations}}.dump();
  LoadCatalog(catalog.string());
  for (std::size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(bad[i].id);
    auto op = system().Load(AssetKind::TextAsset, Key{"k" + std::to_string(i)});
    ASSERT_TRUE(WaitDone(op));
    ASSERT_EQ(op->Status(), OperationStatus::Failed);
    // rfind with position 0 succeeds just when the error starts with the message. Whatever follows
    // is left open, such as the rest of the system's text after "No such file".
    EXPECT_EQ(op->Error()->rfind(bad[i].message, 0), 0u) << *op->Error();
  }
  // A catalog path that names a folder fails the same way.
  auto folder = system().LoadCatalog(data_.string());
  ASSERT_TRUE(WaitDone(folder));
  // Compares the whole text, and an absent error would fail as well.
  EXPECT_EQ(folder->Error(), "cannot read " + data_.string() + ": not a regular file");
}

TEST_F(ContentLayer, KeysWithoutContentFailThroughTheHandle) {
  HttpTestServer server;
  LoadCatalog(ServeGameCatalog(server).url);
  struct Missing {
    Key key;
    AssetKind kind;
    const char* message;
  };
  // The first key does not exist. The second exists but not as a Sprite, so the message adds the
  // kind. The third is not a string key and is printed without quotes.
  for (const auto& m : {Missing{Key{"nothing"}, AssetKind::TextAsset, "No content for the key 'nothing'"},
                        Missing{Key{"greeting"}, AssetKind::Sprite, "No content for the key 'greeting' (Sprite)"},
                        Missing{Key::Other("5"), AssetKind::Object, "No content for the key 5"}}) {
    SCOPED_TRACE(m.message);
    auto op = system().Load(m.kind, m.key);
    ASSERT_TRUE(WaitDone(op));
    EXPECT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_NE(op->Error()->find(m.message), std::string::npos) << *op->Error();
  }
  // The modes in use are 0, 1 and 2, so 3 is the first unknown one. It is reported through the
  // handle like a missing key and does not throw from the call.
  auto bad_mode = system().LoadAll(AssetKind::Object, {Key{"ui"}}, 3, nullptr);
  ASSERT_TRUE(WaitDone(bad_mode));
  EXPECT_EQ(bad_mode->Error(), "unknown merge mode 3");
}

TEST_F(ContentLayer, MergeModesTakeTheFirstKeyTheUnionOrTheIntersection) {
  HttpTestServer server;
  LoadCatalog(ServeGameCatalog(server).url);
  struct Case {
    int mode;
    std::vector<std::string> names;
  };
  // "ui" holds greeting and coin, "art" holds coin and chime. Mode 0 takes the first key's two,
  // mode 1 joins both lists with coin kept once, and mode 2 leaves coin, the one they share.
  for (const auto& c : {Case{0, {"greeting", "coin"}}, Case{1, {"greeting", "coin", "chime"}}, Case{2, {"coin"}}}) {
    SCOPED_TRACE(c.mode);
    std::vector<std::string> seen;
    // The callback receives the items one by one, so the comparison below checks their order as
    // well as their names.
    auto op = system().LoadAll(AssetKind::Object, {Key{"ui"}, Key{"art"}}, c.mode, [&](const Item& item) {
      seen.push_back(std::get<std::shared_ptr<engine::Object>>(item)->GetName());
    });
    ASSERT_TRUE(WaitDone(op));
    ASSERT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error().value_or("");
    EXPECT_EQ(seen, c.names);
    EXPECT_EQ(op->Results().size(), c.names.size());
    system().Release(op);
  }
}

TEST_F(ContentLayer, WithALimitOfOneTheSecondRequestStartsWhenTheFirstEnds) {
  HttpTestServer server;
  const auto game = ServeGameCatalog(server);
  LoadCatalog(game.url);
  auto& queue = content::WebRequestQueue::Instance();
  // Restores the limit in a destructor because a failed ASSERT returns from the test early, and
  // the queue outlives it.
  struct Restore {
    ~Restore() { content::WebRequestQueue::Instance().SetMaxConcurrentRequests(500); }
  } restore;
  queue.SetMaxConcurrentRequests(1);
  // Both answers are held back so that neither download can end before the test has looked at the
  // queue.
  server.SetBehaviour("/game/bundles/text.bin", Behaviour::Held());
  server.SetBehaviour("/game/bundles/art.bin", Behaviour::Held());
  // Forgets the catalog request, so the counts below cover the two bundles alone.
  server.ResetCounts();

  auto first = system().DownloadDependencies({Key{"greeting"}}, 0, false);
  auto second = system().DownloadDependencies({Key{"coin"}}, 0, false);
  ASSERT_TRUE(StepUntil([&] { return server.Requests() == 1; }));
  // Gives the second request twenty more frames in which it would show up if the limit were not
  // kept.
  for (int i = 0; i < 20; ++i) engine().Step();
  EXPECT_EQ(server.Requests(), 1u) << "the second waits while the first runs";
  EXPECT_EQ(queue.Waiting(), 1u);
  server.Release("/game/bundles/text.bin");
  ASSERT_TRUE(WaitDone(first));
  // The end of the first request frees the only slot, and the waiting one is then started from the
  // queue.
  ASSERT_TRUE(StepUntil([&] { return server.Requests() == 2; }));
  EXPECT_EQ(server.Arrivals(), (std::vector<std::string>{"/game/bundles/text.bin", "/game/bundles/art.bin"}));
  server.Release("/game/bundles/art.bin");
  ASSERT_TRUE(WaitDone(second));
  EXPECT_EQ(first->Status(), OperationStatus::Succeeded);
  EXPECT_EQ(second->Status(), OperationStatus::Succeeded);
  // The highest number of requests open at one time, which shows that the two never overlapped
  // even between the checks.
  EXPECT_EQ(server.MaxInFlight(), 1);
}

TEST_F(ContentLayer, AQueuedFetchWhoseStartThrowsFailsEveryWaiterAndALaterLoadTriesAgain) {
  HttpTestServer server;
  LoadCatalog(ServeGameCatalog(server).url);
  auto& queue = WebRequestQueue::Instance();
  queue.SetMaxConcurrentRequests(1);
  WebRequestQueue::Finish blocker;
  // Fills the single slot with a job that does nothing but keep its finish callback, so the queue
  // stays full until blocker() is called.
  queue.Enqueue([&](WebRequestQueue::Finish finish) { blocker = std::move(finish); }, {});
  content::FetchOptions failing;
  // Makes the start of a fetch throw. It is set after the catalog has loaded, which needs a
  // working fetch.
  failing.test_start_failure = "no sockets left";
  system().SetFetchOptions(failing);
  // Two handles wait for the one download of the bundle.
  auto sprite = system().Load(AssetKind::Sprite, Key{"coin"});
  auto texture = system().Load(AssetKind::Texture2D, Key{"coin-texture"});
  // One waiting entry for two loads: the sprite and the texture come from the same bundle and
  // share its download.
  ASSERT_TRUE(StepUntil([&] { return queue.Waiting() == 1; }));
  // Frees the slot, so the queued fetch is started and throws. Both handles must then receive that
  // error.
  blocker();
  for (const auto& op : {sprite, texture}) {
    ASSERT_TRUE(WaitDone(op));
    EXPECT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_NE(op->Error()->find("could not start: no sockets left"), std::string::npos) << *op->Error();
    system().Release(op);
  }
  // A start that throws has to give its slot back; with a limit of one, the load below would
  // otherwise wait forever.
  EXPECT_EQ(queue.Running(), 0);
  system().SetFetchOptions({});
  // The failure is not remembered for the bundle: with the default options back, the same key is
  // fetched again and succeeds.
  auto again = system().Load(AssetKind::Sprite, Key{"coin"});
  ASSERT_TRUE(WaitDone(again));
  EXPECT_EQ(again->Status(), OperationStatus::Succeeded) << again->Error().value_or("");
  queue.SetMaxConcurrentRequests(500);
}

TEST_F(ContentLayer, LoadsOfOneAssetShareAHandleCountedByReference) {
  HttpTestServer server;
  LoadCatalog(ServeGameCatalog(server).url);
  auto a = system().Load(AssetKind::TextAsset, Key{"greeting"});
  auto b = system().Load(AssetKind::TextAsset, Key{"greeting"});
  // The second load comes before the first is done and still gets the same handle; the third,
  // below, joins after completion.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->ReferenceCount(), 2);
  ASSERT_TRUE(WaitDone(a));
  auto c = system().Load(AssetKind::TextAsset, Key{"greeting"});
  EXPECT_EQ(c, a);
  EXPECT_EQ(a->ReferenceCount(), 3);
  // Three loads made three references, so two releases leave one, and the handle and its asset
  // must still be usable.
  system().Release(a);
  system().Release(a);
  EXPECT_TRUE(a->IsValid());
  EXPECT_TRUE(AssetOf<content::TextAsset>(*a));
  system().Release(a);
  EXPECT_FALSE(a->IsValid());
  EXPECT_FALSE(a->Result()) << "the result is let go with the last reference";
  // The count is already at zero, so one release too many is an error and is not ignored.
  EXPECT_THROW(system().Release(a), content::ContentError);
  EXPECT_THROW(system().Release(nullptr), content::ContentError);
  auto d = system().Load(AssetKind::TextAsset, Key{"greeting"});
  // The variable a still keeps the old handle in memory, so its address cannot be reused and a
  // different pointer proves that a new handle was made.
  EXPECT_NE(d, a);
  EXPECT_EQ(d->ReferenceCount(), 1);

  // A handle released before it is done never completes for anyone.
  int completed = 0;
  auto e = system().Load(AssetKind::Sprite, Key{"coin"});
  e->AddCompleted([&](auto) { ++completed; });
  system().Release(e);
  for (int i = 0; i < 50; ++i) engine().Step();
  EXPECT_EQ(completed, 0);
}

TEST_F(ContentLayer, ASceneInstanceIsLoadedBesideTheSceneAndUnloadedByItsRelease) {
  HttpTestServer server;
  LoadCatalog(ServeGameCatalog(server).url);
  auto op = system().Load(AssetKind::SceneInstance, Key{"bonus-room"});
  ASSERT_TRUE(WaitDone(op));
  ASSERT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error().value_or("");
  // The scene and its root are copied out as shared pointers, because the release below drops the
  // operation's result and both are examined afterwards.
  const auto scene = std::get<std::shared_ptr<content::SceneInstance>>(*op->Result());
  const auto room = scene->roots().at(0);
  EXPECT_TRUE(engine::IsAlive(room));
  EXPECT_TRUE(scene->IsLoaded());
  system().Release(op);
  // The scene is examined after one step; nothing is claimed about its state between the release
  // and that frame.
  engine().Step();
  EXPECT_FALSE(scene->IsLoaded());
  EXPECT_FALSE(engine::IsAlive(room));
}

TEST_F(ContentLayer, CompletionRunsOnTheMainThreadAtAPump) {
  HttpTestServer server;
  LoadCatalog(ServeGameCatalog(server).url);
  auto op = system().Load(AssetKind::TextAsset, Key{"greeting"});
  std::vector<std::thread::id> threads;
  op->AddCompleted([&](const std::shared_ptr<content::Operation>& done) {
    EXPECT_EQ(done, op);
    threads.push_back(std::this_thread::get_id());
  });
  // WaitDone steps once more after the handle is done, so the first callback has run by the time
  // the entries are counted below.
  ASSERT_TRUE(WaitDone(op));
  // Added after completion: runs at the next pump, not inside the call.
  op->AddCompleted([&](auto) { threads.push_back(std::this_thread::get_id()); });
  EXPECT_EQ(threads.size(), 1u);
  engine().Step();
  ASSERT_EQ(threads.size(), 2u);
  // Engine steps are made by this test's own thread, so matching ids show that the callbacks ran
  // inside a step and not on a thread doing the loading.
  for (const auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
