// The blocking HTTP downloader against a scripted server on 127.0.0.1:
// bodies with a length, until close, chunked, cut short, in 1-byte pieces,
// errors, refused connects, a silent server, and the exact GET it sends.
#include "http_downloader.h"
#include "http_test_server.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

namespace {

// Repeats the alphabet up to n bytes, so a short or shifted body shows up as a mismatch.
std::string body_of(size_t n)
{
  std::string s;
  for (size_t i = 0; i < n; i++)
    s.push_back((char)('a' + i % 26));
  return s;
}

const std::string big = body_of(20000);

// One byte every 20 ms until the client hangs up.
void trickle(int fd, const std::string &bytes)
{
  for (char c : bytes) {
    // Stops when a send fails, that is once the client has hung up; MSG_NOSIGNAL keeps the closed
    // socket from raising SIGPIPE. 400 bytes at 20 ms each would take about 8 seconds.
    if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// One response per target: /nolength has no Content-Length and ends at close, /chunked-cut lacks
// its last chunk, /cut stops after 5000 bytes of a 20000-byte body, /interim sends a 100 Continue
// first, and /silent sends nothing for 600 ms.
void scripted(int fd, const std::string &request)
{
  std::string target = http_test_server::target_of(request);
  typedef http_test_server S;
  if (target == "/ok")
    S::send_all(fd, S::response(200, "OK", "hello world"));
  else if (target == "/big")
    S::send_all(fd, S::response(200, "OK", big));
  else if (target == "/missing")
    S::send_all(fd, S::response(404, "Not Found", "nope"));
  else if (target == "/empty")
    S::send_all(fd, S::response(200, "OK", ""));
  else if (target == "/nolength")
    S::send_all(fd, S::response(200, "OK", "until the end", false));
  else if (target == "/chunked")
    S::send_all(fd, S::chunked({"hello ", "chunked ", "world"}));
  else if (target == "/chunked-cut")
    S::send_all(fd, S::chunked({"hello ", "chunked "}, false));
  else if (target == "/cut")
    S::send_all(fd, S::response(200, "OK", big).substr(0, 5000));
  else if (target == "/pieces")
    S::send_pieces(fd, S::response(200, "OK", "tiny pieces"), 1, 1);
  else if (target == "/interim")
    S::send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n" + S::response(200, "OK", "after interim"));
  else if (target == "/trickle")
    trickle(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body_of(400));
  else if (target == "/silent")
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // anything else: close before answering
}

struct progress_log {
  std::vector<std::pair<int, int>> calls;
};

void record_progress(void *user, int received, int expected)
{
  ((progress_log *)user)->calls.push_back({received, expected});
}

// Appends every piece to the std::string passed as user_data and returns 1 for each.
int collect(void *user, const unsigned char *bytes, int length)
{
  ((std::string *)user)->append((const char *)bytes, (size_t)length);
  return 1;
}

} // namespace

class HttpDownloader : public ::testing::Test {
 protected:
  http_test_server server{scripted};
  http_test_temp_dir dir;

  // Uses a fresh downloader unless the test passes one in with callbacks or bounds already set;
  // the third argument 0 asks for a plain connection.
  int fetch(const std::string &target, const std::string &file, tesk_http_downloader *d = nullptr)
  {
    tesk_http_downloader local;
    if (!d)
      d = &local;
    EXPECT_EQ(1, d->set_connection("127.0.0.1", server.port, 0));
    return d->download("127.0.0.1", target.c_str(), file.c_str());
  }
};

TEST_F(HttpDownloader, StoresABodyAndSendsAnExactGet)
{
  std::string file = dir.file("ok.txt");
  EXPECT_EQ(1, fetch("/ok", file));
  EXPECT_EQ("hello world", http_test_read_file(file));
  auto requests = server.recorded();
  ASSERT_EQ(1u, requests.size());
  // The request is exactly this: Host, an empty Content-Length, identity encoding so that the body
  // comes back unpacked, and Connection: close.
  EXPECT_EQ("GET /ok HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nAccept-Encoding: identity\r\n"
            "Connection: close\r\n\r\n",
            requests[0]);
}

TEST_F(HttpDownloader, BodyFramings)
{
  struct {
    const char *target;
    std::string body;
  } cases[] = {
      {"/big", big},
      {"/empty", ""},
      {"/nolength", "until the end"},
      {"/chunked", "hello chunked world"},
      {"/pieces", "tiny pieces"},
      {"/interim", "after interim"},
  };
  for (const auto &c : cases) {
    // The output file is named after the target without its slash: "/big" becomes "big.out".
    std::string file = dir.file(std::string(c.target + 1) + ".out");
    EXPECT_EQ(1, fetch(c.target, file)) << c.target;
    EXPECT_TRUE(http_test_exists(file)) << c.target;
    EXPECT_EQ(c.body, http_test_read_file(file)) << c.target;
  }
}

TEST_F(HttpDownloader, NotFoundStoresNothing)
{
  test_log_clear();
  std::string file = dir.file("missing.txt");
  EXPECT_EQ(0, fetch("/missing", file));
  EXPECT_FALSE(http_test_exists(file));
  // A 404 leaves no file behind and logs a warning naming the target file.
  EXPECT_TRUE(test_log_has("Warning in tesk_http_downloader::callback_message_received(), download failed for file '" +
                               file + "'.  Aborting download.",
                           2, 11));
}

TEST_F(HttpDownloader, CutBodyWithoutProgressCallbackDeletesItsFile)
{
  test_log_clear();
  std::string file = dir.file("cut.txt");
  // Without a progress callback, a short body deletes its file.
  EXPECT_EQ(0, fetch("/cut", file));
  EXPECT_FALSE(http_test_exists(file));
  EXPECT_TRUE(test_log_has(
      "Error in tesk_http_downloader::download(), blocking read failed, unknown file state.  Deleting file.", 2, 11));
}

TEST_F(HttpDownloader, CutBodyWithProgressCallbackKeepsTheFile)
{
  test_log_clear();
  std::string file = dir.file("cut.txt");
  tesk_http_downloader d;
  progress_log progress;
  d.progress_callback = record_progress;
  d.user_data = &progress;
  EXPECT_EQ(0, fetch("/cut", file, &d));
  // With a progress callback, the partial file is kept and a different error is logged.
  EXPECT_TRUE(http_test_exists(file));
  EXPECT_TRUE(test_log_has("Error in tesk_http_downloader::download(), blocking read failed, not all bytes read.", 2, 11));
}

TEST_F(HttpDownloader, ChunkedBodyCutBeforeItsLastChunkFails)
{
  std::string file = dir.file("chunked.txt");
  // Without the final chunk, the body counts as incomplete even though the connection closed.
  EXPECT_EQ(0, fetch("/chunked-cut", file));
}

TEST_F(HttpDownloader, CloseBeforeAnsweringLeavesAnOlderFileAlone)
{
  std::string file = dir.file("kept.txt");
  http_test_write_file(file, "older content");
  // No response arrives, so the file is neither truncated nor replaced.
  EXPECT_EQ(0, fetch("/close", file));
  EXPECT_EQ("older content", http_test_read_file(file));
}

TEST_F(HttpDownloader, ProgressRunsFromZeroToTheLength)
{
  tesk_http_downloader d;
  progress_log progress;
  d.progress_callback = record_progress;
  d.user_data = &progress;
  EXPECT_EQ(1, fetch("/big", dir.file("big.txt"), &d));
  ASSERT_GE(progress.calls.size(), 2u);
  // The first call reports 0 of 20000 bytes and the last reports 20000 of 20000.
  EXPECT_EQ(std::make_pair(0, (int)big.size()), progress.calls.front());
  EXPECT_EQ(std::make_pair((int)big.size(), (int)big.size()), progress.calls.back());
}

TEST_F(HttpDownloader, DataCallbackForm)
{
  tesk_http_downloader d;
  std::string received;
  d.data_callback = collect;
  d.user_data = &received;
  ASSERT_EQ(1, d.set_connection("127.0.0.1", server.port, 0));
  EXPECT_EQ(1, d.download_to_callback("127.0.0.1", "/chunked"));
  EXPECT_EQ("hello chunked world", received);
  EXPECT_EQ(0, d.download_to_callback("127.0.0.1", "/missing"));
  test_log_clear();
  // Once a data callback is set, a file download on the same object is refused.
  EXPECT_EQ(0, d.download("127.0.0.1", "/ok", dir.file("x").c_str()));
  EXPECT_TRUE(test_log_has(
      "Error in tesk_http_downloader::download(), attempt to do file based download after setting data callback.", 4, 11));
}

TEST_F(HttpDownloader, SilentServerIsGivenUpOn)
{
  tesk_http_downloader d;
  // 50 ms waits, 3 of them without progress: the downloader gives up after about 150 ms, long
  // before /silent's 600 ms are over.
  d.wait_ms = 50;
  d.max_idle_waits = 3;
  test_log_clear();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, fetch("/silent", dir.file("silent.txt"), &d));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(test_log_contains("no progress from the server for too long"));
}

// The downloader's own callers may cap a body: a longer one fails before
// the bytes past the cap are stored or handed on, announced or not.
TEST_F(HttpDownloader, ByteLimitStopsALongerBody)
{
  struct limit_case {
    const char *target;
    int limit;
    int result;
    const char *log;
  } cases[] = {
      {"/big", 19999, 0, "announced length 20000 is over the limit of 19999 bytes"},
      {"/nolength", 5, 0, "body passes the limit of 5 bytes"},
      {"/chunked", 10, 0, "body passes the limit of 10 bytes"},
      {"/big", 20000, 1, nullptr},
  };
  for (const limit_case &c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.limit));
    test_log_clear();
    std::string file = dir.file("limited.txt");
    tesk_http_downloader d;
    d.max_bytes = c.limit;
    EXPECT_EQ(c.result, fetch(c.target, file, &d));
    // Whether it succeeds or fails, the file never holds more bytes than the limit.
    EXPECT_LE(http_test_read_file(file).size(), (size_t)c.limit);
    std::string got;
    tesk_http_downloader to_callback;
    to_callback.max_bytes = c.limit;
    to_callback.data_callback = collect;
    to_callback.user_data = &got;
    ASSERT_EQ(1, to_callback.set_connection("127.0.0.1", server.port, 0));
    // The callback form must reach the same result and pass on no byte past the limit.
    EXPECT_EQ(c.result, to_callback.download_to_callback("127.0.0.1", c.target));
    EXPECT_LE(got.size(), (size_t)c.limit);
    if (c.log) {
      EXPECT_TRUE(test_log_contains(c.log));
    }
  }
}

// A server that keeps sending one byte at a time never trips the idle bound;
// the overall deadline ends the download all the same.
TEST_F(HttpDownloader, TricklingServerMeetsTheDeadline)
{
  tesk_http_downloader d;
  // Each trickled byte resets the idle count, so only the overall 1-second deadline can end this
  // download.
  d.max_seconds = 1;
  test_log_clear();
  EXPECT_EQ(0, fetch("/trickle", dir.file("trickle.txt"), &d));
  EXPECT_TRUE(test_log_has("Error in tesk_http_downloader::download(), not finished within 1 seconds.", 2, 11));
  EXPECT_LT(d.received_length, 400);
}

TEST(HttpDownloaderErrors, RefusedConnectAndBadArguments)
{
  int port;
  {
    // The server is destroyed at the end of this block, so connects to its port are refused.
    http_test_server gone([](int, const std::string &) {});
    port = gone.port;
  }
  test_log_clear();
  tesk_http_downloader d;
  ASSERT_EQ(1, d.set_connection("127.0.0.1", port, 0));
  EXPECT_EQ(0, d.download("127.0.0.1", "/", "/dev/null"));
  EXPECT_TRUE(test_log_has("Error in tesk_http_downloader::download(), connect failed.", 128, 11));
  EXPECT_EQ(0, d.download(nullptr, "/", "x"));
  EXPECT_EQ(0, d.download("h", nullptr, "x"));
  EXPECT_EQ(0, d.download("h", "/", nullptr));
  // Fails here: no data callback is set, and the port refuses connections.
  EXPECT_EQ(0, d.download_to_callback("127.0.0.1", "/"));
  EXPECT_EQ(0, d.set_connection(nullptr, 80, 0));
  EXPECT_TRUE(test_log_has("Error in tesk_http_downloader::set_connection(), NULL host name.", 4, 11));
}

TEST(HttpDownloaderErrors, TlsWithoutAContextNeverSendsPlainText)
{
  // No TLS start-up has run in this process: a TLS download cannot make a
  // TLS connection and must not fall back to sending the request in clear.
  http_test_server server(http_test_files({{"/x", "secret"}}));
  http_test_temp_dir dir;
  tesk_http_downloader d;
  // The third argument 1 asks for TLS.
  ASSERT_EQ(1, d.set_connection("127.0.0.1", server.port, 1));
  EXPECT_EQ(0, d.download("127.0.0.1", "/x", dir.file("x").c_str()));
  // The server takes connections one at a time in arrival order: once a plain
  // download made afterwards is answered, anything the TLS attempt sent has
  // been recorded before it.
  tesk_http_downloader plain;
  ASSERT_EQ(1, plain.set_connection("127.0.0.1", server.port, 0));
  // Run after the TLS attempt and answered, so anything the TLS attempt sent was recorded earlier.
  ASSERT_EQ(1, plain.download("127.0.0.1", "/x", dir.file("y").c_str()));
  std::vector<std::string> requests = server.recorded();
  ASSERT_FALSE(requests.empty());
  // Drops the plain request; the requests left must not contain a GET sent in clear.
  requests.pop_back();
  for (const auto &request : requests)
    EXPECT_EQ(std::string::npos, request.find("GET")) << request;
}
