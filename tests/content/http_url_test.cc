// Content URLs go through the WebSocket client's one URL parser, and
// relative references resolve by RFC 3986's rules (its section 5.4 examples).
#include <gtest/gtest.h>

#include <string>

#include "platform/content/catalog.h"
#include "platform/content/errors.h"
#include "platform/content/http_fetch.h"
#include "platform/websocket/url.h"

namespace {

TEST(HttpUrl, SplitsWithTheSchemesDefaultPortsAndDropsTheFragment) {
  struct Case {
    const char* text;
    bool secure;
    const char* host;
    const char* port;
    const char* target;
    const char* host_header;
  };
  for (const auto& c : {Case{"http://h", false, "h", "80", "/", "h"},
                        Case{"HTTPS://h/a?b#frag", true, "h", "443", "/a?b", "h"},
                        Case{"https://h:80/", true, "h", "80", "/", "h:80"},
                        Case{"http://[::1]:8080/x", false, "::1", "8080", "/x", "[::1]:8080"},
                        Case{"http://h:/p%20q", false, "h", "80", "/p%20q", "h"}}) {
    SCOPED_TRACE(c.text);
    const content::HttpUrl url = content::ParseHttpUrl(c.text);
    EXPECT_EQ(url.secure, c.secure);
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.target, c.target);
    EXPECT_EQ(url.HostHeader(), c.host_header);
    // The text member keeps the input as written, including the fragment and the upper-case scheme
    // that the split parts lose.
    EXPECT_EQ(url.text, c.text);
  }
}

// The port 65536 is one above the largest 16-bit value. The two cases with bytes above 0x7f show
// that the host and the path each refuse them, with different reasons.
TEST(HttpUrl, RefusesWhatTheWebSocketParserRefusesWithItsReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  for (const auto& c : {Case{"ws://h/", "the scheme must be http or https"},
                        Case{"http://h:1:2/", "bad port"},
                        Case{"http://h:65536/", "port out of range"},
                        Case{"http://[::1/", "unterminated IPv6 address"},
                        Case{"http://[nothex]/", "bad IPv6 address"},
                        Case{"http://ho<st/", "bad host name"},
                        Case{"http://h\xc3\xa9/", "bad host name"},
                        Case{"http://h/\xc3\xa9", "character not allowed in the path or query"},
                        Case{"http://user@h/", "user information is not allowed"},
                        Case{"http:///x", "no host"},
                        Case{"http://h/a b", "contains a space or control character"}}) {
    SCOPED_TRACE(c.text);
    try {
      (void)content::ParseHttpUrl(c.text);
      // Records a failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const content::ContentError& e) {
      // Compares the whole message, so the URL must be quoted back unchanged ahead of the reason.
      EXPECT_EQ(std::string(e.what()), std::string("invalid URL '") + c.text + "': " + c.reason);
    }
  }
}

// The base's last segment "d;p" is dropped before merging, so "../g" becomes "/b/c/../g" and then
// "/b/g". Surplus ".." segments stop at the root, which is why "../../../../g" still gives "/g".
// Dot segments count only in the path: "g?y/./x" and "g#s/../x" keep theirs. A reference with a
// scheme stands alone even when the scheme equals the base's, so "http:g" is unchanged.
TEST(ResolveUrl, FollowsTheStandardsExamples) {
  const char* base = "http://a/b/c/d;p?q";
  struct Case {
    const char* ref;
    const char* resolved;
  };
  for (const auto& c : {Case{"g:h", "g:h"},          Case{"g", "http://a/b/c/g"},
                        Case{"./g", "http://a/b/c/g"}, Case{"g/", "http://a/b/c/g/"},
                        Case{"/g", "http://a/g"},      Case{"//g", "http://g"},
                        Case{"?y", "http://a/b/c/d;p?y"}, Case{"g?y", "http://a/b/c/g?y"},
                        Case{"#s", "http://a/b/c/d;p?q#s"}, Case{"g#s", "http://a/b/c/g#s"},
                        Case{";x", "http://a/b/c/;x"}, Case{"", "http://a/b/c/d;p?q"},
                        Case{".", "http://a/b/c/"},    Case{"./", "http://a/b/c/"},
                        Case{"..", "http://a/b/"},     Case{"../g", "http://a/b/g"},
                        Case{"../..", "http://a/"},    Case{"../../g", "http://a/g"},
                        Case{"../../../g", "http://a/g"}, Case{"../../../../g", "http://a/g"},
                        Case{"/./g", "http://a/g"},    Case{"/../g", "http://a/g"},
                        Case{"g.", "http://a/b/c/g."}, Case{"..g", "http://a/b/c/..g"},
                        Case{"./../g", "http://a/b/g"}, Case{"./g/.", "http://a/b/c/g/"},
                        Case{"g/./h", "http://a/b/c/g/h"}, Case{"g/../h", "http://a/b/c/h"},
                        Case{"g;x=1/./y", "http://a/b/c/g;x=1/y"}, Case{"g;x=1/../y", "http://a/b/c/y"},
                        Case{"g?y/./x", "http://a/b/c/g?y/./x"}, Case{"g#s/../x", "http://a/b/c/g#s/../x"},
                        Case{"http:g", "http:g"}}) {
    SCOPED_TRACE(c.ref);
    EXPECT_EQ(websocket::ResolveUrl(base, c.ref), c.resolved);
  }
  EXPECT_EQ(websocket::ResolveUrl("http://h", "x.bin"), "http://h/x.bin") << "an empty base path merges as /";
}

// In the first case the query and "catalog.json" fall away, leaving "/game/", and ".." then
// removes "game" to give "/art/a.bin". A reference starting with "//" takes only the scheme from
// the base. Against a file path the name is joined to the catalog's folder and its dots are
// folded, but a full URL still wins over the file base.
TEST(ResolveUrl, CatalogReferencesResolveByItAgainstAUrlAndJoinPathsAgainstAFile) {
  EXPECT_EQ(content::ResolveAgainst("https://cdn/game/catalog.json?v=2", "../art/a.bin"), "https://cdn/art/a.bin");
  EXPECT_EQ(content::ResolveAgainst("https://cdn/game/catalog.json", "/root.bin"), "https://cdn/root.bin");
  EXPECT_EQ(content::ResolveAgainst("https://cdn/game/", "//other/x"), "https://other/x");
  EXPECT_EQ(content::ResolveAgainst("https://cdn/game/catalog.json", "http://else/y"), "http://else/y");
  EXPECT_EQ(content::ResolveAgainst("/data/game/catalog.json", "texts/../a.txt"), "/data/game/a.txt");
  EXPECT_EQ(content::ResolveAgainst("/data/game/catalog.json", "http://h/x"), "http://h/x");
}

}  // namespace
