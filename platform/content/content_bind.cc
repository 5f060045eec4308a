// The content-delivery layer as scripts see it, under the global `Content`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/content/content_values.h"
#include "platform/content/errors.h"
#include "platform/content/operation.h"
#include "platform/content/web_request_queue.h"
#include "platform/engine/engine.h"
#include "platform/script/bind.h"

namespace {

using namespace content;

// The integer test has to come before the general number test, because is_number() is true for
// integers too: 3 becomes Integer(3), 3.5 becomes Number(3.5), and [1,2] falls through to the text
// "[1,2]".
script::Any JsonToAny(const nlohmann::json& value) {
  if (value.is_boolean()) return script::Any::Bool(value.get<bool>());
  if (value.is_number_integer()) return script::Any::Integer(value.get<std::int64_t>());
  if (value.is_number()) return script::Any::Number(value.get<double>());
  if (value.is_string()) return script::Any::String(value.get<std::string>());
  if (value.is_null()) return script::Any::Null();
  return script::Any::String(value.dump());  // arrays and objects as their JSON text
}

// Copies the bytes into a vector of their own, so a script that writes into the buffer does not
// change the asset's string. A char of -1 arrives as the byte 255.
script::ArrayBuffer Bytes(const std::string& bytes) {
  return script::ArrayBuffer::Over(std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
}

// Being a namespace-scope constant, this is constructed at start-up without a call from elsewhere.
// The quoted names are the script-side interface: renaming one breaks scripts while the C++ still
// compiles.
const script::Registration kContent([] {
  // Scripts compare Status with these names, so a new OperationStatus enumerator needs an entry
  // here as well.
  script::Enum<OperationStatus>("Content.OperationStatus", {{"None", OperationStatus::None},
                                                            {"Succeeded", OperationStatus::Succeeded},
                                                            {"Failed", OperationStatus::Failed}});
  // The getters read the handle at the moment of access, so a script may poll IsDone or
  // PercentComplete. DebugName is the description given when the operation was made, such as
  // "loading the catalog " and its path.
  script::Class<Operation>("Content.OperationHandle")
      .Property("Status", &Operation::Status)
      .Property("IsDone", &Operation::IsDone)
      .Property("IsValid", &Operation::IsValid)
      .Property("PercentComplete", &Operation::PercentComplete)
      .Property("ReferenceCount", &Operation::ReferenceCount)
      .Property("DebugName", [](const Operation& op) { return op.Description(); })
      .Property("Error", [](const Operation& op) { return op.Error(); })
      // An asset handle's asset, a list handle's host List of assets, a size
      // query's byte count; null until it succeeded.
      .Property("Result",
                [](const Operation& op) {
                  // Null covers both a running and a failed operation; a script tells them apart
                  // by Status or Error.
                  if (op.Status() != OperationStatus::Succeeded) return script::Any::Null();
                  // The shape decides where the result lives: an AssetList handle fills Results(),
                  // the others Result(). A new List is built on each read, so changing it leaves
                  // the handle alone, and no results give an empty List instead of null.
                  if (op.shape() == Operation::Shape::AssetList) {
                    auto list = std::make_shared<script::List>();
                    for (const auto& item : op.Results()) list->Add(ToAny(item));
                    return script::Any::Object(list);
                  }
                  // An operation can succeed without an item, as DownloadDependencies does, so
                  // null alone does not mean failure.
                  return op.Result() ? ToAny(*op.Result()) : script::Any::Null();
                })
      .Event(
          "Completed",
          [](Operation& op, Operation::Callback fn) { op.AddCompleted(std::move(fn)); },
          [](Operation& op, Operation::Callback fn) { op.RemoveCompleted(fn); });

  script::Class<ResourceLocator>("Content.ResourceLocator")
      .Property("LocatorId", &ResourceLocator::LocatorId)
      .Property("Keys", &ResourceLocator::Keys);

  script::Class<TextAsset>("Content.TextAsset")
      .Base<engine::Object>()
      .Property("text", &TextAsset::text)
      .Property("bytes", [](const TextAsset& t) { return Bytes(t.bytes()); });
  script::Class<Texture2D>("Content.Texture2D")
      .Base<engine::Object>()
      .Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height)
      .Method("GetPixel", &Texture2D::GetPixel)
      // RGBA bytes, rows top to bottom.
      .Method("GetRawTextureData", [](const Texture2D& t) {
        // Copies the pixels on each call, so writes to the buffer do not reach the texture. A 4 by
        // 2 texture gives 4 * 2 * 4 = 32 bytes; a script that reads many pixels should keep the
        // buffer.
        return script::ArrayBuffer::Over(std::make_shared<std::vector<std::uint8_t>>(t.pixels()));
      });
  script::Class<Sprite>("Content.Sprite")
      .Base<engine::Object>()
      .Property("texture", &Sprite::texture)
      .Property("width", &Sprite::width)
      .Property("height", &Sprite::height);
  script::Class<AudioClip>("Content.AudioClip")
      .Base<engine::Object>()
      .Property("length", &AudioClip::length)
      .Property("channels", &AudioClip::channels)
      .Property("frequency", &AudioClip::frequency)
      .Property("samples", &AudioClip::samples);
  script::Class<Material>("Content.Material")
      .Base<engine::Object>()
      .Property("shader", &Material::shader)
      .Method("HasProperty", &Material::HasProperty)
      // Numbers, texts, truth values and null as themselves; arrays and
      // objects as their JSON text; undefined for a missing property.
      .Method("GetProperty",
              [](const Material& m, const std::string& name) {
                // The presence test must come first, since nlohmann::json does not allow a const
                // object to be indexed by a missing key. It also keeps a property whose value is
                // null distinct from one that is absent.
                return m.HasProperty(name) ? JsonToAny(m.properties()[name]) : script::Any();
              })
      .Property("PropertyNames", [](const Material& m) {
        std::vector<std::string> names;
        for (const auto& [name, value] : m.properties().items()) names.push_back(name);
        return names;
      });
  // The engine is looked up when the script calls Instantiate, not when the class is registered at
  // start-up.
  script::Class<GameObjectTemplate>("Content.GameObjectTemplate")
      .Base<engine::Object>()
      .Method("Instantiate", [](const GameObjectTemplate& t) { return t.Instantiate(engine::Engine::Get()); });
  script::Class<SceneInstance>("Content.SceneInstance")
      .Property("name", &SceneInstance::name)
      .Property("IsLoaded", &SceneInstance::IsLoaded)
      .Property("rootObjects", &SceneInstance::roots);

  script::Class<WebRequestQueueExport>("Content.WebRequestQueueExport")
      .StaticMethod("SetMaxConcurrentRequests", &WebRequestQueueExport::SetMaxConcurrentRequests);
});

}  // namespace
