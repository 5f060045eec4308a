/*
 * Feeds websocket::ParseUrl two tables of strings, each row running as its own test case. Accepted
 * strings are split and compared part by part, along with the Host header built from the result;
 * refused strings must throw UrlError. A last test pins the full error text, which quotes the URL
 * and gives the reason.
 */
#include "platform/websocket/url.h"

#include <gtest/gtest.h>

namespace {

struct Accepted {
  const char* text;
  bool secure;
  const char* host;
  bool ipv6;
  const char* port;
  const char* target;
  // The port is left out when it is the scheme's default: 443 gives "h" under wss but "h:443"
  // under ws. IPv6 hosts get their brackets back.
  const char* host_header;
};

class UrlAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(UrlAccepts, SplitsIntoConnectParts) {
  const Accepted& c = GetParam();
  const websocket::Url url = websocket::ParseUrl(c.text);
  EXPECT_EQ(url.secure, c.secure);
  EXPECT_EQ(url.host, c.host);
  EXPECT_EQ(url.ipv6, c.ipv6);
  EXPECT_EQ(url.port, c.port);
  EXPECT_EQ(url.target, c.target);
  EXPECT_EQ(url.HostHeader(), c.host_header);
}

// The scheme matches in either case, while the host keeps its capitals. An empty port means the
// default, "00080" becomes "80", and a query without a path gains a slash: "?q" becomes "/?q".
INSTANTIATE_TEST_SUITE_P(
    Url, UrlAccepts,
    testing::Values(Accepted{"ws://example.com", false, "example.com", false, "80", "/", "example.com"},
                    Accepted{"WSS://Example.com/", true, "Example.com", false, "443", "/", "Example.com"},
                    Accepted{"wS://h:8080/a/b?x=1&y=%20", false, "h", false, "8080", "/a/b?x=1&y=%20", "h:8080"},
                    Accepted{"ws://h?q", false, "h", false, "80", "/?q", "h"},
                    Accepted{"wss://h:443/p", true, "h", false, "443", "/p", "h"},
                    Accepted{"ws://h:443/p", false, "h", false, "443", "/p", "h:443"},
                    Accepted{"ws://h:/p", false, "h", false, "80", "/p", "h"},
                    Accepted{"ws://127.0.0.1:9/", false, "127.0.0.1", false, "9", "/", "127.0.0.1:9"},
                    Accepted{"ws://[::1]:9000/s", false, "::1", true, "9000", "/s", "[::1]:9000"},
                    Accepted{"wss://[2001:db8::7]", true, "2001:db8::7", true, "443", "/", "[2001:db8::7]"},
                    Accepted{"ws://h:00080/", false, "h", false, "80", "/", "h"}));

class UrlRefuses : public testing::TestWithParam<const char*> {};

TEST_P(UrlRefuses, WithUrlError) { EXPECT_THROW((void)websocket::ParseUrl(GetParam()), websocket::UrlError); }

// Ports 0 and 65536 sit just outside the accepted range. "%zz" and "%4" lack two hex digits,
// whereas "%20" above passes through undecoded.
INSTANTIATE_TEST_SUITE_P(Url, UrlRefuses,
                         testing::Values("", "example.com", "http://h/", "ws:/h", "ws://", "ws:///path",
                                         "ws://h:0/", "ws://h:65536/", "ws://h:12a/", "ws://h:123456/",
                                         "ws://h/#frag", "ws://user@h/", "ws://h /", "ws://h/a b",
                                         "ws://[::1/", "ws://[nothex]/", "ws://[::1]x/", "ws://h/%zz",
                                         "ws://h/%4", "ws://h/<x>", "ws://h\x01/", "ws://ho\xc3\xa9st/",
                                         "ws://[fe80::1%25eth0]/"));

TEST(Url, ErrorSaysWhichUrlAndWhy) {
  try {
    (void)websocket::ParseUrl("ftp://h/");
    // Reached only when ParseUrl returns; without it, an accepted URL would let the test pass.
    FAIL() << "accepted";
  } catch (const websocket::UrlError& e) {
    EXPECT_STREQ(e.what(), "invalid WebSocket URL 'ftp://h/': the scheme must be ws or wss");
  }
}

}  // namespace
