#include "src/util/hash_md5.h"
#include "src/util/bind_args.h"
#include "src/util/file_stream.h"

namespace {

using util::NullableText;

// A text and its flag (toUpper or safeMode), which takes its default when left out.
template <auto Digest, bool kDefault>
void Bind(script::Class<HashMd5>& cls, const char* name) {
  cls.StaticMethod(name, script::WithDefaults([](const NullableText& text, bool flag) { return Digest(text.View(), flag); },
                                              kDefault));
}

const script::Registration kHashMd5([] {
  script::Class<HashMd5> cls("HashMd5");
  Bind<HashMd5::Hash_MD5_32, true>(cls, "Hash_MD5_32");
  Bind<HashMd5::Hash_MD5_16, true>(cls, "Hash_MD5_16");
  Bind<HashMd5::Hash_2_MD5_32, true>(cls, "Hash_2_MD5_32");
  Bind<HashMd5::Hash_2_MD5_16, true>(cls, "Hash_2_MD5_16");
  Bind<HashMd5::Hash_SHA_1, true>(cls, "Hash_SHA_1");
  Bind<HashMd5::Hash_SHA_256, true>(cls, "Hash_SHA_256");
  Bind<HashMd5::Hash_SHA_384, true>(cls, "Hash_SHA_384");
  Bind<HashMd5::Hash_SHA_512, true>(cls, "Hash_SHA_512");
  Bind<HashMd5::MD5File, false>(cls, "MD5File");
  Bind<HashMd5::SHA1File, false>(cls, "SHA1File");
  Bind<HashMd5::Crc32File, false>(cls, "Crc32File");
  // Any one value is taken: what is not a file stream fails when it is used.
  cls.StaticMethod("SHA256File", [](script::EnvState& env, v8::Local<v8::Value> fileStream) {
    using Stream = script::Converter<std::shared_ptr<util::FileStream>>;
    if (!Stream::Is(env, fileStream)) throw std::invalid_argument("Unable to cast the argument 'fileStream' to FileStream.");
    return HashMd5::SHA256File(Stream::From(env, fileStream));
  });
});

}  // namespace
