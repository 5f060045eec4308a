/*
 * Exposes the four key conversions to scripts under their C++ names. The set-up lambda is handed
 * to a namespace-scope constant, which is constructed during static initialization, so no function
 * here has to be called.
 */
#include "src/util/rsa_key_convert.h"
#include "src/util/bind_args.h"

namespace {

using util::NullableText;

const script::Registration kRSAKeyConvert([] {
  script::Class<RSAKeyConvert>("RSAKeyConvert")
      .StaticMethod("RSAPrivateKeyJava2DotNet",
                    [](const NullableText& key) {
                      // The nullable argument passes through Require first; the converter itself
                      // takes a plain string_view.
                      return RSAKeyConvert::RSAPrivateKeyJava2DotNet(util::Require(key, "privateKey"));
                    })
      .StaticMethod("RSAPrivateKeyDotNet2Java",
                    [](const NullableText& key) {
                      return RSAKeyConvert::RSAPrivateKeyDotNet2Java(util::Require(key, "privateKey"));
                    })
      .StaticMethod("RSAPublicKeyJava2DotNet",
                    [](const NullableText& key) {
                      return RSAKeyConvert::RSAPublicKeyJava2DotNet(util::Require(key, "publicKey"));
                    })
      .StaticMethod("RSAPublicKeyDotNet2Java", [](const NullableText& key) {
        return RSAKeyConvert::RSAPublicKeyDotNet2Java(util::Require(key, "publicKey"));
      });
});

}  // namespace
