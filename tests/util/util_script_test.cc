// The data utilities as scripts see them, in a real script environment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>

#include <filesystem>
#include <iterator>

#include "platform/script/bind.h"
#include "platform/script/default_loader.h"
#include "tests/util/util_test_support.h"

namespace {

// A tiny assertion kit for the chunks below.
constexpr std::string_view kAsserts = R"js(
  function eq(actual, expected, what) {
    if (actual !== expected) throw new Error(what + ': expected ' + JSON.stringify(expected) + ', got ' + JSON.stringify(actual));
  }
  function fails(call, text, what) {
    try { call(); } catch (e) {
      if (String(e.message).indexOf(text) !== 0) throw new Error(what + ': wrong error: ' + e.message);
      return;
    }
    throw new Error(what + ': no error');
  }
  function bytesOf(list) { return BufferUtil.ToBytes(new Uint8Array(list).buffer); }
)js";

// GoogleTest builds a new fixture for each test, so each one gets its own script environment.
// Globals such as dir can be declared with const in several tests without clashing.
class UtilScriptTest : public ::testing::Test {
 protected:
  // The helpers go in first because the chunk calls them as globals. A failed check throws a
  // script Error that names the step, and the test relies on Eval passing it on. eq compares
  // strictly, without conversion, and fails accepts an error whose message begins with the given
  // text, so a prefix is enough.
  void Run(std::string_view chunk) {
    env_->Eval(kAsserts, "asserts");
    env_->Eval(chunk, "test");
  }
  std::shared_ptr<script::JsEnv> env_ = std::make_shared<script::JsEnv>(std::make_shared<script::DefaultLoader>());
};

TEST_F(UtilScriptTest, CryptoRoundTripsAndErrors) {
  // Two kinds of refusal are told apart here. "invalid arguments to" means that no form of the
  // method takes these arguments, as with a number for Encrypt. "c# exception:" means that the
  // call was accepted and then failed, as with null for Decrypt. AES fills up with zero bytes and
  // leaves them in place on decryption: 5 bytes become 16 and come back as 16, with 0 at index 5.
  // That is why the text round trip strips trailing NULs before comparing.
  Run(R"js(
    const aes = new AESEncrypt();
    eq(aes.key, null, 'key before CreateKey');
    fails(() => aes.Encrypt('x'), 'c# exception:Invalid key,stack:', 'AES without a key');
    aes.CreateKey();
    eq(aes.key.length + aes.iv.length, 32, 'generated key and iv');
    const text = 'h\u00e9llo \u20ac\ud83d\ude00';
    eq(aes.Decrypt(aes.Encrypt(text)).replace(/\0+$/, ''), text, 'AES text round trip');
    aes.key = '0123456789abcdef';
    aes.iv = 'fedcba9876543210';
    eq(aes.Encrypt('hello'), 'HtsO5gRwNQBua8vlXwDMMQ==', 'AES known answer');
    const cipher = aes.Encrypt(bytesOf([1, 2, 3, 4, 5]));
    eq(cipher.Length, 16, 'AES byte form pads to a block');
    const plain = new Uint8Array(BufferUtil.ToBuffer(aes.Decrypt(cipher)));
    eq(plain.length + ':' + plain[4] + ':' + plain[5], '16:5:0', 'AES byte round trip keeps the padding');
    fails(() => aes.Encrypt(42), 'invalid arguments to Encrypt', 'AES with a number');
    fails(() => aes.Decrypt(null), 'c# exception:The argument', 'AES with null');

    const rsa = new RSAEncrypt(512);
    eq(rsa.keyLength, 512, 'keyLength');
    rsa.CreateKey();
    eq(rsa.Decrypt(rsa.Encrypt(text)), text, 'RSA text round trip');
    const signature = rsa.SignData('abc');
    eq(rsa.VerifySign('abc', signature), true, 'signature verifies');
    eq(rsa.VerifySign('abd', signature), false, 'signature of other data');
    eq(rsa.VerifySign(bytesOf([97, 98, 99]), rsa.SignData(bytesOf([97, 98, 99]))), true, 'byte signatures');
    fails(() => new RSAEncrypt(1000), 'c# exception:RSAKey.Length must is 512/1024/2048/4096', 'RSA size');
    fails(() => rsa.VerifySign('abc'), 'invalid arguments to VerifySign', 'VerifySign with one argument');
    const spki = RSAKeyConvert.RSAPublicKeyDotNet2Java(rsa.publicKey);
    eq(RSAKeyConvert.RSAPublicKeyJava2DotNet(spki), rsa.publicKey, 'public key forms');
    fails(() => RSAKeyConvert.RSAPrivateKeyDotNet2Java(rsa.publicKey),
          "c# exception:Input string does not contain a valid encoding of the 'RSA' 'D' parameter.", 'no D');
  )js");
}

TEST_F(UtilScriptTest, DigestsGzipAndBuffers) {
  util_test::TempDir dir;
  util_test::WriteFile(dir / "abc.txt", util_test::ToBytes("abc"));
  // Evaluated on its own so that dir is a global by the time the chunk below uses it. The path
  // goes into a single-quoted script literal as it is, without escaping.
  env_->Eval("const dir = " + ("'" + dir.Path().string() + "'") + ";", "paths");
  // The unpacked check reads "3:9799": length 3, then the bytes 97 and 99 side by side. Ten bytes
  // of packed data are just the fixed gzip header, so decompression runs out of input. ToBuffer
  // shares memory with its array, so writing 7 through the view shows in bytes[1]. Connect then
  // joins 0 7 0 0 with the copied slice 7 0, which gives length 6 and a 7 at index 4. Copying 3
  // bytes from index 3 of a 4-byte array runs past its end and fails.
  Run(R"js(
    eq(HashMd5.Hash_MD5_32('abc'), '900150983CD24FB0D6963F7D28E17F72', 'MD5');
    eq(HashMd5.Hash_2_MD5_16('abc', false), '0707f784e3190d18', 'double MD5, lowercase');
    // An unpaired surrogate is hashed as U+FFFD.
    eq(HashMd5.Hash_MD5_32('\ud800'), '9B759040321A408A5C7768B4511287A6', 'MD5 of a lone surrogate');
    for (const call of [() => HashMd5.Hash_MD5_32(), () => HashMd5.Hash_MD5_32(5), () => HashMd5.Hash_MD5_32('a', true, 1)]) {
      fails(call, 'invalid arguments to Hash_MD5_32', 'digest arguments');
    }
    eq(HashMd5.Crc32File(dir + '/abc.txt'), '352441C2', 'CRC-32 of a file');
    eq(HashMd5.MD5File(dir + '/missing.txt', true), '', 'digest of a missing file');

    const packed = CompressUtil.Compress(bytesOf([97, 98, 99]));
    const unpacked = CompressUtil.Decompress(packed);
    eq(unpacked.Length + ':' + unpacked[0] + unpacked[2], '3:9799', 'gzip round trip');
    fails(() => CompressUtil.Decompress(BufferUtil.Copy(packed, 0, 10)), 'c# exception:The gzip data is truncated.',
          'truncated gzip');
    CompressUtil.Compress(dir + '/abc.txt', dir + '/abc.gz');
    CompressUtil.Decompress(dir + '/abc.gz', dir + '/back.txt');
    eq(HashMd5.MD5File(dir + '/back.txt'), '900150983CD24FB0D6963F7D28E17F72', 'gzip file round trip');
    fails(() => CompressUtil.Compress(dir + '/missing.txt', dir + '/x.gz'), 'c# exception:No file at', 'missing source');
    fails(() => CompressUtil.Compress(1, 2), 'invalid arguments to Compress', 'gzip arguments');

    const bytes = BufferUtil.Create(4);
    const view = new Uint8Array(BufferUtil.ToBuffer(bytes));
    view[1] = 7;
    eq(bytes[1], 7, 'a buffer shares its array');
    const joined = BufferUtil.Connect(bytes, BufferUtil.Copy(bytes, 1, 2));
    eq(joined.Length + ':' + joined[4], '6:7', 'copy and connect');
    const fromBuffer = BufferUtil.Copy(new Uint8Array([5, 6, 7]).buffer, 1, 2);
    eq(new Uint8Array(fromBuffer).join(','), '6,7', 'copy of a script buffer');
    fails(() => BufferUtil.Copy(bytes, 3, 3), 'c# exception:', 'copy out of range');
    fails(() => BufferUtil.Copy('x', 0, 1), 'invalid arguments to Copy', 'copy of a text');
    fails(() => new HashMd5(), 'invalid arguments to HashMd5 constructor', 'static class');
  )js");
}

// The file forms from a script: each kind of target keeps what it is and
// only its content changes.
TEST_F(UtilScriptTest, GzipFileTargetsKeepWhatTheyAre) {
  namespace fs = std::filesystem;
  util_test::TempDir dir;
  util_test::WriteFile(dir / "abc.txt", util_test::ToBytes("abc"));
  // The old content lets the test see that each target was really rewritten.
  util_test::WriteFile(dir / "linked.gz", util_test::ToBytes("old"));
  // Both names now lead to one file. Writing a new file and renaming it over linked.gz would cut
  // this tie and leave the old content under other-name.gz.
  fs::create_hard_link(dir / "linked.gz", dir / "other-name.gz");
  util_test::WriteFile(dir / "real.gz", util_test::ToBytes("old"));
  // Here the write has to go through the link into real.gz; replacing the link itself would leave
  // real.gz as it was.
  fs::create_symlink(dir / "real.gz", dir / "symlink.gz");
  util_test::WriteFile(dir / "private.gz", util_test::ToBytes("old"));
  // Owner-only access, which a newly created file would not normally have, so a replaced target
  // would show in its mode.
  fs::permissions(dir / "private.gz", fs::perms::owner_read | fs::perms::owner_write);
  env_->Eval("const dir = " + ("'" + dir.Path().string() + "'") + ";", "paths");
  // Comparing digests between the files relies on Compress giving the same bytes for the same
  // input. The last step reads through the symbolic link and writes 3 bytes over a longer gzip
  // file, so the MD5 of "abc" matches only if the rest of the old content is cut off.
  Run(R"js(
    for (const name of ['linked.gz', 'symlink.gz', 'private.gz']) CompressUtil.Compress(dir + '/abc.txt', dir + '/' + name);
    // The same bytes through every name, and nothing beside them.
    const digest = HashMd5.MD5File(dir + '/linked.gz');
    for (const name of ['other-name.gz', 'real.gz', 'private.gz']) eq(HashMd5.MD5File(dir + '/' + name), digest, name);
    CompressUtil.Decompress(dir + '/symlink.gz', dir + '/private.gz');
    eq(HashMd5.MD5File(dir + '/private.gz'), '900150983CD24FB0D6963F7D28E17F72', 'decompressed over a private file');
  )js");
  // Still 2: a replaced linked.gz would have a count of 1.
  EXPECT_EQ(fs::hard_link_count(dir / "linked.gz"), 2u);
  // is_symlink looks at the link itself, whereas status in the next check would follow it.
  EXPECT_TRUE(fs::is_symlink(dir / "symlink.gz"));
  EXPECT_EQ(fs::status(dir / "private.gz").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Six names: abc.txt, linked.gz, other-name.gz, real.gz, symlink.gz and private.gz. A temporary
  // file left behind would make it seven.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 6);
}

// SHA256File over the file streams scripts open, judged against sha256sum:
// from position 0 whatever the stream's position, closing the stream after.
TEST_F(UtilScriptTest, Sha256OfAFileStream) {
  // Comes before any setup, since the expected digests are taken from this tool.
  if (!util_test::HaveTool("sha256sum")) GTEST_SKIP() << "sha256sum is not installed";
  util_test::TempDir dir;
  // Past the digest's read size, so the file is fed in several pieces.
  util_test::WriteFile(dir / "big.bin", util_test::RandomBytes((5 << 19) + 123));
  util_test::WriteFile(dir / "empty.bin", {});
  util_test::WriteFile(dir / "abc.txt", util_test::ToBytes("abc"));
  // Nothing writes to this FIFO. A plain blocking open for reading would wait for a writer, so the
  // test depends on FileStream opening it without waiting.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Builds the source of a script object that maps each file name to its digest, for example
  // 'abc.txt': '...'. The comma after the last entry is allowed in a script literal.
  std::string expected = "const sums = {";
  for (const char* name : {"big.bin", "empty.bin", "abc.txt"}) {
    const auto sum = util_test::RunTool("sha256sum " + util_test::Quote(dir / name));
    ASSERT_EQ(sum.status, 0);
    // sha256sum prints 64 hex digits, then a separator and the file name; the digits are all that
    // is kept.
    std::string hex = sum.out.substr(0, 64);
    // SHA256File gives uppercase digits and the tool lowercase ones. The cast matters because
    // toupper is undefined for negative char values.
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    expected += std::string("'") + name + "': '" + hex + "', ";
  }
  // sums and dir must exist as globals before the chunk below runs.
  env_->Eval(expected + "}; const dir = '" + dir.Path().string() + "';", "paths");
  // Each stream is left at its start, in the middle or at its end before hashing, and the digest
  // must come out the same as for the whole file. Afterwards the stream is closed, and the FIFO
  // shows that this holds when hashing fails too. Read(two, 1, 2) fills indexes 1 and 2 and moves
  // the position to 2, while offset 3 with count 2 would need 5 bytes of a 4-byte buffer. A second
  // Close does nothing. Null, a value of the wrong type and a wrong number of arguments each have
  // their own error.
  Run(R"js(
    for (const [name, at] of [['big.bin', 0], ['big.bin', 'end'], ['big.bin', 1000], ['empty.bin', 0], ['abc.txt', 'end']]) {
      const stream = new FileStream(dir + '/' + name);
      if (at === 'end') {
        // Read to the end first: a stream at its end still hashes the whole file.
        const chunk = BufferUtil.Create(1 << 16);
        while (stream.Read(chunk, 0, chunk.Length) > 0) {}
        eq(stream.Position, stream.Length, name + ' read to its end');
      } else {
        stream.Position = at;
      }
      eq(HashMd5.SHA256File(stream), sums[name], name + ' from ' + at);
      eq(stream.CanRead, false, name + ' closed by the digest');
      fails(() => stream.Read(BufferUtil.Create(1), 0, 1), 'c# exception:Cannot access a closed file.', 'read after');
    }

    const abc = new FileStream(dir + '/abc.txt');
    eq(abc.Length + ':' + abc.Position + ':' + abc.CanSeek, '3:0:true', 'a new stream');
    const two = BufferUtil.Create(4);
    eq(abc.Read(two, 1, 2) + ':' + two[1] + ':' + two[2] + ':' + abc.Position, '2:97:98:2', 'read into a slice');
    fails(() => abc.Read(two, 3, 2), 'c# exception:The range is outside the buffer.', 'read past the buffer');
    fails(() => abc.Read(two, -1, 1), 'c# exception:Non-negative number required.', 'negative offset');
    fails(() => { abc.Position = -1; }, 'c# exception:The position cannot be negative.', 'negative position');
    abc.Close();
    abc.Close();
    fails(() => HashMd5.SHA256File(abc), 'c# exception:Cannot access a closed file.', 'a closed stream');

    // A FIFO opens and reads but cannot seek: the digest fails on setting its position.
    const fifo = new FileStream(dir + '/fifo');
    eq(fifo.CanSeek, false, 'a FIFO cannot seek');
    fails(() => HashMd5.SHA256File(fifo), 'c# exception:The stream of', 'digest of a FIFO');
    eq(fifo.CanRead, false, 'the FIFO is closed too');

    fails(() => HashMd5.SHA256File(null), "c# exception:The argument 'fileStream' is absent.", 'null stream');
    fails(() => HashMd5.SHA256File(undefined), "c# exception:The argument 'fileStream' is absent.", 'undefined');
    fails(() => HashMd5.SHA256File(dir + '/abc.txt'), 'c# exception:Unable to cast', 'a path is not a stream');
    fails(() => HashMd5.SHA256File(), 'invalid arguments to SHA256File', 'no argument');
    fails(() => HashMd5.SHA256File(new FileStream(dir + '/abc.txt'), 1), 'invalid arguments to SHA256File', 'two');
    fails(() => new FileStream(dir + '/missing.txt'), 'c# exception:No file at', 'a missing file');
    fails(() => new FileStream(dir), 'c# exception:Access to the path', 'a directory');
    fails(() => new FileStream(null), "c# exception:The argument 'path' is absent.", 'a null path');
  )js");
}

}  // namespace
