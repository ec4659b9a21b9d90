/*
 * Fetches documents with HttpGet from a server on the loopback interface and checks the HttpResult
 * for success, error statuses, size limits and redirects. The fixture registers one route per
 * situation and then starts the server; a test asks for a route through srv.Url and compares the
 * failure kind, status, body and error text. Cases that need no route, such as refused addresses,
 * a closed port or a silent listener, are plain tests without the fixture.
 */
#include "engine/net/HttpGet.h"

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"

namespace hr::net {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// googletest builds a new fixture object for each test, so no server or route state carries over
// from one test to the next.
class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = srv.server;
    s.Get("/doc", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"PI1":"Pexal"})", "application/json");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such document", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    s.Get("/exact", [](const httplib::Request&, httplib::Response& res) {
      // This body and the one below sit on either side of the default cap: exactly 1 MiB must
      // pass, and one byte more must fail.
      res.set_content(std::string(kMiB, 'x'), "text/plain");
    });
    s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kMiB + 1, 'x'), "text/plain");
    });
    // No length announced up front: the cap must hold while the body streams in.
    s.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // The offset counts the bytes already sent. In pieces of 64 KiB the full stream would be
        // 48 pieces, but the 17th already takes the body past 1 MiB.
        if (offset >= 3 * kMiB) {
          sink.done();
          return true;
        }
        const std::string chunk(64 * 1024, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
    s.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/doc"); });
    // The route points at itself, so the fetch can end only through the client's limit on
    // redirects or its time-out; the test expects the redirect limit.
    s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/tofile", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
    // The routes are registered before the server starts, so a request cannot arrive ahead of its
    // handler.
    srv.Start();
  }

  test::LoopbackServer srv;
};

TEST_F(HttpGetTest, ReturnsTheWholeBodyOfASuccessfulAnswer) {
  const HttpResult r = HttpGet(srv.Url("/doc"));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"PI1":"Pexal"})");
  EXPECT_TRUE(r.error.empty());
}

TEST_F(HttpGetTest, AnEmptyBodyIsASuccessWithEmptyText) {
  const HttpResult r = HttpGet(srv.Url("/empty"));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpGetTest, AnErrorStatusFailsAndDropsTheBody) {
  for (const char* path : {"/missing", "/broken"}) {
    SCOPED_TRACE(path);
    const HttpResult r = HttpGet(srv.Url(path));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure, HttpFailure::Status);
    // The server's status is kept even though the body is dropped, so a caller can still tell 404
    // from 500.
    EXPECT_EQ(r.status, std::string(path) == "/missing" ? 404 : 500);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("status"), std::string::npos);
  }
}

TEST_F(HttpGetTest, ABodyOfExactlyTheCapIsAccepted) {
  const HttpResult r = HttpGet(srv.Url("/exact"));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.body.size(), kMiB);
}

TEST_F(HttpGetTest, ABodyOneByteOverTheCapFails) {
  const HttpResult r = HttpGet(srv.Url("/huge"));
  EXPECT_EQ(r.failure, HttpFailure::TooLarge);
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpGetTest, AStreamedBodyWithoutLengthIsCutAtTheCap) {
  const HttpResult r = HttpGet(srv.Url("/stream"));
  EXPECT_EQ(r.failure, HttpFailure::TooLarge);
  EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpGetTest, TheCapIsAnOption) {
  HttpOptions small;
  small.maxBodyBytes = 10;
  EXPECT_EQ(HttpGet(srv.Url("/doc"), small).failure, HttpFailure::TooLarge);
  // The document is 15 bytes long, so a cap of 15 just lets it through, while the cap of 10 above
  // cuts it off.
  small.maxBodyBytes = 15;
  EXPECT_TRUE(HttpGet(srv.Url("/doc"), small).ok());
}

TEST_F(HttpGetTest, FollowsARedirectToAnotherHttpAddress) {
  const HttpResult r = HttpGet(srv.Url("/hop"));
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.body, R"({"PI1":"Pexal"})");
}

TEST_F(HttpGetTest, ARedirectLoopEndsAsAFailure) {
  const HttpResult r = HttpGet(srv.Url("/loop"));
  EXPECT_EQ(r.failure, HttpFailure::Redirects);
}

TEST_F(HttpGetTest, ARedirectToAnotherSchemeIsRefused) {
  const HttpResult r = HttpGet(srv.Url("/tofile"));
  EXPECT_EQ(r.failure, HttpFailure::Refused);
  EXPECT_TRUE(r.body.empty());
  // The line names both ends, so a log shows which server pointed where.
  EXPECT_NE(r.error.find("redirect from '" + srv.Url("/tofile") + "' to 'file:///etc/hostname'"), std::string::npos)
      << r.error;
}

TEST(HttpGet, RefusesEveryAddressThatIsNotHttpOrHttps) {
  for (const char* url :
       {"", "file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "127.0.0.1/doc", "localhost:80/doc",
        "httpx://127.0.0.1/", "http:/127.0.0.1/", " http://127.0.0.1/", "dict://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    const HttpResult r = HttpGet(url);
    EXPECT_EQ(r.failure, HttpFailure::Refused);
    EXPECT_NE(r.error.find("refused"), std::string::npos);
    EXPECT_TRUE(r.body.empty());
  }
}

TEST(HttpGet, SchemeLetterCaseDoesNotMatter) {
  EXPECT_TRUE(IsHttpUrl("HTTP://example.invalid/"));
  EXPECT_TRUE(IsHttpUrl("Https://example.invalid/"));
  // The scheme name alone is not enough; the two slashes after the colon are required too.
  EXPECT_FALSE(IsHttpUrl("https:example.invalid"));
}

TEST(HttpGet, AClosedPortIsAConnectionFailure) {
  int port = 0;
  {
    // The server lives only inside this block. Its port number is copied out, and the fetch comes
    // after the server object is gone, so the address is well formed but has no server of this
    // test behind it.
    test::LoopbackServer gone;
    gone.Start();
    port = gone.port();
  }
  const HttpResult r = HttpGet("http://127.0.0.1:" + std::to_string(port) + "/doc");
  EXPECT_EQ(r.failure, HttpFailure::Connect);
}

TEST(HttpGet, AnUnknownHostIsAConnectionFailure) {
  // The .invalid ending is reserved and never resolves in public DNS. A failed name lookup is
  // reported as the same kind of failure as a closed port.
  const HttpResult r = HttpGet("http://no-such-host.invalid/doc");
  EXPECT_EQ(r.failure, HttpFailure::Connect);
}

// Runs the full default time-out (5 s): the fetch must come back on its own.
TEST(HttpGet, AServerThatNeverAnswersEndsAtTheTimeOut) {
  test::SilentListener silent;
  const HttpResult r = HttpGet(silent.Url("/doc"));
  EXPECT_EQ(r.failure, HttpFailure::Timeout);
  // No response line ever arrived, so there is no HTTP status to report and the field stays 0.
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
}

TEST(HttpGet, DefaultOptionsAreThreeAndFiveSecondsAndOneMebibyte) {
  const HttpOptions o;
  EXPECT_EQ(o.connectTimeoutMs, 3000);
  EXPECT_EQ(o.totalTimeoutMs, 5000);
  EXPECT_EQ(o.maxBodyBytes, kMiB);
  // Only a range is required here, so the exact limit may change. It must be above zero for the
  // single hop of "/hop" to work.
  EXPECT_GT(o.maxRedirects, 0);
  EXPECT_LT(o.maxRedirects, 20);
}

}  // namespace
}  // namespace hr::net
