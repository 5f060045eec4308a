#include "src/util/rsa_key_convert.h"
#include "src/util/bind_args.h"

namespace {

using util::NullableText;

const script::Registration kRSAKeyConvert([] {
  script::Class<RSAKeyConvert>("RSAKeyConvert")
      .StaticMethod("RSAPrivateKeyJava2DotNet",
                    [](const NullableText& key) {
                      return RSAKeyConvert::RSAPrivateKeyJava2DotNet(key.Require("privateKey"));
                    })
      .StaticMethod("RSAPrivateKeyDotNet2Java",
                    [](const NullableText& key) {
                      return RSAKeyConvert::RSAPrivateKeyDotNet2Java(key.Require("privateKey"));
                    })
      .StaticMethod("RSAPublicKeyJava2DotNet",
                    [](const NullableText& key) {
                      return RSAKeyConvert::RSAPublicKeyJava2DotNet(key.Require("publicKey"));
                    })
      .StaticMethod("RSAPublicKeyDotNet2Java", [](const NullableText& key) {
        return RSAKeyConvert::RSAPublicKeyDotNet2Java(key.Require("publicKey"));
      });
});

}  // namespace
