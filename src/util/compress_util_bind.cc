#include "platform/engine/engine.h"
#include "src/util/bind_args.h"
#include "src/util/compress_util.h"

namespace {

using util::ByteArray;
using util::NullableText;

// A result that cannot be made beside its target is made in the data folder.
std::filesystem::path DataFolder() {
  const engine::Engine* e = engine::Engine::Current();
  return e != nullptr ? e->DataPath() : std::filesystem::path();
}

const script::Registration kCompressUtil([] {
  script::Class<CompressUtil>("CompressUtil")
      // Two texts (or nulls) select the file form; one host byte array (or null) the byte form.
      .StaticMethod(
          "Compress",
          [](const NullableText& sourcePath, const NullableText& targetPath) {
            CompressUtil::Compress(sourcePath.View(), targetPath.View(), DataFolder());
          },
          [](const ByteArray& sourceData) {
            return util::NewArray(CompressUtil::Compress(util::Require(sourceData, "sourceData")));
          })
      .StaticMethod(
          "Decompress",
          [](const NullableText& sourcePath, const NullableText& targetPath) {
            CompressUtil::Decompress(sourcePath.View(), targetPath.View(), DataFolder());
          },
          [](const ByteArray& sourceData) {
            return util::NewArray(CompressUtil::Decompress(util::Require(sourceData, "sourceData")));
          });
});

}  // namespace
