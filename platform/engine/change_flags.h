#pragma once
// ChangeFlags: one flag per slot, raised by the objects a reader watches
// (see Text::WatchChanges) whenever they change. A reader that looks after
// many objects learns which changed by scanning these flags, one contiguous
// block, instead of visiting every object. Main thread only, like the
// objects that raise them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ChangeFlags {
 public:
  // New slots start raised: nothing is known about them yet.
  void Resize(std::size_t slots) { flags_.resize(slots, 1); }
  [[nodiscard]] std::size_t size() const noexcept { return flags_.size(); }

  void Raise(std::size_t slot) noexcept {
    if (slot < flags_.size()) flags_[slot] = 1;
  }
  void Lower(std::size_t slot) noexcept {
    if (slot < flags_.size()) flags_[slot] = 0;
  }
  [[nodiscard]] bool Raised(std::size_t slot) const noexcept { return slot >= flags_.size() || flags_[slot] != 0; }
  // The flags themselves, for a tight scan.
  [[nodiscard]] const std::uint8_t* data() const noexcept { return flags_.data(); }

 private:
  std::vector<std::uint8_t> flags_;
};

}  // namespace engine
