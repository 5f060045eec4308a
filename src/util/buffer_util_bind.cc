/*
 * Registers BufferUtil's static operations for scripts. Buffers arrive as shared handles that may
 * be null, and the lambdas turn them into the optionals that BufferUtil takes.
 */
#include "src/util/buffer_util.h"
#include "src/util/bind_args.h"

namespace {

using util::ByteArray;
using BufferRef = std::shared_ptr<script::ArrayBuffer>;

// Copies the buffer object but not its bytes: the copy holds the same shared array, so ToBytes
// still returns the script's own array. A null handle becomes nullopt, which BufferUtil refuses as
// an absent "buffer".
std::optional<script::ArrayBuffer> Buffer(const BufferRef& buffer) {
  return buffer ? std::optional<script::ArrayBuffer>(*buffer) : std::nullopt;
}

const script::Registration kBufferUtil([] {
  script::Class<BufferUtil>("BufferUtil")
      .StaticMethod("ToBytes", [](const BufferRef& buffer) { return BufferUtil::ToBytes(Buffer(buffer)); })
      .StaticMethod("ToBuffer", &BufferUtil::ToBuffer)
      // A host byte array (or null) selects the array form, a script buffer the buffer form.
      .StaticMethod(
          "Copy",
          [](const ByteArray& bytes, std::int32_t offset, std::int32_t length) {
            return BufferUtil::Copy(bytes, offset, length);
          },
          [](const BufferRef& buffer, std::int32_t offset, std::int32_t length) {
            return BufferUtil::Copy(Buffer(buffer), offset, length);
          })
      .StaticMethod("Create", &BufferUtil::Create)
      .StaticMethod("Connect", &BufferUtil::Connect);
});

}  // namespace
