#include "src/util/bind_args.h"
#include "src/util/file_stream.h"

namespace {

using util::FileStream;

// A byte count or offset from a script: a negative one names no bytes.
std::size_t Count(std::int32_t value, const char* paramName) {
  if (value < 0) throw util::ArgumentOutOfRangeError(paramName, "Non-negative number required.");
  return static_cast<std::size_t>(value);
}

const script::Registration kFileStream([] {
  script::Class<FileStream>("FileStream")
      .Constructor([](const util::NullableText& path) {
        return std::make_shared<FileStream>(util::Require(path, "path"));
      })
      .Property("CanRead", &FileStream::CanRead)
      .Property("CanSeek", &FileStream::CanSeek)
      .Property("Length", &FileStream::Length)
      .Property("Position", &FileStream::Position, &FileStream::SetPosition)
      // Read(buffer, offset, count): the number of bytes put into the byte array.
      .Method("Read",
              [](FileStream& s, const util::ByteArray& buffer, std::int32_t offset, std::int32_t count) {
                util::Bytes& bytes = util::Require(buffer, "buffer");
                return static_cast<std::int32_t>(s.Read(bytes, Count(offset, "offset"), Count(count, "count")));
              })
      .Method("Close", &FileStream::Close);
});

}  // namespace
