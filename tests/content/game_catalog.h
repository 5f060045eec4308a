/*
 * Builds a catalog as JSON, registers it and the documents it names on the given server under one
 * base path, and returns the catalog's address with the raw bundle bytes. Each bundle's size and
 * digest are computed from the very bytes that are served, so the two agree by construction. Apart
 * from one absolute id, references are relative names that match paths under the same base.
 */
#pragma once
// A catalog of every asset kind, served with its bundles by a test server:
// texts, a sprite and a texture from one bundle, an audio clip whose bundle
// depends on a further one, and data fetched straight from URLs.

#include <string>

#include <nlohmann/json.hpp>

#include "tests/content/content_fixture.h"

namespace content_test {

// The bundle members hold what was served, for comparison with what a load gives back.
struct GameCatalog {
  std::string url;  // of catalog.json
  std::string text, png, wav, extra;  // bundle bytes
};

// Paths are made by plain concatenation, so base needs a leading slash and no trailing one:
// "/game" gives "/game/bundles/art.bin". Different bases can share one server, while the same base
// replaces the earlier entries.
inline GameCatalog ServeGameCatalog(HttpTestServer& server, const std::string& base = "/game") {
  GameCatalog g;
  g.text = "Welcome back, adventurer!";
  g.png = ReadSourceFile("examples/content/assets/coin.png");
  g.wav = ReadSourceFile("examples/content/assets/chime.wav");
  g.extra = std::string(4096, 'x');
  // Registers the bytes and returns their catalog entry in one step. The url in the entry leaves
  // out base, because it is relative to catalog.json.
  const auto bundle = [&](const std::string& name, const std::string& bytes) {
    server.Serve(base + "/bundles/" + name, bytes);
    return nlohmann::json{{"url", "bundles/" + name}, {"size", bytes.size()}, {"sha256", content::Sha256Hex(bytes)}};
  };
  // No location names extra.bin as its bundle; it is reached only as a dependency of "chime". The
  // "max-coins" value is 2^53 + 1, which a double cannot hold, so a reader going through floating
  // point would yield 9007199254740992.
  nlohmann::json catalog = {
      {"id", "game"},
      {"bundles",
       {{"text.bin", bundle("text.bin", g.text)},
        {"art.bin", bundle("art.bin", g.png)},
        {"audio.bin", bundle("audio.bin", g.wav)},
        {"extra.bin", bundle("extra.bin", g.extra)}}},
      {"locations",
       nlohmann::json::array({
           {{"key", "greeting"}, {"labels", {"ui"}}, {"kind", "TextAsset"}, {"bundle", "text.bin"}},
           {{"key", "coin"}, {"labels", {"ui", "art"}}, {"kind", "Sprite"}, {"bundle", "art.bin"}},
           {{"key", "coin-texture"}, {"kind", "Texture2D"}, {"bundle", "art.bin"}},
           {{"key", "chime"},
            {"labels", {"art"}},
            {"kind", "AudioClip"},
            {"bundle", "audio.bin"},
            {"dependencies", {"extra.bin"}}},
           {{"key", "gold"}, {"kind", "Material"}, {"id", server.Url(base + "/gold.json")}},
           {{"key", "coin-prefab"}, {"kind", "GameObject"}, {"id", "prefab.json"}},
           {{"key", "bonus-room"}, {"kind", "SceneInstance"}, {"id", "room.json"}},
           {{"key", "items"}, {"kind", "ListString"}, {"id", "items.json"}},
           {{"key", "items-rw"}, {"kind", "IListString"}, {"id", "items.json"}},
           {{"key", "dlc"}, {"kind", "IResourceLocator"}, {"id", "dlc.json"}},
           {{"key", "dlcs"}, {"kind", "ListIResourceLocator"}, {"id", "dlcs.json"}},
           {{"key", "max-coins"}, {"kind", "Int64"}, {"value", 9007199254740993LL}},
           {{"key", "sale-on"}, {"kind", "Boolean"}, {"value", true}},
       })}};
  server.Serve(base + "/catalog.json", catalog.dump());
  server.Serve(base + "/gold.json", R"({"shader": "UI/Default", "properties": {"_Glow": 0.5}})");
  server.Serve(base + "/prefab.json", R"({"objects": [{"id": "c", "name": "Coin"}]})");
  // The parent "r" refers to the first object's id, not to its name.
  server.Serve(base + "/room.json",
               R"({"objects": [{"id": "r", "name": "BonusRoom"}, {"id": "d", "name": "Door", "parent": "r"}]})");
  server.Serve(base + "/items.json", R"(["sword", "shield", "potion"])");
  server.Serve(base + "/dlc.json",
               R"({"id": "dlc", "locations": [{"key": "dlc-note", "kind": "TextAsset", "value": "more"}]})");
  // Lists the same dlc.json that the "dlc" location names directly.
  server.Serve(base + "/dlcs.json", R"(["dlc.json"])");
  g.url = server.Url(base + "/catalog.json");
  return g;
}

}  // namespace content_test
