// HTTP message processor, incoming side: the line reader, the first-line and
// header parsers, body framing (length, until close, chunked) and the
// processor's life cycle and cookie operations.
#include "http_processor.h"

#include "hex_digit.h"
#include "library_log.h"
#include "words.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

enum { http_log_category = 3 };

// Truncates to size - 1 bytes and always terminates, so size must be at least 1. A null text gives
// an empty string.
static void copy_text(char *dest, size_t size, const char *text)
{
  if (!text)
    text = "";
  size_t n = strlen(text);
  if (n >= size)
    n = size - 1;
  memcpy(dest, text, n);
  dest[n] = 0;
}

// Copies the first word of text (up to a space, tab or line feed).
static void copy_word(char *dest, size_t size, const char *text)
{
  size_t n = 0;
  if (text)
    while (text[n] && text[n] != ' ' && text[n] != '\t' && text[n] != '\n')
      n++;
  // Same truncation as copy_text. A carriage return does not end the word, but lines built by
  // take_line never hold one.
  if (n >= size)
    n = size - 1;
  if (n)
    memcpy(dest, text, n);
  dest[n] = 0;
}

static int is_separator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

static const char *skip_separators(const char *text)
{
  while (text && is_separator(*text))
    text++;
  return text;
}

// A decimal number as get_int_arg reads it, refused when it leaves int range.
static int read_checked_int(const char *text, int *out)
{
  if (!text)
    return 0;
  // A leading '-' must be followed by a digit, so "-x" is refused before strtol runs. Text after
  // the digits is not checked, so "12;" reads as 12.
  if (!((text[0] >= '0' && text[0] <= '9') || text[0] == '+' ||
        (text[0] == '-' && text[1] >= '0' && text[1] <= '9')))
    return 0;
  errno = 0;
  char *end = nullptr;
  long value = strtol(text, &end, 10);
  // Checks both errno and the int bounds, because long may be wider than int: "3000000000" fits a
  // 64-bit long but is refused here.
  if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
    return 0;
  *out = (int)value;
  return 1;
}

// True when some word of the list equals word (any case).
static int list_contains_word(const char *list, const char *word)
{
  // Walks word by word: skip separators, compare the word at p, then step past it. A null or empty
  // list gives 0.
  for (const char *p = skip_separators(list); p && *p; p = skip_separators(p)) {
    if (same_word(p, word))
      return 1;
    while (*p && !is_separator(*p))
      p++;
  }
  return 0;
}

static void parse_warning(const char *what, const char *line, int level)
{
  TESK_LOG(level, http_log_category, "Warning in tesk_http_data_processor_oline::header_line_parse(), %s%s", what,
           line);
}

// Logs head, then text, then "'.": head ends in the opening quote.
static void log_quoted(const char *head, const char *text, int level)
{
  TESK_LOG(level, http_log_category, "%s%s'.", head, text);
}

// Connection-wide flags, callbacks and cookie lists are set only here. reset_message_state then
// sets the per-message fields again.
tesk_http_data_processor_oline::tesk_http_data_processor_oline()
    : send_expect_continue(0), http10_mode(0), allow_chunked_send(0), failed(0), stop(0), client_side(0),
      tx_remaining(0), close_after_response(0), close_after_message(0), want_close(0), tx_chunked(0),
      rx_chunked(0), chunk_state(0), chunk_remaining(0), in_body(0), body_received(0), line_complete(0),
      last_char(0), version(20), expect_continue(0), content_type_code(0), status(0), content_length(-1),
      line_count(0), in_headers(0), user_data(nullptr), callback_close_connection(nullptr),
      callback_message_received(nullptr), callback_message_complete(nullptr),
      callback_content_data_received(nullptr), callback_content_body_get_tx_data(nullptr),
      incoming_cookies(nullptr), outgoing_cookies(nullptr)
{
  reset_message_state();
  sent_method[0] = 0;
  auth_user[0] = 0;
  auth_password[0] = 0;
  cookie_prefix[0] = 0;
}

tesk_http_data_processor_oline::~tesk_http_data_processor_oline()
{
  tesk_http_cookie_free_list(&incoming_cookies);
  tesk_http_cookie_free_list(&outgoing_cookies);
  outgoing.release_buffers();
}

void tesk_http_data_processor_oline::reset_message_state()
{
  // Clears only what one received message sets. Close flags, client_side, in_body, body_received,
  // the line reader and both cookie lists survive, so header_line_parse can call this at every new
  // first line.
  rx_chunked = 0;
  chunk_state = 0;
  chunk_remaining = 0;
  version_text[0] = 0;
  transfer_encoding[0] = 0;
  content_type[0] = 0;
  reason[0] = 0;
  method[0] = 0;
  host[0] = 0;
  path[0] = 0;
  query[0] = 0;
  version = 20;
  expect_continue = 0;
  content_type_code = 0;
  content_length = -1;
  status = 0;
  line_count = 0;
  in_headers = 0;
}

// ---- line reader ----

int tesk_http_data_processor_oline::take_line(const unsigned char *bytes, int length)
{
  // Appends bytes to line without CR and LF. A line counts as complete only when the byte after
  // its line end arrives or pairs with it. Example: "ab\r\nc" returns 4 with line "ab"; "ab\nc"
  // returns 3 and leaves 'c' for the next line; a lone "\n" at the end of the input waits for the
  // next call.
  for (int i = 0; i < length; i++) {
    int c = bytes[i];
    if (last_char == '\r' || last_char == '\n') {
      line_complete = 1;
      if ((last_char == '\r' && c == '\n') || (last_char == '\n' && c == '\r'))
        return i + 1;
      return i; // a lone line end: this byte starts the next line
    }
    if (c == '\r' || c == '\n') {
      last_char = c;
      continue;
    }
    line.append_char((char)c);
    last_char = c;
  }
  return length;
}

void tesk_http_data_processor_oline::clear_line()
{
  // last_char must be reset: left at CR or LF, take_line would report the next line complete at
  // once, without taking a byte.
  line.clear();
  line_complete = 0;
  last_char = 0;
}

// ---- first lines and headers ----

int tesk_http_data_processor_oline::try_extract_http_version_number(const char *text)
{
  // Anything not starting with "HTTP/" (any case) is logged and mapped to 20.
  if (!text || strncasecmp(text, "HTTP/", 5) != 0) {
    log_quoted("Warning in tesk_http_data_processor_oline::try_extract_http_version_number(), got bad http version '",
               text, 64);
    return 20;
  }
  const char *number = text + 5;
  char word[32];
  copy_word(word, sizeof word, number);
  if (strcmp(word, "1.0") == 0)
    return 10;
  if (strcmp(word, "1.1") == 0)
    return 11;
  // For numbers other than 1.0 and 1.1, a positive value below 1 gives 0 ("0.9" → 0). Anything
  // else, including "2.0", 0 and non-numbers, gives 20.
  char *end = nullptr;
  double value = strtod(word, &end);
  if (end == word || !(value > 0.0))
    return 20;
  if (value < 1.0 - 0.000001)
    return 0;
  return 20;
}

int tesk_http_data_processor_oline::parse_response_line(const char *text)
{
  first_line.assign(text);
  // version_text and version are set before the status is checked, so a refused line still updates
  // them. status and reason are stored only once both a positive code and a phrase are found, so a
  // refused line leaves status 0.
  copy_word(version_text, sizeof version_text, text);
  version = try_extract_http_version_number(version_text);
  const char *code = next_arg(text);
  int value = 0;
  if (!code || !read_checked_int(code, &value) || value <= 0)
    return 0;
  const char *phrase = next_arg(code);
  if (!phrase)
    return 0;
  status = value;
  copy_text(reason, sizeof reason, phrase);
  return 1;
}

int tesk_http_data_processor_oline::parse_request_line(const char *text)
{
  first_line.assign(text);
  // method is stored before the target is checked, so a line with only a method still sets it
  // before returning 0.
  copy_word(method, sizeof method, text);
  const char *target_word = next_arg(text);
  if (!target_word)
    return 0;
  const char *version_word = next_arg(target_word);
  if (!version_word)
    return 0;
  tesk_fixed_string target;
  target.append_word(target_word);
  char *t = target.text();
  // Strips every leading '/' and cuts the target at the first '?': "/a/b?x=1" gives path "a/b" and
  // query "x=1".
  while (*t == '/')
    t++;
  char *question = strchr(t, '?');
  if (question) {
    if (question[1])
      copy_text(query, sizeof query, question + 1);
    *question = 0;
  }
  char *scheme = strstr(t, "://");
  if (scheme && scheme[3]) {
    char *start = scheme + 3;
    char *slash = strchr(start, '/');
    if (slash) {
      *slash = 0;
      if (slash[1])
        copy_text(path, sizeof path, slash + 1);
    }
    copy_text(host, sizeof host, start);
  } else {
    copy_text(path, sizeof path, t);
  }
  copy_word(version_text, sizeof version_text, version_word);
  version = try_extract_http_version_number(version_text);
  return 1;
}

int tesk_http_data_processor_oline::header_line_parse(const char *text)
{
  // Returns 0 for an accepted line, 1 for a malformed one, 2 for a questionable one; a null text
  // gives 2.
  if (!text)
    return 2;
  // The first line after in_headers was cleared opens a new message. State is reset, and the
  // "HTTP/" prefix tells a response from a request.
  if (!in_headers) {
    reset_message_state();
    line_count = 1;
    in_headers = 1;
    if (strncasecmp(text, "HTTP/", 5) == 0) {
      if (!parse_response_line(text)) {
        log_quoted("Warning in tesk_http_data_processor_oline::header_line_parse(), failed to parse response line '",
                   text, 64);
        return 1;
      }
      return 0;
    }
    return parse_request_line(text) ? 0 : 1;
  }

  const char *value = next_arg(text);
  if (same_word(text, "Content-Length:")) {
    int length = -1;
    // A missing, non-numeric or negative length counts as malformed (1), while bad values of the
    // other headers give only 2.
    if (!value || !read_checked_int(value, &length) || length < 0) {
      parse_warning("got bad content length, line: ", text, 64);
      return 1;
    }
    content_length = length;
    return 0;
  }
  if (same_word(text, "Content-Type:")) {
    if (!value) {
      parse_warning("got bad content type line: ", text, 64);
      return 2;
    }
    copy_text(content_type, sizeof content_type, value);
    content_type_code = mime_type_code(content_type);
    return 0;
  }
  if (same_word(text, "Connection:")) {
    if (!value) {
      parse_warning("got bad Connection: line: ", text, 64);
      return 2;
    }
    tesk_fixed_string words;
    words.assign(value);
    // Commas and semicolons become spaces, so "keep-alive, close" reads as two words. On a
    // received request (status 0), "close" sets close_after_response and want_close; on a
    // response, it sets close_after_message.
    for (char *p = words.text(); *p; p++)
      if (*p == ',' || *p == ';')
        *p = ' ';
    for (const char *w = skip_separators(words.text()); *w; w = skip_separators(w)) {
      if (same_word(w, "close")) {
        if (status == 0) {
          close_after_response = 1;
          want_close = 1;
        } else {
          close_after_message = 1;
        }
      } else if (!same_word(w, "te") && !same_word(w, "keep-alive")) {
        // Unknown options are only logged; the line is still accepted.
        parse_warning("got questionable Connection: line: ", text, 128);
      }
      while (*w && !is_separator(*w))
        w++;
    }
    return 0;
  }
  if (same_word(text, "Expect:")) {
    // Each word is compared without its ";" parameters, so "100-continue;x" counts. A line without
    // that word, or with no value, gives 2.
    for (const char *w = value; w; w = next_arg(w)) {
      char word[64];
      copy_word(word, sizeof word, w);
      char *semicolon = strchr(word, ';');
      if (semicolon)
        *semicolon = 0;
      if (strcasecmp(word, "100-continue") == 0)
        expect_continue = 1;
    }
    if (!expect_continue) {
      parse_warning("got bad Expect: line: ", text, 64);
      return 2;
    }
    return 0;
  }
  if (same_word(text, "Transfer-Encoding:")) {
    if (!value) {
      parse_warning("got bad transfer encoding line: ", text, 64);
      return 2;
    }
    copy_text(transfer_encoding, sizeof transfer_encoding, value);
    for (char *p = transfer_encoding; *p; p++)
      if (*p == ',' || *p == ';')
        *p = ' ';
    // When the first listed coding is "chunked", rx_chunked is set, and chunk_state 1 makes the
    // body reader expect a size line first.
    if (same_word(skip_separators(transfer_encoding), "chunked")) {
      rx_chunked = 1;
      chunk_state = 1;
    }
    return 0;
  }
  if (same_word(text, "Host:")) {
    if (!value) {
      log_quoted("Warning in tesk_http_data_processor_oline::header_line_parse(), got empty host line '", text, 128);
      return 2;
    }
    char given[256];
    copy_text(given, sizeof given, value);
    // A host already set, by an absolute request target or an earlier Host line, must match
    // exactly with case; a different value gives 2.
    if (host[0] && strcmp(host, given) != 0)
      return 2;
    copy_text(host, sizeof host, given);
    return 0;
  }
  if (same_word(text, "Cookie:")) {
    // The parser's result is ignored, so a Cookie line is always accepted.
    parse_cookie_header(value);
    return 0;
  }
  // Other headers are accepted without being stored.
  return 0;
}

int tesk_http_data_processor_oline::message_has_body() const
{
  // The order decides. First: interim, 204 and 304 responses and replies to a HEAD this client
  // sent never have a body. Next: a non-identity transfer coding means a body for versions above
  // 1.0, the 20 value included. Then Content-Length decides. With neither, a response is read
  // until close and a request has none.
  if (status != 0) {
    if ((status >= 100 && status <= 199) || status == 204 || status == 304)
      return 0;
    if (client_side && strcmp(sent_method, "HEAD") == 0)
      return 0;
  }
  if (version > 10 && transfer_encoding[0] && !list_contains_word(transfer_encoding, "identity"))
    return 1;
  if (content_length > 0)
    return 1;
  if (content_length == 0)
    return 0;
  return status != 0;
}

// ---- message flow ----

void tesk_http_data_processor_oline::headers_complete()
{
  // A server answers 100 before the owner sees the request when the request is version 1.1 or
  // higher (20 included) and either carried Expect: 100-continue or is PUT or POST, unless
  // http10_mode is set. A failed send skips the callback.
  if (status == 0 && !client_side && version >= 11 && !http10_mode &&
      (expect_continue || strcmp(method, "PUT") == 0 || strcmp(method, "POST") == 0)) {
    if (!send_response_100()) {
      failed = 1;
      return;
    }
  }
  // A missing message-received callback counts as a refusal.
  if (!callback_message_received || !callback_message_received(this, user_data))
    failed = 1;
}

void tesk_http_data_processor_oline::message_done()
{
  // Clearing in_headers makes the next non-empty line a new first line. A 1xx response does not
  // trigger the close, since the final response is still to come.
  in_body = 0;
  in_headers = 0;
  if (!complete_message()) {
    failed = 1;
    return;
  }
  if (close_after_message && !(status >= 100 && status <= 199))
    close_connection();
}

void tesk_http_data_processor_oline::end_of_headers()
{
  // A client may only receive responses (status set) and a server only requests (status 0); a
  // mismatch fails the processor.
  if (client_side ? status == 0 : status != 0) {
    failed = 1;
    return;
  }
  if (message_has_body()) {
    in_body = 1;
    body_received = 0;
  }
  headers_complete();
  if (failed)
    return;
  // A body of length 0 (possible with a transfer coding) is already complete.
  if (!in_body || (!rx_chunked && content_length == 0))
    message_done();
}

int tesk_http_data_processor_oline::process_line()
{
  // Outside headers an empty line is ignored. This also swallows the blank line that follows a
  // chunked body's zero chunk.
  if (line.length() == 0) {
    if (in_headers)
      end_of_headers();
    return 0;
  }
  line_count++;
  int result = header_line_parse(line.text());
  if (result == 0)
    return 0;
  // A client tolerates questionable lines and fails only on malformed ones. A server answers
  // either kind with 400, marks the connection to close and sets stop, so process_incoming_data
  // takes no further input.
  if (client_side) {
    if (result == 1)
      failed = 1;
    return 0;
  }
  if (!send_response_400("Bad Request"))
    failed = 1;
  close_after_response = 1;
  stop = 1;
  return 0;
}

int tesk_http_data_processor_oline::process_body(const unsigned char *bytes, int length)
{
  if (rx_chunked)
    return process_chunked_body(bytes, length);
  // Completes an already full body without taking a byte; process_incoming_data counts such a step
  // as idle.
  if (content_length >= 0 && body_received >= content_length) {
    message_done();
    return 0;
  }
  int n = length;
  // Takes no more than the rest of the body, so bytes of a following message stay for the line
  // reader. Example: content_length 10, body_received 7 and 8 bytes given: 3 are delivered, the
  // message completes and 5 remain. Without a length (-1) every byte goes to the body.
  if (content_length >= 0 && n > content_length - body_received)
    n = content_length - body_received;
  if (!deliver_content(bytes, n)) {
    failed = 1;
    return n;
  }
  // Saturates at INT_MAX instead of wrapping on long read-until-close bodies.
  body_received = body_received > INT_MAX - n ? INT_MAX : body_received + n;
  if (content_length >= 0 && body_received >= content_length)
    message_done();
  return n;
}

// The size at the start of a chunk line: optional blanks, an optional "0x",
// hexadecimal digits. -1 for a line that does not start with a number, -2
// for a size beyond int range.
static long long read_chunk_size(const char *text)
{
  const char *p = text;
  while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f')
    p++;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    p += 2;
  long long value = 0;
  int digits = 0;
  // Parsing stops at the first non-hex character, so chunk extensions are ignored: "1a;n=v" gives
  // 26. "0x" with no digits gives -1. Checking after each digit keeps value below INT_MAX * 16 +
  // 16, well within long long.
  for (;; p++, digits++) {
    int d = tesk_hex_digit(*p);
    if (d < 0)
      break;
    value = value * 16 + d;
    if (value > INT_MAX)
      return -2;
  }
  return digits ? value : -1;
}

int tesk_http_data_processor_oline::process_chunked_body(const unsigned char *bytes, int length)
{
  // State 2 passes at most chunk_remaining bytes to the owner. Once the chunk is used up, state 3
  // waits for the line end that closes the chunk data.
  if (chunk_state == 2) {
    int n = length < chunk_remaining ? length : chunk_remaining;
    if (!deliver_content(bytes, n)) {
      failed = 1;
      return n;
    }
    chunk_remaining -= n;
    if (chunk_remaining <= 0)
      chunk_state = 3;
    return n;
  }
  int n = take_line(bytes, length);
  if (!line_complete)
    return n;
  // The line in state 3 must be empty, just the line end after the data. Any text there returns
  // -1, which fails the processor.
  if (chunk_state == 3) {
    int empty = line.length() == 0;
    clear_line();
    if (!empty) {
      library_log("Warning in tesk_http_data_processor_oline::process_incoming_data(), chunk data not followed by a line end.",
                  64, http_log_category);
      return -1;
    }
    chunk_state = 1;
    return n;
  }
  // State 1 reads a size line. Size 0 ends the message and goes back to state 1; since
  // message_done clears in_body, later bytes go to the line reader.
  long long size = read_chunk_size(line.text());
  clear_line();
  if (size < 0) {
    library_log(size == -2 ? "Warning in tesk_http_data_processor_oline::process_incoming_data(), chunk size out of range."
                           : "Warning in tesk_http_data_processor_oline::process_incoming_data(), bad chunk size line.",
                64, http_log_category);
    return -1;
  }
  if (size > 0) {
    chunk_remaining = (int)size;
    chunk_state = 2;
  } else {
    chunk_state = 1;
    message_done();
  }
  return n;
}

int tesk_http_data_processor_oline::process_step(const unsigned char *bytes, int length)
{
  // Body bytes bypass the line reader. A line step may return 0 when take_line completes a line
  // held over from the previous call without taking a byte.
  if (in_body)
    return process_body(bytes, length);
  int n = take_line(bytes, length);
  if (line_complete) {
    process_line();
    clear_line();
  }
  return n;
}

int tesk_http_data_processor_oline::process_incoming_data(const unsigned char *bytes, int length)
{
  // A failed processor refuses every later call, and a null or empty buffer also gives -1.
  if (failed)
    return -1;
  if (!bytes || length < 1)
    return -1;
  int position = 0;
  int idle_steps = 0;
  while (position < length) {
    if (stop)
      return 0;
    int n = process_step(bytes + position, length - position);
    if (n < 0)
      failed = 1;
    if (failed)
      return -1;
    // Every step takes input or changes state; a run of steps that takes
    // nothing means the reader is stuck, and it gives up.
    if (n == 0) {
      // More than 8 zero-byte steps in a row fail the processor.
      if (++idle_steps > 8) {
        library_log("Error in tesk_http_data_processor_oline::process_incoming_data(), no progress on input.", 2,
                    http_log_category);
        failed = 1;
        return -1;
      }
    } else {
      idle_steps = 0;
    }
    position += n;
  }
  return stop ? 0 : 1;
}

void tesk_http_data_processor_oline::finish_message()
{
  if (failed)
    return;
  // A message still in its headers is left untouched; in_headers is cleared only when a body is
  // completed here.
  if (in_body && body_received > 0) {
    in_body = 0;
    in_headers = 0;
    if (!complete_message())
      failed = 1;
  }
}

int tesk_http_data_processor_oline::deliver_content(const unsigned char *bytes, int length)
{
  // A missing callback returns 0, which callers treat as failure; otherwise the callback's own
  // result is passed back.
  if (!callback_content_data_received)
    return 0;
  return callback_content_data_received(this, user_data, bytes, length);
}

int tesk_http_data_processor_oline::complete_message()
{
  // Without this callback, every completed message fails the processor.
  if (!callback_message_complete)
    return 0;
  return callback_message_complete(this, user_data);
}

void tesk_http_data_processor_oline::close_connection()
{
  if (callback_close_connection)
    callback_close_connection(this, user_data);
  // The flags are reset whether or not a callback is set. Clearing in_headers makes the next line
  // start a new message.
  close_after_response = 0;
  close_after_message = 0;
  want_close = 0;
  in_headers = 0;
}

// ---- cookies ----

int tesk_http_data_processor_oline::set_cookie_prefix(const char *text)
{
  // The prefix is kept in the 32-byte cookie_prefix, which parse_cookie_header and
  // write_set_cookie_lines both pass on.
  return tesk_http_set_cookie_prefix(cookie_prefix, text);
}

void tesk_http_data_processor_oline::set_outgoing_cookie(const char *key, const char *value, const char *domain,
                                                         int max_age, int secure)
{
  tesk_http_cookie_store(&outgoing_cookies, key, value, domain, max_age, secure);
}

void tesk_http_data_processor_oline::expire_cookie(const char *key, const char *domain)
{
  // Expiring stores the key in the outgoing list with an empty value and max_age 0.
  tesk_http_cookie_store(&outgoing_cookies, key, "", domain, 0, 0);
}

void tesk_http_data_processor_oline::add_incoming_cookie(const char *key, const char *value)
{
  // Incoming cookies are stored with an empty domain, max_age 0 and secure 0.
  tesk_http_cookie_store(&incoming_cookies, key, value, "", 0, 0);
}

const char *tesk_http_data_processor_oline::get_incoming_cookie(const char *key)
{
  tesk_http_cookie *c = tesk_http_cookie_find(incoming_cookies, key);
  // Gives the stored value, or null when the key is not in the incoming list.
  return c ? c->value : nullptr;
}

const char *tesk_http_data_processor_oline::get_outgoing_cookie(const char *key)
{
  tesk_http_cookie *c = tesk_http_cookie_find(outgoing_cookies, key);
  return c ? c->value : nullptr;
}

void tesk_http_data_processor_oline::remove_incoming_cookie(const char *key)
{
  tesk_http_cookie_remove(&incoming_cookies, key);
}

int tesk_http_data_processor_oline::parse_cookie_header(const char *text)
{
  // header_line_parse calls this for each Cookie: line. reset_message_state does not clear the
  // incoming list, so cookies gather across messages.
  return tesk_http_parse_cookie_header(&incoming_cookies, cookie_prefix, text);
}

void tesk_http_data_processor_oline::write_set_cookie_lines(tesk_fixed_string *head)
{
  tesk_http_write_set_cookie_lines(outgoing_cookies, cookie_prefix, head);
}
