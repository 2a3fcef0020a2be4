// The HTTP message processor: responses and requests parsed whole and one
// byte at a time, body framing, the request and response heads it writes,
// and the refusal of header values that would split a message.
#include "http_processor.h"
#include "test_hooks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Collects what the processor's callbacks report so each test can check counts and bytes
// afterwards; one recorder serves one processor through user_data.
struct recorder {
  int received = 0;
  int completed = 0;
  int closed = 0;
  // When nonzero, on_received returns 0, and CallbackRefusalFails shows that this makes the
  // processor fail and refuse all later input and output.
  int refuse_headers = 0;
  std::string body;
  std::vector<std::string> tx_pieces; // handed out by the body callback, then -1
  // Index of the next piece on_tx hands out; it only grows, so each piece is sent once.
  size_t tx_next = 0;
};

// Counts message heads; the return value decides whether the processor goes on (1) or fails (0).
int on_received(tesk_http_data_processor_oline *, void *user)
{
  recorder *r = (recorder *)user;
  r->received++;
  return r->refuse_headers ? 0 : 1;
}
int on_complete(tesk_http_data_processor_oline *, void *user)
{
  ((recorder *)user)->completed++;
  return 1;
}
// Appends body bytes as they arrive, so feeding one byte at a time must build the same body as
// feeding the whole text.
int on_content(tesk_http_data_processor_oline *, void *user, const unsigned char *bytes, int length)
{
  ((recorder *)user)->body.append((const char *)bytes, (size_t)length);
  return 1;
}
void on_close(tesk_http_data_processor_oline *, void *user) { ((recorder *)user)->closed++; }
// Supplies outgoing body data one piece per call: the piece's length, -1 once every piece is gone,
// or -2 if a piece does not fit in maximum. With pieces {"abc", "de"} the calls return 3, 2, then
// -1.
int on_tx(tesk_http_data_processor_oline *, void *user, unsigned char *buffer, int maximum)
{
  recorder *r = (recorder *)user;
  if (r->tx_next >= r->tx_pieces.size())
    return -1;
  const std::string &piece = r->tx_pieces[r->tx_next++];
  if ((int)piece.size() > maximum)
    return -2;
  memcpy(buffer, piece.data(), piece.size());
  return (int)piece.size();
}

// Wires every callback to one recorder; tests that need no callbacks leave the processor
// unattached.
void attach(tesk_http_data_processor_oline &p, recorder &r)
{
  p.user_data = &r;
  p.callback_message_received = on_received;
  p.callback_message_complete = on_complete;
  p.callback_content_data_received = on_content;
  p.callback_close_connection = on_close;
  p.callback_content_body_get_tx_data = on_tx;
}

// Feeds the text whole or one byte at a time; the last result.
int feed(tesk_http_data_processor_oline &p, const std::string &text, bool bytewise)
{
  if (!bytewise)
    return p.process_incoming_data((const unsigned char *)text.data(), (int)text.size());
  int result = 1;
  // Stops at the first result other than 1, so the returned value is the first failure and no byte
  // after it is fed.
  for (char c : text) {
    result = p.process_incoming_data((const unsigned char *)&c, 1);
    if (result != 1)
      break;
  }
  return result;
}

// Drains the outgoing queue in pieces of up to 1000 bytes until get_outgoing_data returns 0 or
// less; a negative result ends the loop like an empty queue, so the string alone cannot tell a
// failure from nothing queued.
std::string take_output(tesk_http_data_processor_oline &p)
{
  std::string out;
  unsigned char buffer[1000];
  for (;;) {
    int n = p.get_outgoing_data(buffer, sizeof buffer);
    if (n <= 0)
      break;
    out.append((const char *)buffer, (size_t)n);
  }
  return out;
}

} // namespace

TEST(HttpProcessor, ResponsesWholeAndBytewise)
{
  struct {
    const char *name;
    const char *method; // of the request sent first
    std::string response;
    // Expected return of feed: 1 for accepted input, -1 for a failure, after which p.failed must
    // also be 1.
    int result;
    // Expected p.status; it stays 0 in the no-reason-phrase case, where the status line itself is
    // refused.
    int status;
    const char *body;
    // Times the completion callback fired: 2 for an interim 100 response followed by the final
    // one, and 0 where the body runs until close or the framing is refused. Both lengths near 2^32
    // (4294967301 and hex 100000005) equal 2^32 + 5, so a 32-bit wrap would wrongly read 5 bytes;
    // the cases expect failure instead.
    int completed;
  } cases[] = {
      {"length", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 1, 200, "hello", 1},
      {"lower-case header", "GET", "HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello", 1, 200, "hello", 1},
      {"no space after colon", "GET", "HTTP/1.1 200 OK\r\nContent-Length:5\r\n\r\nhello", 1, 200, "hello", 0},
      {"until close", "GET", "HTTP/1.0 200 OK\r\n\r\nall of it", 1, 200, "all of it", 0},
      {"line feeds only", "GET", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", 1, 200, "ok", 1},
      {"chunked", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 1, 200, "hello", 1},
      {"chunk extension", "GET",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\nA\r\nlo, world!\r\n0\r\n\r\n", 1, 200,
       "hello, world!", 1},
      {"gzip before chunked", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello", 1, 200,
       "5\r\nhello", 0},
      {"coding with zero length", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 0\r\n\r\n", 1,
       200, "", 1},
      {"204 ignores length", "GET", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", 1, 204, "", 1},
      {"304 ignores length", "GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n", 1, 304, "", 1},
      {"HEAD has no body", "HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", 1, 200, "", 1},
      {"interim then final", "GET", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 1,
       200, "ok", 2},
      {"no reason phrase", "GET", "HTTP/1.1 200\r\n\r\n", -1, 0, "", 0},
      {"bad length", "GET", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n", -1, 200, "", 0},
      {"negative length", "GET", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", -1, 200, "", 0},
      {"length beyond int", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 4294967301\r\n\r\nhello", -1, 200, "", 0},
      {"chunk size beyond int", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000005\r\nhello", -1,
       200, "", 0},
      {"bad chunk size", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", -1, 200, "", 0},
      {"chunk overrun", "GET", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n", -1, 200, "he", 0},
      {"bad other header ignored", "GET", "HTTP/1.1 200 OK\r\nExpect: nothing\r\nContent-Length: 1\r\n\r\nx", 1, 200,
       "x", 1},
  };
  // Every case runs twice, whole and one byte at a time, so the state the parser keeps between
  // calls must give the same outcome as a single call.
  for (bool bytewise : {false, true}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (bytewise ? " (bytewise)" : " (whole)"));
      recorder r;
      tesk_http_data_processor_oline p;
      attach(p, r);
      // The request method must be known before the response is parsed: after HEAD a
      // Content-Length of 5 still means no body.
      if (std::string(c.method) == "HEAD") {
        ASSERT_EQ(1, p.start_http_HEAD("h", "/x"));
      } else {
        ASSERT_EQ(1, p.start_http_GET("h", "/x"));
      }
      // The queued request bytes are discarded; only the parsing of the response is checked.
      take_output(p);
      EXPECT_EQ(c.result, feed(p, c.response, bytewise));
      EXPECT_EQ(c.status, p.status);
      EXPECT_EQ(c.body, r.body);
      EXPECT_EQ(c.completed, r.completed);
      if (c.result < 0) {
        EXPECT_EQ(1, p.failed);
      }
    }
  }
}

TEST(HttpProcessor, ResponseFieldsAndClose)
{
  recorder r;
  tesk_http_data_processor_oline p;
  attach(p, r);
  // Set before the request is started, so Connection: close is written into its head.
  p.want_close = 1;
  ASSERT_EQ(1, p.start_http_GET("h", "/x"));
  take_output(p);
  EXPECT_EQ(1, feed(p, "HTTP/1.1 404 Not Found Here\r\nContent-Type: text/HTML; charset=x\r\nContent-Length: 1\r\n\r\nz",
                    false));
  EXPECT_EQ(404, p.status);
  // The reason keeps everything after the status code, inner spaces included.
  EXPECT_STREQ("Not Found Here", p.reason);
  EXPECT_STREQ("HTTP/1.1", p.version_text);
  // The version text as a two-digit number: 1.1 gives 11.
  EXPECT_EQ(11, p.version);
  // The type is matched without regard to case or the parameters after ';', so "text/HTML;
  // charset=x" still maps to the HTML code.
  EXPECT_EQ(TESK_MIME_TEXT_HTML, p.content_type_code);
  EXPECT_EQ(1, r.closed); // the request asked for Connection: close
  // Expected to be 0 again once the close has already been reported through the callback.
  EXPECT_EQ(0, p.close_after_message);
}

TEST(HttpProcessor, ChunkedBodyLeavesReaderWaiting)
{
  recorder r;
  tesk_http_data_processor_oline p;
  attach(p, r);
  ASSERT_EQ(1, p.start_http_GET("h", "/"));
  take_output(p);
  EXPECT_EQ(1, feed(p, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", false));
  EXPECT_EQ(1, r.completed);
  // After completion neither flag is set, so the processor waits for the start of the next
  // message.
  EXPECT_EQ(0, p.in_headers);
  EXPECT_EQ(0, p.in_body);
  EXPECT_EQ(1, feed(p, "\r\n", false)); // blank lines between messages are ignored
  // A second response on the same processor; the recorder keeps appending, which gives "helloabc".
  EXPECT_EQ(1, feed(p, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", false));
  EXPECT_EQ(2, r.completed);
  EXPECT_EQ("helloabc", r.body);
}

TEST(HttpProcessor, CallbackRefusalFails)
{
  recorder r;
  r.refuse_headers = 1;
  tesk_http_data_processor_oline p;
  attach(p, r);
  ASSERT_EQ(1, p.start_http_GET("h", "/"));
  EXPECT_EQ(-1, feed(p, "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx", false));
  // Failure is sticky: later input, output and even a zero-length input all return -1.
  EXPECT_EQ(-1, feed(p, "more", false));
  unsigned char buffer[10];
  EXPECT_EQ(-1, p.get_outgoing_data(buffer, sizeof buffer));
  EXPECT_EQ(-1, p.process_incoming_data((const unsigned char *)"x", 0));
}

TEST(HttpProcessor, FinishMessageCompletesOnlyAStartedBody)
{
  recorder r;
  tesk_http_data_processor_oline p;
  attach(p, r);
  ASSERT_EQ(1, p.start_http_GET("h", "/"));
  take_output(p);
  // An HTTP/1.0 response without a length has a body that runs until the connection ends, so only
  // finish_message can complete it.
  EXPECT_EQ(1, feed(p, "HTTP/1.0 200 OK\r\n\r\n", false));
  // With only the head received there is no started body, and nothing completes.
  p.finish_message();
  EXPECT_EQ(0, r.completed);
  EXPECT_EQ(1, feed(p, "abc", false));
  // After some body bytes have arrived, finish_message fires the completion once.
  p.finish_message();
  EXPECT_EQ(1, r.completed);
  EXPECT_EQ("", take_output(p)); // nothing is queued on the outgoing side
}

TEST(HttpProcessor, GetRequestBytes)
{
  tesk_http_data_processor_oline p;
  p.want_close = 1;
  // The path holds a space, a raw 0xe9 byte and an existing "%2" sequence.
  ASSERT_EQ(1, p.start_http_GET("files.example", "/sounds/rain drop\xe9.ogg?v=1%2"));
  // The space and the byte become %20 and %e9 (lower-case hex) while '%' is left alone, so escaped
  // text is not escaped twice; a GET still sends Content-Length: 0.
  EXPECT_EQ("GET /sounds/rain%20drop%e9.ogg?v=1%2 HTTP/1.1\r\n"
            "Host: files.example\r\n"
            "Content-Length: 0\r\n"
            "Accept-Encoding: identity\r\n"
            "Connection: close\r\n"
            "\r\n",
            take_output(p));
  // A second request before the response arrived is refused without a word.
  test_log_clear();
  // While a response is outstanding, a second start returns 0, logs nothing and queues nothing.
  EXPECT_EQ(0, p.start_http_GET("files.example", "/again"));
  EXPECT_TRUE(test_log_entries().empty());
  EXPECT_EQ("", take_output(p));
}

TEST(HttpProcessor, RequestVariants)
{
  {
    tesk_http_data_processor_oline p;
    // http10_mode writes HTTP/1.0 and, as the expected bytes show, Connection: close without
    // want_close; HEAD also leaves the space in "/a b" unescaped, unlike GET.
    p.http10_mode = 1;
    // Adds an Expect: 100-continue line after Accept-Encoding.
    p.send_expect_continue = 1;
    // The credentials appear as an Authorization: Basic line placed right after Content-Length.
    ASSERT_EQ(1, p.set_basic_authenticaion_credentials("user", "pass"));
    ASSERT_EQ(1, p.start_http_HEAD("h", "/a b"));
    EXPECT_EQ("HEAD /a b HTTP/1.0\r\nHost: h\r\nContent-Length: 0\r\nAuthorization: Basic dXNlcjpwYXNz\r\n"
              "Accept-Encoding: identity\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n",
              take_output(p));
  }
  {
    tesk_http_data_processor_oline p;
    recorder r;
    attach(p, r);
    // The two pieces add up to the declared length of 5.
    r.tx_pieces = {"abc", "de"};
    // With a known length, the body pulled from on_tx follows the head directly.
    ASSERT_EQ(1, p.start_http_POST("h", "/form", TESK_MIME_FORM_URLENCODED, 5));
    EXPECT_EQ("POST /form HTTP/1.1\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded; charset=utf-8\r\n"
              "Content-Length: 5\r\nAccept-Encoding: identity\r\n\r\nabcde",
              take_output(p));
    // tx_remaining counts down from 5 to 0 as the pieces are pulled.
    EXPECT_EQ(0, p.tx_remaining);
  }
  {
    tesk_http_data_processor_oline p;
    recorder r;
    attach(p, r);
    // Together with a length of -1 this selects chunked framing: each piece becomes one chunk with
    // a hex size (3, then 2), and the -1 from on_tx yields the final 0 chunk.
    p.allow_chunked_send = 1;
    r.tx_pieces = {"abc", "de"};
    ASSERT_EQ(1, p.start_http_POST("h", "/up", TESK_MIME_JSON, -1));
    EXPECT_EQ("POST /up HTTP/1.1\r\nHost: h\r\nContent-Type: application/json; charset=utf-8\r\n"
              "Transfer-Encoding: chunked\r\nAccept-Encoding: identity\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
              take_output(p));
    p.finish_message(); // adds no second last chunk
    EXPECT_EQ("", take_output(p));
  }
}

TEST(HttpProcessor, LineBreaksInHeaderValuesAreRefused)
{
  test_log_clear();
  tesk_http_data_processor_oline p;
  // Each refused call returns 0 and queues nothing, whichever field holds the line break.
  EXPECT_EQ(0, p.start_http_GET("h\r\nX-Evil: 1", "/"));
  EXPECT_EQ(0, p.start_http_HEAD("h", "/a\r\nX-Evil: 1"));
  EXPECT_EQ(0, p.start_http_POST("h\n", "/", 1, 0));
  EXPECT_EQ(0, p.send_response(200, 1, 0, "OK\r\nX-Evil: 1"));
  EXPECT_EQ(0, p.send_response_301("/x\r\nX-Evil: 1"));
  EXPECT_EQ(0, p.send_response_413("a\nb"));
  EXPECT_EQ("", take_output(p));
  EXPECT_TRUE(test_log_has("Error in tesk_http_data_processor_oline::start_http_GET(), refusing a line break in a header value.", 2, 3));
  // GET escapes its path instead, so a line break there cannot split anything.
  EXPECT_EQ(1, p.start_http_GET("h", "/a\r\nb"));
  EXPECT_NE(std::string::npos, take_output(p).find("GET /a%0d%0ab HTTP/1.1\r\n"));
}

TEST(HttpProcessor, OverlongCredentialsAreLoggedWithoutTheirValue)
{
  test_log_clear();
  tesk_http_data_processor_oline p;
  std::string secret(70, 's');
  // The 70-character password makes the call return 0, yet the password is kept cut to 63
  // characters.
  EXPECT_EQ(0, p.set_basic_authenticaion_credentials("user", secret.c_str()));
  EXPECT_EQ(63u, strlen(p.auth_password));
  // No 20-character prefix of the secret may reach the log; only its length is reported.
  EXPECT_FALSE(test_log_contains(secret.substr(0, 20)));
  EXPECT_TRUE(test_log_contains("incoming string of 70 characters too long."));
}

TEST(HttpProcessor, ServerParsesRequests)
{
  for (bool bytewise : {false, true}) {
    SCOPED_TRACE(bytewise ? "bytewise" : "whole");
    recorder r;
    tesk_http_data_processor_oline p;
    attach(p, r);
    // The leading blank line is skipped; the path is stored without its leading slashes, and the
    // query is split off at '?'.
    EXPECT_EQ(1, feed(p, "\r\nGET //dir/file.txt?q=1 HTTP/1.1\r\nHost: example\r\nCookie: a=1; b=2\r\n\r\n", bytewise));
    EXPECT_EQ(1, r.received);
    EXPECT_EQ(1, r.completed);
    EXPECT_STREQ("GET", p.method);
    EXPECT_STREQ("dir/file.txt", p.path);
    EXPECT_STREQ("q=1", p.query);
    EXPECT_STREQ("example", p.host);
    EXPECT_EQ(11, p.version);
    // Status stays 0 when the input is a request rather than a response.
    EXPECT_EQ(0, p.status);
    // The Cookie header is split into name=value pairs that can be looked up by name.
    EXPECT_STREQ("2", p.get_incoming_cookie("b"));
    EXPECT_EQ("", take_output(p)); // no interim response for a GET
  }
  recorder r;
  tesk_http_data_processor_oline p;
  attach(p, r);
  // With an absolute URL as the target, the host is taken from it; the path again loses its
  // leading slash.
  EXPECT_EQ(1, feed(p, "GET http://host.example/p/x HTTP/1.0\r\n\r\n", false));
  EXPECT_STREQ("host.example", p.host);
  EXPECT_STREQ("p/x", p.path);
  EXPECT_EQ(10, p.version);
}

TEST(HttpProcessor, ServerPostGetsContinueAndBody)
{
  recorder r;
  tesk_http_data_processor_oline p;
  attach(p, r);
  // No Expect header is sent, yet the processor queues a 100 continue response for the POST by
  // itself.
  EXPECT_EQ(1, feed(p, "POST /f HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", true));
  EXPECT_EQ("abc", r.body);
  EXPECT_EQ(1, r.completed);
  EXPECT_EQ("HTTP/1.1 100 continue\r\nContent-Length: 0\r\n\r\n", take_output(p));
}

TEST(HttpProcessor, ServerAnswersBadRequestWith400)
{
  recorder r;
  tesk_http_data_processor_oline p;
  attach(p, r);
  // On the server side a bad Content-Length makes feed return 0, not -1; the processor queues a
  // 400 and stops, so the second request in the same input is never parsed.
  EXPECT_EQ(0, feed(p, "GET / HTTP/1.1\r\nContent-Length: x\r\n\r\nGET /next HTTP/1.1\r\n\r\n", false));
  EXPECT_EQ(1, p.stop);
  EXPECT_EQ(0, feed(p, "more input", false));
  // The message callback never saw the bad head.
  EXPECT_EQ(0, r.received);
  // The 400 carries Connection: close, and the close callback and the failed flag follow from it.
  EXPECT_EQ("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", take_output(p));
  EXPECT_EQ(1, r.closed);
  EXPECT_EQ(1, p.failed);
}

TEST(HttpProcessor, ResponseHeads)
{
  {
    // After an HTTP/1.0 request the connection closes after the response.
    recorder r;
    tesk_http_data_processor_oline p;
    attach(p, r);
    ASSERT_EQ(1, feed(p, "GET / HTTP/1.0\r\n\r\n", false));
    // The body is pulled from on_tx after the head, and the status line reads HTTP/1.1 even for an
    // HTTP/1.0 request.
    r.tx_pieces = {"hello"};
    ASSERT_EQ(1, p.send_response(200, TESK_MIME_TEXT_HTML, 5, "OK"));
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello",
              take_output(p));
    EXPECT_EQ(1, r.closed);
  }
  {
    // HTTP/1.1 with an unknown length: chunked, and closed afterwards.
    recorder r;
    tesk_http_data_processor_oline p;
    attach(p, r);
    p.allow_chunked_send = 1;
    ASSERT_EQ(1, feed(p, "GET / HTTP/1.1\r\n\r\n", false));
    r.tx_pieces = {"ab", "cde"};
    // Type 7 has no name of its own, so it is written as binary/unknown; the unknown length with
    // chunking allowed gives chunked framing.
    ASSERT_EQ(1, p.send_response(200, 7, -1, "OK"));
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: binary/unknown; charset=utf-8\r\nTransfer-Encoding: chunked\r\n"
              "Connection: close\r\n\r\n2\r\nab\r\n3\r\ncde\r\n0\r\n\r\n",
              take_output(p));
  }
  {
    // A HEAD request gets the head only.
    recorder r;
    tesk_http_data_processor_oline p;
    attach(p, r);
    ASSERT_EQ(1, feed(p, "HEAD / HTTP/1.1\r\n\r\n", false));
    // Content-Length: 5 is written, but no body bytes follow the head of a HEAD answer.
    ASSERT_EQ(1, p.send_response(200, 1, 5, "OK"));
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 5\r\n\r\n", take_output(p));
  }
  {
    // A new response while the body of the last is unfinished is refused.
    recorder r;
    tesk_http_data_processor_oline p;
    attach(p, r);
    r.tx_pieces = {};
    test_log_clear();
    // A body source that always returns 0 keeps the 5-byte body from ever finishing.
    p.callback_content_body_get_tx_data = [](tesk_http_data_processor_oline *, void *, unsigned char *, int) { return 0; };
    ASSERT_EQ(1, p.send_response(200, 1, 5, "OK"));
    // Any further response is refused with 0 and a log line that names the call.
    EXPECT_EQ(0, p.send_response_501());
    EXPECT_TRUE(test_log_has("Error in tesk_http_data_processor_oline, attempt to 'send_response_501' without completing previous message.", 2, 3));
  }
}

TEST(HttpProcessor, FixedResponses)
{
  // A null or empty argument gives the default reason; only the 400 forms add Connection: close.
  struct {
    int which;
    const char *argument;
    std::string expected;
  } cases[] = {
      {301, "http://x/y", "HTTP/1.1 301 Moved Permanently\r\nLocation: http://x/y\r\nContent-Length: 0\r\n\r\n"},
      {400, nullptr, "HTTP/1.1 400 Bad request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {400, "Nope", "HTTP/1.1 400 Nope\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {413, "", "HTTP/1.1 413 Content Body Too Large\r\nContent-Length: 0\r\n\r\n"},
      {415, nullptr, "HTTP/1.1 415 Content Body in Unsupported Format\r\nContent-Length: 0\r\n\r\n"},
      {501, nullptr, "HTTP/1.1 501 Unimplemented\r\nContent-Length: 0\r\n\r\n"},
      {100, nullptr, "HTTP/1.1 100 continue\r\nContent-Length: 0\r\n\r\n"},
  };
  for (const auto &c : cases) {
    // A fresh processor for each case, so no earlier response is left pending.
    tesk_http_data_processor_oline p;
    int ok = 0;
    switch (c.which) {
    case 301: ok = p.send_response_301(c.argument); break;
    case 400: ok = p.send_response_400(c.argument); break;
    case 413: ok = p.send_response_413(c.argument); break;
    case 415: ok = p.send_response_415(c.argument); break;
    case 501: ok = p.send_response_501(); break;
    case 100: ok = p.send_response_100(); break;
    }
    EXPECT_EQ(1, ok) << c.which;
    EXPECT_EQ(c.expected, take_output(p)) << c.which;
  }
}

TEST(HttpProcessor, MimeAndVersionTables)
{
  // Codes without a name of their own, such as 5 and 99, give binary/unknown.
  EXPECT_STREQ("text/plain", tesk_http_data_processor_oline::mime_type_name(1));
  EXPECT_STREQ("application/octet-stream", tesk_http_data_processor_oline::mime_type_name(14));
  EXPECT_STREQ("binary/unknown", tesk_http_data_processor_oline::mime_type_name(5));
  EXPECT_STREQ("binary/unknown", tesk_http_data_processor_oline::mime_type_name(99));
  // The lookup ignores case and the parameters after ';' but needs the whole type: "text/htmlx"
  // and null both give 99.
  EXPECT_EQ(13, tesk_http_data_processor_oline::mime_type_code("Application/JSON; charset=utf-8"));
  EXPECT_EQ(2, tesk_http_data_processor_oline::mime_type_code("text/html"));
  EXPECT_EQ(99, tesk_http_data_processor_oline::mime_type_code("text/htmlx"));
  EXPECT_EQ(99, tesk_http_data_processor_oline::mime_type_code(nullptr));

  struct {
    const char *text;
    int version;
  } versions[] = {{"HTTP/1.0", 10}, {"HTTP/1.1", 11}, {"http/1.1", 11}, {"HTTP/0.9", 0},
                  {"HTTP/2", 20},   {"HTTP/x", 20},   {"HTTP/0", 20},   {"FOO/1.1", 20}};
  for (const auto &v : versions)
    EXPECT_EQ(v.version, tesk_http_data_processor_oline::try_extract_http_version_number(v.text)) << v.text;
}
