#pragma once
// The updaters of Language: one per target graphic, linking it to its
// identifier. Internal to the localization component.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/localization/language.h"

class Language::Updater {
 public:
  virtual ~Updater() = default;
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The target's current key; "" until it is first bound.
  [[nodiscard]] const std::string& identifier() const { return identifier_; }

  [[nodiscard]] virtual std::shared_ptr<engine::Graphic> target() const = 0;
  // True when the target took a new identifier.
  virtual bool ModifyIdentifier() = 0;
  virtual void ModifyContent() = 0;
  [[nodiscard]] virtual bool IsUpdating() const = 0;

 protected:
  Updater() = default;
  std::string identifier_;
};

class Language::TextUpdater final : public Language::Updater {
 public:
  explicit TextUpdater(std::shared_ptr<engine::Text> component);

  [[nodiscard]] std::shared_ptr<engine::Graphic> target() const override { return component; }
  bool ModifyIdentifier() override;
  void ModifyContent() override;
  [[nodiscard]] bool IsUpdating() const override;

  const std::shared_ptr<engine::Text> component;
  // What this updater last wrote into the element.
  std::optional<std::string> targetContent;
  // The object's name when the updater was made: renames start from it.
  const std::string taregtName;

 private:
  // The element's text version right after that write: while it stands,
  // the text is still targetContent and need not be compared.
  std::uint64_t written_version_ = 0;
};

class Language::ImageUpdater final : public Language::Updater {
 public:
  ImageUpdater(std::shared_ptr<engine::Image> component, ImageType fixedType);

  [[nodiscard]] std::shared_ptr<engine::Graphic> target() const override { return component; }
  bool ModifyIdentifier() override;
  void ModifyContent() override;
  [[nodiscard]] bool IsUpdating() const override;

  // Sizes the image to its sprite keeping the width (or the height).
  static void SetFixed(engine::Image& image, bool fixedWidth);

  const std::shared_ptr<engine::Image> component;
  const ImageType fixedType;
};
