#include "platform/content/assets.h"

#include <png.h>

#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/content/errors.h"
#include "platform/engine/engine.h"

namespace content {

namespace {

std::uint32_t ReadLe(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

std::uint32_t Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the texture");
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t{pixels_[at]} << 24) | (std::uint32_t{pixels_[at + 1]} << 16) |
         (std::uint32_t{pixels_[at + 2]} << 8) | pixels_[at + 3];
}

std::shared_ptr<engine::GameObject> GameObjectTemplate::Instantiate(engine::Engine& engine) const {
  auto roots = engine.Scenes().Instantiate(scene_, GetName());
  if (roots.empty()) throw ContentError("template '" + GetName() + "' has no objects");
  return roots.front();
}

void SceneInstance::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  for (const auto& root : roots_) {
    if (engine::IsAlive(root)) engine::Engine::Destroy(root);
  }
}

std::shared_ptr<Texture2D> DecodePng(const std::string& name, std::string_view bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw ContentError("'" + name + "' is not a readable PNG: " + image.message);
  }
  // Refuse sizes whose pixel buffer would not fit, before allocating it.
  constexpr std::uint32_t kMaxSide = 16384;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    throw ContentError("'" + name + "' is a PNG of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                       " pixels; sides of 1 to 16384 are taken");
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    const std::string message = image.message;
    png_image_free(&image);
    throw ContentError("'" + name + "' is a damaged PNG: " + message);
  }
  return std::make_shared<Texture2D>(name, static_cast<int>(image.width), static_cast<int>(image.height),
                                     std::move(pixels));
}

std::shared_ptr<AudioClip> DecodeWav(const std::string& name, std::string_view bytes) {
  const auto bad = [&](const std::string& why) { return ContentError("'" + name + "' is not a PCM WAV file: " + why); };
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") throw bad("no RIFF/WAVE header");
  int channels = 0, frequency = 0, bits = 0;
  std::optional<std::uint64_t> data_bytes;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t size = ReadLe(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) throw bad("chunk '" + std::string(id) + "' runs past the end");
    if (id == "fmt ") {
      if (size < 16) throw bad("short fmt chunk");
      const auto format = ReadLe(bytes, body, 2);
      if (format != 1 && format != 3) throw bad("format " + std::to_string(format) + " is not PCM");
      channels = static_cast<int>(ReadLe(bytes, body + 2, 2));
      frequency = static_cast<int>(ReadLe(bytes, body + 4, 4));
      bits = static_cast<int>(ReadLe(bytes, body + 14, 2));
    } else if (id == "data") {
      data_bytes = size;
    }
    at = body + static_cast<std::size_t>(size) + (size & 1);
  }
  if (channels <= 0 || frequency <= 0 || bits <= 0 || bits % 8 != 0) throw bad("missing or bad fmt chunk");
  if (!data_bytes) throw bad("no data chunk");
  const std::uint64_t frame = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(bits / 8);
  return std::make_shared<AudioClip>(name, channels, frequency, static_cast<std::int64_t>(*data_bytes / frame));
}

nlohmann::json ParseJson(const std::string& what, std::string_view bytes) {
  try {
    return nlohmann::json::parse(bytes);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError("'" + what + "' is not JSON: " + e.what());
  }
}

std::shared_ptr<Material> DecodeMaterial(const std::string& name, std::string_view bytes) {
  nlohmann::json doc = ParseJson(name, bytes);
  if (!doc.is_object()) throw ContentError("material '" + name + "' must be a JSON object");
  std::string shader;
  if (doc.contains("shader")) {
    if (!doc["shader"].is_string()) throw ContentError("material '" + name + "': \"shader\" must be a text");
    shader = doc["shader"].get<std::string>();
  }
  nlohmann::json properties = doc.value("properties", nlohmann::json::object());
  if (!properties.is_object()) throw ContentError("material '" + name + "': \"properties\" must be an object");
  return std::make_shared<Material>(name, std::move(shader), std::move(properties));
}

}  // namespace content
