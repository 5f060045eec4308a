#pragma once
// The assets the layer hands out, decoded as far as a headless engine needs,
// and the records of scenes loaded through it. Decoding throws ContentError.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace engine {
class Engine;
}

namespace content {

class TextAsset final : public engine::Object {
 public:
  TextAsset(std::string name, std::string bytes) : Object(std::move(name)), bytes_(std::move(bytes)) {}
  [[nodiscard]] const std::string& text() const { return bytes_; }  // the bytes as UTF-8
  [[nodiscard]] const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A decoded PNG: 8-bit RGBA pixels, rows top to bottom.
class Texture2D final : public engine::Object {
 public:
  Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
      : Object(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {}
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Bytes of the pixel at (x, y) as 0xRRGGBBAA; throws std::out_of_range outside the image.
  [[nodiscard]] std::uint32_t GetPixel(int x, int y) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// A sprite covering its whole texture.
class Sprite final : public engine::Object {
 public:
  Sprite(std::string name, std::shared_ptr<Texture2D> texture) : Object(std::move(name)), texture_(std::move(texture)) {}
  [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  [[nodiscard]] int width() const { return texture_->width(); }
  [[nodiscard]] int height() const { return texture_->height(); }

 private:
  std::shared_ptr<Texture2D> texture_;
};

// A PCM WAV clip: its format and length.
class AudioClip final : public engine::Object {
 public:
  AudioClip(std::string name, int channels, int frequency, std::int64_t samples)
      : Object(std::move(name)), channels_(channels), frequency_(frequency), samples_(samples) {}
  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] int frequency() const { return frequency_; }
  [[nodiscard]] std::int64_t samples() const { return samples_; }  // per channel
  [[nodiscard]] double length() const { return static_cast<double>(samples_) / frequency_; }

 private:
  int channels_;
  int frequency_;
  std::int64_t samples_;
};

// A material: a shader name and its JSON properties.
class Material final : public engine::Object {
 public:
  Material(std::string name, std::string shader, nlohmann::json properties)
      : Object(std::move(name)), shader_(std::move(shader)), properties_(std::move(properties)) {}
  [[nodiscard]] const std::string& shader() const { return shader_; }
  [[nodiscard]] const nlohmann::json& properties() const { return properties_; }
  [[nodiscard]] bool HasProperty(const std::string& name) const { return properties_.contains(name); }

 private:
  std::string shader_;
  nlohmann::json properties_;
};

// A scene-object template in the scene-file format.
class GameObjectTemplate final : public engine::Object {
 public:
  GameObjectTemplate(std::string name, nlohmann::json scene) : Object(std::move(name)), scene_(std::move(scene)) {}
  // Builds the template's objects into the active scene; returns its first
  // root object. Main thread.
  std::shared_ptr<engine::GameObject> Instantiate(engine::Engine& engine) const;

 private:
  nlohmann::json scene_;
};

// A scene loaded through the layer, beside the scenes already loaded; it is
// unloaded (its objects destroyed) when its handle is released.
class SceneInstance {
 public:
  SceneInstance(std::string name, std::vector<std::shared_ptr<engine::GameObject>> roots)
      : name_(std::move(name)), roots_(std::move(roots)) {}
  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<std::shared_ptr<engine::GameObject>>& roots() const { return roots_; }
  [[nodiscard]] bool IsLoaded() const { return loaded_; }
  // Requests destruction of its live objects. Main thread.
  void Unload();

 private:
  std::string name_;
  std::vector<std::shared_ptr<engine::GameObject>> roots_;
  bool loaded_ = true;
};

// Decoders; `name` is the asset's name.
[[nodiscard]] std::shared_ptr<Texture2D> DecodePng(const std::string& name, std::string_view bytes);
[[nodiscard]] std::shared_ptr<AudioClip> DecodeWav(const std::string& name, std::string_view bytes);
[[nodiscard]] std::shared_ptr<Material> DecodeMaterial(const std::string& name, std::string_view bytes);
[[nodiscard]] nlohmann::json ParseJson(const std::string& what, std::string_view bytes);

}  // namespace content
