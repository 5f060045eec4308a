// Script byte buffers and host byte arrays.
#include <gtest/gtest.h>

#include <climits>

#include "src/util/buffer_util.h"

namespace {

// Checks that wrapping a shared byte array as a script buffer and unwrapping it hands over the
// same storage, while copying, creating and joining give new arrays. The helper returns a shared
// pointer, so comparing two arrays compares identity, and comparing them dereferenced compares
// content. Absent input and ranges outside the array must throw the matching argument error.
util::ByteArray Array(std::initializer_list<std::uint8_t> bytes) { return std::make_shared<util::Bytes>(bytes); }

TEST(BufferUtil, BuffersAndArraysShareTheirBytes) {
  const util::ByteArray bytes = Array({1, 2, 3, 4, 5});
  const script::ArrayBuffer buffer = BufferUtil::ToBuffer(bytes);
  EXPECT_EQ(buffer.Count, 5);
  EXPECT_EQ(buffer.Bytes, bytes);
  const util::ByteArray back = BufferUtil::ToBytes(buffer);
  EXPECT_EQ(back, bytes);
  (*back)[0] = 9;
  EXPECT_EQ((*buffer.Bytes)[0], 9);

  const script::ArrayBuffer none = BufferUtil::ToBuffer(nullptr);
  EXPECT_EQ(none.Bytes, nullptr);
  EXPECT_EQ(none.Count, 0);
  EXPECT_THROW(BufferUtil::ToBytes(std::nullopt), util::ArgumentNullError);
}

TEST(BufferUtil, CopyChecksItsRangeBeforeCopying) {
  const util::ByteArray five = Array({1, 2, 3, 4, 5});
  EXPECT_EQ(*BufferUtil::Copy(five, 2, 3), (util::Bytes{3, 4, 5}));
  EXPECT_EQ(*BufferUtil::Copy(five, 5, 0), util::Bytes{});
  EXPECT_NE(BufferUtil::Copy(five, 0, 5), five);
  // {3, 3} would end at 6, one past the five bytes, and {6, 0} is refused although the empty range
  // at 5 above is accepted. In the INT_MAX pairs offset + length does not fit an int, so the check
  // cannot rest on that sum.
  const std::pair<int, int> bad[] = {{3, 3}, {-1, 2}, {0, -1}, {6, 0}, {INT_MAX, 1}, {1, INT_MAX}, {INT_MAX, INT_MAX}};
  for (const auto& [offset, length] : bad) {
    EXPECT_THROW(BufferUtil::Copy(five, offset, length), util::ArgumentOutOfRangeError) << offset << "," << length;
  }
  EXPECT_THROW(BufferUtil::Copy(util::ByteArray{}, 0, 0), util::ArgumentNullError);
}

TEST(BufferUtil, CopyOfABufferCountsFromItsArrayAndIgnoresTheCount) {
  // The count says 2 while the array holds 5, so offset 1 with length 4 passes only if the range
  // is checked against the array.
  const script::ArrayBuffer buffer{Array({1, 2, 3, 4, 5}), 2};
  const script::ArrayBuffer copy = BufferUtil::Copy(buffer, 1, 4);
  EXPECT_EQ(*copy.Bytes, (util::Bytes{2, 3, 4, 5}));
  EXPECT_EQ(copy.Count, 4);
  EXPECT_NE(copy.Bytes, buffer.Bytes);
  EXPECT_THROW(BufferUtil::Copy(std::optional<script::ArrayBuffer>{}, 0, 0), util::ArgumentNullError);
  EXPECT_THROW(BufferUtil::Copy(script::ArrayBuffer{}, 0, 0), util::ArgumentNullError);
}

TEST(BufferUtil, CreateAndConnect) {
  EXPECT_EQ(BufferUtil::Create(0)->size(), 0u);
  EXPECT_EQ(*BufferUtil::Create(3), (util::Bytes{0, 0, 0}));
  EXPECT_THROW(BufferUtil::Create(-1), util::ArgumentOutOfRangeError);

  const util::ByteArray four = Array({1, 2, 3, 4});
  const util::ByteArray joined = BufferUtil::Connect(Array({}), four);
  EXPECT_EQ(*joined, *four);
  // Even with nothing to prepend the result is a new array, so a later write to it cannot reach
  // the input.
  EXPECT_NE(joined, four);
  EXPECT_EQ(*BufferUtil::Connect(Array({9}), four), (util::Bytes{9, 1, 2, 3, 4}));
  EXPECT_THROW(BufferUtil::Connect(nullptr, four), util::ArgumentNullError);
  EXPECT_THROW(BufferUtil::Connect(four, nullptr), util::ArgumentNullError);
}

}  // namespace
