// The whole game against ads configuration servers that misbehave: a trickle of one byte a
// second, a redirect loop, a redirect to a file: address, oversized headers. Every launch must
// reach the main menu with the same ads configuration as a launch without an address, its ad
// networks started, and the server must see the game let go within the fetch time-outs.
#include "app/App.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/Prefs.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The configuration a hostile server would slip in if the game took it: testing units on.
const std::string kTestingDocument = R"({"isTesting":"true","PI1":"UltraHigh"})";

/// One connection as the server saw it.
struct Connection {
  std::string request;     // the first request line
  double heldSeconds = 0;  // from accept to the client's close (or the server's giving up)
  bool clientClosed = false;
};

/// A loopback server on raw sockets, one connection at a time, each handed to `serve` with the
/// request already read. It ends when destroyed.
class RawServer {
 public:
  /// serve(fd, request line, server) answers on fd; the server closes fd afterwards.
  using Serve = std::function<void(int, const std::string&, RawServer&)>;

  explicit RawServer(Serve serve) : serve_(std::move(serve)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0)
      throw std::runtime_error("raw server: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~RawServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  bool stopping() const { return stop_; }

  std::vector<Connection> connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
  }

  /// The connections once at least n have ended (the last close may still be on its way when the
  /// game is done) and a little longer, so that one too many shows; all there are after 3 s.
  std::vector<Connection> connections(std::size_t n) const {
    for (int i = 0; i < 300 && connections().size() < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return connections();
  }

  /// Sends all of text; false once the client has gone.
  static bool Send(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  /// Waits up to ms for the client to close its end; true if it did.
  static bool ClientClosedWithin(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char buf[512];
    return ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0;
  }

 private:
  void Loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      const auto opened = Clock::now();
      Connection conn;
      conn.request = ReadRequest(c);
      serve_(c, conn.request, *this);
      // Lingers until the client lets go, so the held time is the client's.
      while (!stop_ && !conn.clientClosed) conn.clientClosed = ClientClosedWithin(c, 50);
      conn.heldSeconds = std::chrono::duration<double>(Clock::now() - opened).count();
      ::close(c);
      std::lock_guard lock(mutex_);
      connections_.push_back(conn);
    }
  }

  // The request line; the rest of the head is read and dropped.
  std::string ReadRequest(int c) {
    std::string head;
    char buf[1024];
    while (!stop_ && head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<std::size_t>(n));
    }
    return head.substr(0, head.find("\r\n"));
  }

  Serve serve_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Connection> connections_;
};

struct Ended {
  int code = -1;
  std::string out, err;
  hr::Json monetization, ads, log;
};

// Reaching the menu is a matter of game time; a blocked frame costs wall time only.
const std::string kScript =
    "wait 30 until scene == MainMenu\n"
    "dump MonetizationData\n"
    "dump AdsData\n"
    "dump log\n"
    "quit\n";

class HostileConfigServerTest : public ::testing::Test {
 protected:
  void TearDown() override { hr::Prefs::Close(); }

  Ended Launch(const std::string& url) {
    Ended r;
    std::istringstream in(kScript);
    std::ostringstream out, err;
    std::vector<std::string> args{
        "--data-dir", (dir.path() / ("data" + std::to_string(++launches))).string(), "--seed", "5", "--script", "-"};
    if (!url.empty()) {
      args.push_back("--ads-config-url");
      args.push_back(url);
    }
    {
      hr::app::App app;
      r.code = app.Run(args, in, out, err, [](const char*) { return std::string(); });
    }
    hr::Prefs::Close();
    r.out = out.str();
    r.err = err.str();
    std::istringstream lines(r.out);
    std::vector<hr::Json> dumps;
    for (std::string line; std::getline(lines, line);) dumps.push_back(hr::Json::parse(line, nullptr, false));
    if (dumps.size() == 3) {
      r.monetization = dumps[0];
      r.ads = dumps[1];
      r.log = dumps[2];
    }
    return r;
  }

  /// What a launch without an address ends with: the documented default configuration.
  const hr::Json& Defaults() {
    if (defaults_.is_null()) {
      const Ended plain = Launch("");
      EXPECT_EQ(plain.code, 0) << plain.err;
      defaults_ = plain.monetization;
    }
    return defaults_;
  }

  /// The launch reached the menu with the default configuration and both networks started.
  void ExpectDefaultsReached(const Ended& e, const std::string& why) {
    SCOPED_TRACE(why);
    ASSERT_EQ(e.code, 0) << e.err;
    ASSERT_TRUE(e.monetization.is_object()) << e.out;
    EXPECT_EQ(e.monetization, Defaults());
    EXPECT_EQ(e.monetization["isTesting"], false);
    EXPECT_EQ(e.ads["BannerNetworkInitialized"], true);
    EXPECT_EQ(e.ads["VideoNetworkInitialized"], true);
  }

  static bool LogHas(const Ended& e, const std::string& part) {
    if (!e.log.is_array()) return false;
    for (const auto& l : e.log)
      if (l.is_string() && l.get<std::string>().find(part) != std::string::npos) return true;
    return false;
  }

  hrtest::TempDir dir;
  int launches = 0;
  hr::Json defaults_;
};

TEST_F(HostileConfigServerTest, AServerSendingOneByteASecondIsLeftAtTheTotalTimeOut) {
  RawServer server([](int fd, const std::string&, RawServer& self) {
    // A complete answer would switch testing units on; it never gets that far.
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(kTestingDocument.size()) + "\r\n\r\n" + kTestingDocument;
    for (char c : answer) {
      if (self.stopping() || !RawServer::Send(fd, std::string(1, c))) return;
      if (RawServer::ClientClosedWithin(fd, 1000)) return;
    }
  });
  const Ended e = Launch(server.Url("/config"));
  ExpectDefaultsReached(e, "one byte a second");
  const auto conns = server.connections(1);
  ASSERT_EQ(conns.size(), 1u);
  EXPECT_TRUE(conns[0].clientClosed);
  // 5 s in all, with room for a loaded machine; the answer alone would take over 100 s.
  EXPECT_GE(conns[0].heldSeconds, 4.0);
  EXPECT_LE(conns[0].heldSeconds, 8.0);
}

TEST_F(HostileConfigServerTest, ARedirectLoopEndsAfterFiveRedirects) {
  RawServer server([](int fd, const std::string& request, RawServer& self) {
    // /a and /b send the client to each other; /self to itself, by its full address.
    std::string to = "/a";
    if (request.find(" /a ") != std::string::npos) to = "/b";
    if (request.find(" /self ") != std::string::npos) to = self.Url("/self");
    RawServer::Send(fd, "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  for (const std::string path : {"/a", "/self"}) {
    const std::size_t before = server.connections().size();
    const Ended e = Launch(server.Url(path));
    ExpectDefaultsReached(e, "redirect loop from " + path);
    // The first request and five redirects, then the client gives up.
    EXPECT_EQ(server.connections(before + 6).size() - before, 6u) << path;
  }
}

TEST_F(HostileConfigServerTest, ARedirectToAFileAddressIsRefusedAndNothingIsRead) {
  RawServer server([](int fd, const std::string& request, RawServer&) {
    const std::string to = request.find(" /local ") != std::string::npos   ? "file://localhost/etc/hostname"
                           : request.find(" /short ") != std::string::npos ? "FILE:/etc/passwd"
                                                                           : "file:///etc/passwd";
    RawServer::Send(
        fd, "HTTP/1.1 301 Moved Permanently\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  for (const std::string path : {"/plain", "/local", "/short"}) {
    const std::size_t before = server.connections().size();
    const Ended e = Launch(server.Url(path));
    ExpectDefaultsReached(e, "redirect to a file from " + path);
    EXPECT_EQ(server.connections(before + 1).size() - before, 1u) << path;
    EXPECT_TRUE(LogHas(e, "configuration address refused")) << path << "\n" << e.log.dump();
    EXPECT_TRUE(LogHas(e, "redirect from '" + server.Url(path) + "' to '")) << path << "\n" << e.log.dump();
  }
}

TEST_F(HostileConfigServerTest, OversizedHeadersAreRefusedBeforeTheBody) {
  // The body behind the headers would switch testing units on if the client took it.
  RawServer server([](int fd, const std::string& request, RawServer& self) {
    if (!RawServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n")) return;
    const bool oneLine = request.find(" /one ") != std::string::npos;
    std::size_t sent = 0;
    const std::size_t total = std::size_t{16} << 20;
    if (oneLine) {
      if (!RawServer::Send(fd, "X-Huge: ")) return;
      const std::string chunk(64 * 1024, 'a');
      for (; sent < total && !self.stopping(); sent += chunk.size())
        if (!RawServer::Send(fd, chunk)) return;
      if (!RawServer::Send(fd, "\r\n")) return;
    } else {
      const std::string header = "X-Filler: " + std::string(1000, 'b') + "\r\n";
      for (; sent < total && !self.stopping(); sent += header.size())
        if (!RawServer::Send(fd, header)) return;
    }
    RawServer::Send(fd, "Content-Length: " + std::to_string(kTestingDocument.size()) + "\r\n\r\n" + kTestingDocument);
  });
  for (const std::string path : {"/one", "/many"}) {
    const std::size_t before = server.connections().size();
    const Ended e = Launch(server.Url(path));
    ExpectDefaultsReached(e, "oversized headers at " + path);
    const auto conns = server.connections(before + 1);
    ASSERT_EQ(conns.size() - before, 1u) << path;
    EXPECT_TRUE(conns.back().clientClosed) << path;
    EXPECT_LE(conns.back().heldSeconds, 8.0) << path;
  }
}

}  // namespace
