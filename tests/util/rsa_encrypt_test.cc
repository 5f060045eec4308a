// RSA with PKCS#1 v1.5 in blocks, SHA-1 signatures, and the XML key form,
// checked against the openssl command line.
#include <gtest/gtest.h>

#include <regex>

#include "src/util/base64.h"
#include "src/util/rsa_encrypt.h"
#include "src/util/rsa_key_convert.h"
#include "tests/util/util_test_support.h"

namespace {

using util_test::Bytes;
using util_test::Quote;
using util_test::RunTool;

// Runs the call and returns the message of the std::exception it throws, so a test can compare the
// exact text. A call that returns normally gives a marker that matches no expected message, so a
// missing throw shows up as a mismatch.
std::string Failure(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no failure)";
}

// Element names of an XML key text, in order.
std::vector<std::string> Elements(const std::string& xml) {
  std::vector<std::string> names;
  // Letters must follow the bracket directly, so closing tags, which begin with a slash, are
  // passed over.
  const std::regex open("<([A-Za-z]+)>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), open); it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

// Decodes the Base64 content of the first element with this name. The bracket stands right before
// the name, so asking for P does not hit DP. A missing element gives empty bytes.
Bytes Value(const std::string& xml, const std::string& name) {
  const std::regex re("<" + name + ">([^<]*)</" + name + ">");
  std::smatch m;
  if (!std::regex_search(xml, m, re)) return {};
  return util::FromBase64(m[1].str());
}

// 00 01 00 01 becomes 01 00 01; a value of nothing but zeros becomes empty.
Bytes StripLeadingZeros(Bytes b) {
  b.erase(b.begin(), std::find_if(b.begin(), b.end(), [](std::uint8_t x) { return x != 0; }));
  return b;
}

// Changes the first occurrence and no other. If the pattern does not occur, find gives npos and
// replace throws std::out_of_range, so a test cannot go on with unchanged text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// One 1024-bit pair for the whole suite: key generation is the slow part.
class RSAEncryptTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The pair is kept in static members because
  // GoogleTest makes a new fixture object for each test.
  static void SetUpTestSuite() {
    RSAEncrypt rsa(1024);
    rsa.CreateKey();
    publicXml_ = *rsa.publicKey;
    privateXml_ = *rsa.privateKey;
  }
  // Gives each caller its own object over the shared pair. The bits argument changes the object's
  // size but not the keys, which stay 1024-bit, so Keyed(2048) is a deliberate mismatch.
  static RSAEncrypt Keyed(int bits = 1024) {
    RSAEncrypt rsa(bits);
    rsa.publicKey = publicXml_;
    rsa.privateKey = privateXml_;
    return rsa;
  }
  static inline std::string publicXml_;
  static inline std::string privateXml_;
};

TEST(RSAEncryptSizes, OnlyTheFourKeySizesAreAccepted) {
  for (const int bits : {512, 1024, 2048, 4096}) EXPECT_EQ(RSAEncrypt(bits).keyLength(), bits);
  // 3072 and 8192 are multiples of 1024 and still refused: the rule is a fixed list, not a range
  // or a step.
  for (const int bits : {0, -1024, 1000, 3072, 8192}) {
    EXPECT_EQ(Failure([&] { RSAEncrypt rsa(bits); }), "RSAKey.Length must is 512/1024/2048/4096");
  }
}

TEST_F(RSAEncryptTest, CreateKeyWritesTheXmlFormAtFixedWidths) {
  EXPECT_EQ(Elements(publicXml_), (std::vector<std::string>{"RSAKeyValue", "Modulus", "Exponent"}));
  EXPECT_EQ(Elements(privateXml_), (std::vector<std::string>{"RSAKeyValue", "Modulus", "Exponent", "P", "Q", "DP",
                                                             "DQ", "InverseQ", "D"}));
  // AQAB is Base64 for the bytes 01 00 01, the exponent 65537.
  EXPECT_NE(publicXml_.find("<Exponent>AQAB</Exponent>"), std::string::npos);
  EXPECT_EQ(privateXml_.find_first_of(" \n\r\t"), std::string::npos);
  // 1024 bits are 128 bytes, and the values tied to one prime take half of that. A number that
  // happens to be shorter must keep its leading zero bytes, or these sizes would fail for some
  // generated keys.
  EXPECT_EQ(Value(privateXml_, "Modulus").size(), 128u);
  EXPECT_EQ(Value(privateXml_, "D").size(), 128u);
  for (const char* half : {"P", "Q", "DP", "DQ", "InverseQ"}) EXPECT_EQ(Value(privateXml_, half).size(), 64u) << half;
}

TEST_F(RSAEncryptTest, EncryptsInBlocksThatDecryptBack) {
  const RSAEncrypt rsa = Keyed();
  // The padding takes at least 11 bytes, so a 128-byte block carries up to 128 - 11 = 117 bytes of
  // data. 118 bytes need a second block, and 1000 bytes need 9, giving 9 * 128 = 1152. Empty input
  // makes no block at all.
  const std::pair<std::size_t, std::size_t> sizes[] = {{0, 0}, {1, 128}, {117, 128}, {118, 256}, {1000, 1152}};
  for (const auto& [in, out] : sizes) {
    SCOPED_TRACE(in);
    const Bytes plain = util_test::RandomBytes(in);
    const Bytes cipher = rsa.Encrypt(plain);
    EXPECT_EQ(cipher.size(), out);
    EXPECT_EQ(rsa.Decrypt(cipher), plain);
  }
  const std::string text = "h\xC3\xA9llo \xF0\x9F\x98\x80";
  const std::string first = rsa.Encrypt(text);
  const std::string second = rsa.Encrypt(text);
  // The padding holds random bytes, so equal plaintexts give different ciphertexts. Tests can
  // therefore compare sizes and decrypted results, but not ciphertext bytes.
  EXPECT_NE(first, second);
  EXPECT_EQ(rsa.Decrypt(first), text);
  EXPECT_EQ(rsa.Decrypt(second), text);
}

TEST_F(RSAEncryptTest, AResultLongerThanAByteArrayIsARangeError) {
  // 117-byte blocks become 128 bytes each: 2^24 blocks would be 2^31 bytes.
  const std::size_t blocks = util::kMaxArrayLength / 128 + 1;
  // One byte more than blocks - 1 full blocks can hold: the last block carries a single byte but
  // still adds 128 to the output. The input itself stays below the limit; it is the result that
  // passes it.
  const util_test::UntouchedBytes huge((blocks - 1) * 117 + 1);
  EXPECT_THROW((void)Keyed().Encrypt(huge.Span()), util::ArgumentOutOfRangeError);
}

TEST_F(RSAEncryptTest, SignaturesVerifyAndForgeriesDoNot) {
  const RSAEncrypt rsa = Keyed();
  const Bytes data = util_test::RandomBytes(300);
  const Bytes signature = rsa.SignData(data);
  EXPECT_EQ(signature.size(), 128u);
  EXPECT_TRUE(rsa.VerifySign(data, signature));

  Bytes changedData = data;
  changedData[17] ^= 1;
  Bytes changedSignature = signature;
  changedSignature[5] ^= 0x40;
  EXPECT_FALSE(rsa.VerifySign(changedData, signature));
  EXPECT_FALSE(rsa.VerifySign(data, changedSignature));
  // A signature of the wrong length (0, 127 or 129 bytes here, where the key calls for 128) is
  // answered with false, not with an exception.
  EXPECT_FALSE(rsa.VerifySign(data, Bytes{}));
  EXPECT_FALSE(rsa.VerifySign(data, Bytes(signature.begin(), signature.end() - 1)));
  EXPECT_FALSE(rsa.VerifySign(data, Bytes(129, 0xFF)));

  const std::string textSignature = rsa.SignData("abc");
  EXPECT_TRUE(rsa.VerifySign(std::string("abc"), textSignature));
  EXPECT_FALSE(rsa.VerifySign(std::string("abd"), textSignature));
}

TEST_F(RSAEncryptTest, KeyErrors) {
  // Decrypt and SignData read the private key, Encrypt and VerifySign the public one, so both
  // slots are tried.
  RSAEncrypt empty(1024);
  EXPECT_EQ(Failure([&] { (void)empty.Decrypt(Bytes(128)); }), "Invalid key");
  EXPECT_EQ(Failure([&] { (void)empty.SignData(Bytes(1)); }), "Invalid key");
  empty.publicKey = "";
  EXPECT_EQ(Failure([&] { (void)empty.Encrypt(Bytes(1)); }), "Invalid key");
  EXPECT_EQ(Failure([&] { (void)empty.VerifySign(Bytes(1), Bytes(1)); }), "Invalid key");

  RSAEncrypt publicOnly(1024);
  // A public key text in the private slot parses, but it has no D. Signing reports this with the
  // same message as decrypting.
  publicOnly.privateKey = publicXml_;
  EXPECT_EQ(Failure([&] { (void)publicOnly.Decrypt(Bytes(128)); }), "Missing private key to decrypt value.");
  EXPECT_EQ(Failure([&] { (void)publicOnly.SignData(Bytes(1)); }), "Missing private key to decrypt value.");

  // The key text is parsed even when there is no data to process.
  RSAEncrypt broken(1024);
  // The first call renames the opening tag and the second the closing tag, which is then the first
  // match left. With one of them renamed, the tags would not balance and the error would be
  // XmlKeyError instead of the missing parameter.
  broken.publicKey = Replace(publicXml_, "Modulus>", "Modulu>");
  broken.publicKey = Replace(*broken.publicKey, "Modulus>", "Modulu>");
  EXPECT_EQ(Failure([&] { (void)broken.Encrypt(Bytes{}); }),
            "Input string does not contain a valid encoding of the 'RSA' 'Modulus' parameter.");
  broken.publicKey = "<RSAKeyValue><Modulus>AQAB</Modulus></RSAKeyValue>";
  EXPECT_EQ(Failure([&] { (void)broken.Encrypt(Bytes{}); }),
            "Input string does not contain a valid encoding of the 'RSA' 'Exponent' parameter.");
  // Element names are case-sensitive: Dq does not count as DQ.
  broken.privateKey = Replace(Replace(privateXml_, "<DQ>", "<Dq>"), "</DQ>", "</Dq>");
  EXPECT_EQ(Failure([&] { (void)broken.Decrypt(Bytes{}); }),
            "Input string does not contain a valid encoding of the 'RSA' 'DQ' parameter.");
  broken.publicKey = "<RSAKeyValue><Modulus>";
  EXPECT_THROW((void)broken.Encrypt(Bytes{}), util::XmlKeyError);
  broken.publicKey = "<RSAKeyValue><Modulus>AQ@B</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>";
  EXPECT_THROW((void)broken.Encrypt(Bytes{}), util::Base64FormatError);
  broken.publicKey = "<RSAKeyValue><Modulus>AAAA</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>";
  EXPECT_THROW((void)broken.Encrypt(Bytes(1)), util::CryptographicError);

  // Base64 of the input is checked before the key.
  EXPECT_THROW((void)RSAEncrypt(1024).Decrypt("@@@@"), util::Base64FormatError);
}

TEST_F(RSAEncryptTest, DamagedOrMiscutCiphertextFailsWithoutAPartialResult) {
  const RSAEncrypt rsa = Keyed();
  // 200 bytes split into 117 and 83, hence two blocks and 256 bytes of ciphertext.
  const Bytes cipher = rsa.Encrypt(util_test::RandomBytes(200));
  ASSERT_EQ(cipher.size(), 256u);
  EXPECT_THROW((void)rsa.Decrypt(Bytes(cipher.begin(), cipher.end() - 1)), util::CryptographicError);
  EXPECT_THROW((void)rsa.Decrypt(Bytes(cipher.begin(), cipher.begin() + 127)), util::CryptographicError);
  Bytes damaged = cipher;
  // Byte 200 lies in the second block (128 to 255), so the first block is still intact when the
  // call fails.
  damaged[200] ^= 0x01;
  EXPECT_THROW((void)rsa.Decrypt(damaged), util::CryptographicError);
  // A 2048-bit object cuts 1024-bit ciphertext at 256 bytes.
  const RSAEncrypt wide = Keyed(2048);
  EXPECT_THROW((void)wide.Decrypt(cipher), util::CryptographicError);
  // Blocks for a 2048-bit object are too long for a 1024-bit key once more than 117 bytes go in one.
  EXPECT_EQ(wide.Encrypt(Bytes(117)).size(), 128u);
  // A 2048-bit object fills blocks up to 256 - 11 = 245 bytes, so 118 bytes stay in one block, one
  // more than the 1024-bit key can take.
  EXPECT_THROW((void)wide.Encrypt(Bytes(118)), util::CryptographicError);
}

TEST_F(RSAEncryptTest, KeyFormsRoundTrip) {
  EXPECT_EQ(RSAKeyConvert::RSAPublicKeyJava2DotNet(RSAKeyConvert::RSAPublicKeyDotNet2Java(publicXml_)), publicXml_);
  // A private key text also gives its public part.
  EXPECT_EQ(RSAKeyConvert::RSAPublicKeyDotNet2Java(privateXml_), RSAKeyConvert::RSAPublicKeyDotNet2Java(publicXml_));
  const std::string back = RSAKeyConvert::RSAPrivateKeyJava2DotNet(RSAKeyConvert::RSAPrivateKeyDotNet2Java(privateXml_));
  EXPECT_EQ(Elements(back), Elements(privateXml_));
  for (const char* name : {"Modulus", "Exponent", "P", "Q", "DP", "DQ", "InverseQ", "D"}) {
    // DER stores integers without surplus leading zeros, so a D that starts with 00 comes back one
    // byte or more shorter. The numbers are equal, the widths need not be.
    EXPECT_EQ(Value(back, name), StripLeadingZeros(Value(privateXml_, name))) << name;
  }
  // Leading zero bytes and white space inside values are read as nothing.
  const std::string padded = Replace(publicXml_, "<Exponent>AQAB", "<Exponent>\n AAEAAQ== \n");
  // AAEAAQ== is 00 01 00 01, again 65537, so both texts must give the same DER.
  EXPECT_EQ(RSAKeyConvert::RSAPublicKeyDotNet2Java(padded), RSAKeyConvert::RSAPublicKeyDotNet2Java(publicXml_));
}

TEST_F(RSAEncryptTest, KeyFormErrors) {
  // The public text lacks P, Q and the rest as well; D is the one reported.
  EXPECT_EQ(Failure([&] { RSAKeyConvert::RSAPrivateKeyDotNet2Java(publicXml_); }),
            "Input string does not contain a valid encoding of the 'RSA' 'D' parameter.");
  EXPECT_THROW(RSAKeyConvert::RSAPublicKeyDotNet2Java("not xml"), util::XmlKeyError);
  EXPECT_THROW(RSAKeyConvert::RSAPublicKeyJava2DotNet("!!!!"), util::Base64FormatError);
  // AAAA is valid Base64, so the failure comes from the decoded bytes, which are no key structure.
  EXPECT_THROW(RSAKeyConvert::RSAPrivateKeyJava2DotNet("AAAA"), util::CryptographicError);
  EXPECT_THROW(RSAKeyConvert::RSAPublicKeyJava2DotNet(""), util::CryptographicError);
  // A DER encoding with one byte too many is not the structure.
  Bytes der = util::FromBase64(RSAKeyConvert::RSAPublicKeyDotNet2Java(publicXml_));
  der.push_back(0);
  EXPECT_THROW(RSAKeyConvert::RSAPublicKeyJava2DotNet(util::ToBase64(der)), util::CryptographicError);
  // An even modulus is not an RSA modulus.
  const std::string even = "<RSAKeyValue><Modulus>AAAAAg==</Modulus><Exponent>AQAB</Exponent></RSAKeyValue>";
  // The modulus here decodes to 00 00 00 02, the number 2.
  EXPECT_THROW(RSAKeyConvert::RSAPublicKeyDotNet2Java(even), util::CryptographicError);
}

// Keys, signatures and ciphertext made by the openssl command line.
class OpenSslInterop : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
  // pem_ being there.
  void SetUp() override {
    if (!util_test::HaveTool("openssl")) GTEST_SKIP() << "openssl command line not installed";
    pem_ = dir_ / "key.pem";
    ASSERT_EQ(Run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out " + Quote(pem_)).status, 0);
  }
  // Standard output carries binary DER, signatures or ciphertext, so the tool's messages are
  // dropped.
  util_test::ToolResult Run(const std::string& command) { return RunTool(command + " 2>/dev/null"); }
  std::string Base64Of(const std::string& command) { return util::ToBase64(util_test::ToBytes(Run(command).out)); }
  // The PKCS#8 PrivateKeyInfo DER of a PEM key.
  static std::string PrivateDer(const std::filesystem::path& pem) {
    return "openssl pkcs8 -topk8 -nocrypt -in " + Quote(pem) + " -outform DER";
  }

  util_test::TempDir dir_;
  std::filesystem::path pem_;
};

TEST_F(OpenSslInterop, DerKeysConvertToXmlAndBackByteIdentically) {
  const std::string privateDer = Base64Of(PrivateDer(pem_));
  const std::string publicDer = Base64Of("openssl pkey -in " + Quote(pem_) + " -pubout -outform DER");
  ASSERT_FALSE(privateDer.empty());
  const std::string privateXml = RSAKeyConvert::RSAPrivateKeyJava2DotNet(privateDer);
  const std::string publicXml = RSAKeyConvert::RSAPublicKeyJava2DotNet(publicDer);
  // DER has one encoding for a given value, so a correct round trip must reproduce openssl's bytes
  // exactly.
  EXPECT_EQ(RSAKeyConvert::RSAPrivateKeyDotNet2Java(privateXml), privateDer);
  EXPECT_EQ(RSAKeyConvert::RSAPublicKeyDotNet2Java(publicXml), publicDer);
  EXPECT_EQ(RSAKeyConvert::RSAPublicKeyDotNet2Java(privateXml), publicDer);
  EXPECT_EQ(Elements(publicXml), (std::vector<std::string>{"RSAKeyValue", "Modulus", "Exponent"}));
}

TEST_F(OpenSslInterop, SignaturesAndCiphertextAgreeWithOpenSsl) {
  RSAEncrypt rsa(1024);
  rsa.privateKey = RSAKeyConvert::RSAPrivateKeyJava2DotNet(Base64Of(PrivateDer(pem_)));
  // A private key text contains the modulus and exponent too, so it can serve in the public slot.
  rsa.publicKey = rsa.privateKey;
  const auto message = dir_ / "message.txt";
  util_test::WriteFile(message, util_test::ToBytes("a message to sign"));

  const Bytes theirs = util_test::ToBytes(Run("openssl dgst -sha1 -sign " + Quote(pem_) + " " + Quote(message)).out);
  // PKCS#1 v1.5 signatures have no random part, so both sides must produce the same bytes.
  // Encryption does, so below each side decrypts what the other made.
  EXPECT_EQ(rsa.SignData(util_test::ToBytes("a message to sign")), theirs);
  EXPECT_TRUE(rsa.VerifySign(util_test::ToBytes("a message to sign"), theirs));

  const Bytes cipher =
      util_test::ToBytes(Run("openssl pkeyutl -encrypt -inkey " + Quote(pem_) + " -in " + Quote(message)).out);
  ASSERT_EQ(cipher.size(), 128u);
  EXPECT_EQ(rsa.Decrypt(cipher), util_test::ToBytes("a message to sign"));

  const auto ours = dir_ / "ours.bin";
  // The text must fit one block, since pkeyutl decrypts a single RSA block and does not split its
  // input.
  util_test::WriteFile(ours, rsa.Encrypt(util_test::ToBytes("the other way")));
  EXPECT_EQ(Run("openssl pkeyutl -decrypt -inkey " + Quote(pem_) + " -in " + Quote(ours)).out, "the other way");
}

TEST_F(OpenSslInterop, KeysOfOtherAlgorithmsAreRefused) {
  const auto ec = dir_ / "ec.pem";
  ASSERT_EQ(Run("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " + Quote(ec)).status, 0);
  // An EC key comes in the same PKCS#8 wrapper as an RSA key, and its public half in the same
  // outer structure as well, so the converter has to look at the algorithm and not just at the
  // shape.
  EXPECT_THROW(RSAKeyConvert::RSAPrivateKeyJava2DotNet(Base64Of(PrivateDer(ec))),
               util::CryptographicError);
  EXPECT_THROW(
      RSAKeyConvert::RSAPublicKeyJava2DotNet(Base64Of("openssl pkey -in " + Quote(ec) + " -pubout -outform DER")),
      util::CryptographicError);
}

}  // namespace
