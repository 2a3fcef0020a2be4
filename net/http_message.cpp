// HTTP message processor, outgoing side: request and response heads, the
// common header lines, body filling (plain or chunked) and the MIME table.
// Header values that would carry a line break into the head are refused.
#include "http_processor.h"

#include "base64.h"
#include "library_log.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Builds the outgoing side of an HTTP exchange into the processor's outgoing buffer. Each start_
// or send_ call first passes check_previous_message and refuse_line_break, assembles a head in a
// tesk_fixed_string, ends it through write_common_headers and the cookie lines, and queues it with
// queue_head. A body follows through fill_content_body, which pulls bytes from
// callback_content_body_get_tx_data, counted down in tx_remaining, raw or as chunks.
// get_outgoing_data is the sending side's reader: it tops the body up, then drains the buffer, and
// closes the connection once a response marked to close is fully out.
enum { http_log_category = 3 };

// Indexed by mime code; index 0 and 3 to 9 hold no name.
static const char *const mime_names[15] = {
    nullptr,          "text/plain",       "text/html",          nullptr,
    nullptr,          nullptr,            nullptr,              nullptr,
    nullptr,          nullptr,            "application/x-www-form-urlencoded",
    "application/xml", "application/rss+xml", "application/json", "application/octet-stream"};

const char *tesk_http_data_processor_oline::mime_type_name(int code)
{
  // Codes outside 1..14, and codes without a name, give "binary/unknown".
  if (code >= 1 && code <= 14 && mime_names[code])
    return mime_names[code];
  return "binary/unknown";
}

int tesk_http_data_processor_oline::mime_type_code(const char *text)
{
  if (!text)
    return TESK_MIME_OTHER;
  // Only the part before the first space, tab or ';' is compared, without case: "text/html;
  // charset=utf-8" compares 9 characters, matches "text/html" and gives 2.
  size_t n = strcspn(text, " \t;");
  // order lists only the codes that have a name, so no null entry reaches strlen.
  static const int order[] = {1, 2, 10, 11, 12, 13, 14};
  for (int code : order) {
    const char *name = mime_names[code];
    if (strlen(name) == n && strncasecmp(text, name, n) == 0)
      return code;
  }
  return TESK_MIME_OTHER;
}

const char *tesk_http_data_processor_oline::http_version_text() const
{
  return http10_mode ? "HTTP/1.0" : "HTTP/1.1";
}

int tesk_http_data_processor_oline::set_basic_authenticaion_credentials(const char *user, const char *password)
{
  // A value that is too long is still stored, cut to the field size minus one, and the result
  // becomes 0; a null user or password is stored as empty.
  int fitted = 1;
  const char *values[2] = {user ? user : "", password ? password : ""};
  char *fields[2] = {auth_user, auth_password};
  for (int i = 0; i < 2; i++) {
    size_t n = strlen(values[i]);
    if (n >= sizeof auth_user) {
      // Credentials are never written to the log, only their length.
      TESK_LOG(2, http_log_category,
               "Error in tesk_http_data_processor_oline::set_basic_authenticaion_credentials() - incoming string of "
               "%zu characters too long.",
               n);
      n = sizeof auth_user - 1;
      fitted = 0;
    }
    memcpy(fields[i], values[i], n);
    fields[i][n] = 0;
  }
  return fitted;
}

int tesk_http_data_processor_oline::check_previous_message(const char *name)
{
  // A connection marked to close after its message, or a failed processor, takes no further
  // message; a body with bytes still to send (tx_remaining above 0) must be finished first, while
  // one of unknown length (negative) does not block.
  if (close_after_message || failed)
    return 0;
  if (tx_remaining > 0) {
    TESK_LOG(2, http_log_category,
             "Error in tesk_http_data_processor_oline, attempt to '%s' without completing previous message.", name);
    return 0;
  }
  return 1;
}

// A host, path, location or reason phrase with a line break would split the
// message into more header lines, or a second message: refused (result 1).
int tesk_http_data_processor_oline::refuse_line_break(const char *name, const char *a, const char *b)
{
  if ((a && strpbrk(a, "\r\n")) || (b && strpbrk(b, "\r\n"))) {
    TESK_LOG(2, http_log_category,
             "Error in tesk_http_data_processor_oline::%s(), refusing a line break in a header value.", name);
    return 1;
  }
  return 0;
}

int tesk_http_data_processor_oline::queue_head(const tesk_fixed_string &head)
{
  // The head is cut to max_chars before it is queued; the result is 1 only when the buffer took
  // every byte.
  int n = head.length() > tesk_fixed_string::max_chars ? (int)tesk_fixed_string::max_chars : head.length();
  return outgoing.put_data(head.text(), n) == n;
}

static void append_host_line(tesk_fixed_string *head, const char *host_name)
{
  head->append("Host: ");
  head->append(host_name);
  head->append("\r\n");
}

static void append_content_type_line(tesk_fixed_string *head, int code)
{
  head->append("Content-Type: ");
  head->append(tesk_http_data_processor_oline::mime_type_name(code));
  head->append("; charset=utf-8\r\n");
}

// The end of every request head: the common lines, the cookies and the
// empty line; the head is queued.
int tesk_http_data_processor_oline::finish_request_head(tesk_fixed_string *head, int length)
{
  write_common_headers(head, 1, length);
  write_set_cookie_lines(head);
  head->append("\r\n");
  // Marks this processor as the side that sends requests.
  client_side = 1;
  return queue_head(*head);
}

void tesk_http_data_processor_oline::write_common_headers(tesk_fixed_string *head, int request, int length)
{
  // Framing: length 0 gives Content-Length: 0; otherwise chunked encoding when allow_chunked_send
  // is set, version is above 10 and http10_mode is off; otherwise a positive length gives
  // Content-Length, and a negative one gives no length line.
  tx_chunked = 0;
  if (length == 0) {
    head->append("Content-Length: 0\r\n");
  } else if (allow_chunked_send && version > 10 && !http10_mode) {
    head->append("Transfer-Encoding: chunked\r\n");
    tx_chunked = 1;
  } else if (length > 0) {
    char number[100];
    snprintf(number, sizeof number, "Content-Length: %d", length);
    head->append(number);
    head->append("\r\n");
  }
  if (request) {
    // User and password are joined as "user:password" and base64-encoded into the Authorization
    // line.
    if (auth_user[0] || auth_password[0]) {
      tesk_fixed_string credentials;
      credentials.assign(auth_user);
      credentials.append(":");
      credentials.append(auth_password);
      head->append("Authorization: Basic ");
      tesk_base64_encode_string(head, credentials.text());
      head->append("\r\n");
    }
    head->append("Accept-Encoding: identity\r\n");
    if (send_expect_continue)
      head->append("Expect: 100-continue\r\n");
    // close_after_message makes check_previous_message refuse any later message on this
    // connection.
    if (want_close || version < 11 || http10_mode) {
      head->append("Connection: close\r\n");
      close_after_message = 1;
    }
  } else if (want_close || version <= 10 || http10_mode || length < 0) {
    head->append("Connection: close\r\n");
    close_after_response = 1;
  }
}

// A chunk of size zero and the empty line after it end a chunked body.
static const char last_chunk[] = "0\r\n\r\n";

int tesk_http_data_processor_oline::fill_content_body()
{
  if (tx_remaining == 0)
    return 1;
  if (!callback_content_body_get_tx_data) {
    library_log("Error in tesk_http_data_processor_oline::fill_content_body(), tx callback function was NULL.", 2,
                http_log_category);
    return 0;
  }
  unsigned char buffer[8192];
  for (;;) {
    // At most tx_remaining bytes are asked when it is 1..8191, else the full 8192: a larger or
    // unknown (negative) remainder.
    int ask = (tx_remaining >= 1 && tx_remaining <= 8191) ? tx_remaining : (int)sizeof buffer;
    int n = callback_content_body_get_tx_data(this, user_data, buffer, ask);
    // The callback answers with bytes up to ask, 0 for nothing now (the body resumes on a later
    // call) or -1 for the end; any other value fails.
    if (n < -1 || n > ask)
      return 0;
    if (n == 0)
      return 1;
    if (n == -1) {
      // Without chunks, an end while announced bytes remain fails; a body of unknown length is
      // simply over.
      if (!tx_chunked) {
        if (tx_remaining > 0)
          return 0;
        tx_remaining = 0; // the body of unknown length is over: ask no more
        return 1;
      }
      outgoing.put_string(last_chunk);
      tx_remaining = 0;
      return 1;
    }
    if (tx_chunked) {
      char size_line[32];
      // Each chunk is its size in hex and CRLF, the data, then CRLF: a block of 300 bytes starts
      // with "12c\r\n".
      snprintf(size_line, sizeof size_line, "%x%s", n, "\r\n");
      outgoing.put_string(size_line);
    }
    outgoing.put_data(buffer, n);
    // A negative tx_remaining is never counted down, so only -1 from the callback ends a body of
    // unknown length.
    if (tx_remaining > 0)
      tx_remaining -= n;
    if (tx_chunked) {
      outgoing.put_string("\r\n");
      if (tx_remaining == 0) {
        outgoing.put_string(last_chunk);
        break;
      }
    } else if (tx_remaining == 0) {
      break;
    }
  }
  return 1;
}

int tesk_http_data_processor_oline::get_outgoing_data(unsigned char *buffer, int size)
{
  if (!buffer || size < 1 || failed)
    return -1;
  // The body is topped up before the buffer is read, so each call can return fresh body bytes.
  if (tx_remaining != 0 && !fill_content_body())
    return -1;
  // With nothing left to send, a response marked to close closes the connection now and stop turns
  // the end into failure; 0 is returned either way.
  if (!in_body && tx_remaining == 0 && outgoing.is_empty()) {
    if (close_after_response)
      close_connection();
    if (stop)
      failed = 1;
    return 0;
  }
  return outgoing.read_block(buffer, size);
}

// ---- requests ----

int tesk_http_data_processor_oline::start_http_GET(const char *host_name, const char *target)
{
  if (!check_previous_message("start_http_GET") || refuse_line_break("start_http_GET", host_name, nullptr))
    return 0;
  // An empty or null target is sent as "/".
  if (!target || !target[0])
    target = "/";
  strcpy(sent_method, "GET");
  tesk_fixed_string head;
  head.assign("GET ");
  // Bytes outside printable ASCII, space included, go as %xx, so 0x20 becomes "%20" and no line
  // break can reach the request line; only the host is passed to refuse_line_break. Plain bytes
  // are appended only while the head is at most 5998 characters long.
  for (const unsigned char *p = (const unsigned char *)target; *p; p++) {
    if (*p < 0x21 || *p > 0x7E) {
      char escape[8];
      snprintf(escape, sizeof escape, "%%%02x", *p);
      head.append(escape);
    } else if (head.length() <= 5998) {
      head.append_char((char)*p);
    }
  }
  head.append(" ");
  head.append(http_version_text());
  head.append("\r\n");
  append_host_line(&head, host_name);
  // A GET carries no body, so its head announces Content-Length: 0.
  return finish_request_head(&head, 0);
}

// HEAD and POST write their path as given.
static void append_request_line(tesk_fixed_string *head, const char *verb, const char *target, const char *version_text)
{
  // The target is written unchanged; HEAD and POST pass it through refuse_line_break first.
  head->assign(verb);
  head->append(" ");
  head->append(target);
  head->append(" ");
  head->append(version_text);
  head->append("\r\n");
}

int tesk_http_data_processor_oline::start_http_HEAD(const char *host_name, const char *target)
{
  if (!check_previous_message("start_http_HEAD") || refuse_line_break("start_http_HEAD", host_name, target))
    return 0;
  if (!target || !target[0])
    target = "/";
  strcpy(sent_method, "HEAD");
  tesk_fixed_string head;
  append_request_line(&head, "HEAD", target, http_version_text());
  append_host_line(&head, host_name);
  return finish_request_head(&head, 0);
}

int tesk_http_data_processor_oline::start_http_POST(const char *host_name, const char *target, int code, int length)
{
  if (!check_previous_message("start_http_POST") || refuse_line_break("start_http_POST", host_name, target))
    return 0;
  if (!target || !target[0])
    target = "/";
  strcpy(sent_method, "POST");
  tesk_fixed_string head;
  append_request_line(&head, "POST", target, http_version_text());
  append_host_line(&head, host_name);
  append_content_type_line(&head, code);
  if (!finish_request_head(&head, length))
    return 0;
  // tx_remaining takes the announced length only after the head is queued; the body is then pulled
  // at once, as far as the callback has data.
  tx_remaining = length;
  return fill_content_body();
}

// ---- responses ----

int tesk_http_data_processor_oline::send_response(int code, int content_type, int length, const char *phrase)
{
  if (!check_previous_message("send_response") || refuse_line_break("send_response", phrase, nullptr))
    return 0;
  tesk_fixed_string head;
  char number[100];
  head.assign(http_version_text());
  // For code 404 and phrase "Not Found" the status line reads "HTTP/1.1 404 Not Found".
  snprintf(number, sizeof number, " %d ", code);
  head.append(number);
  head.append(phrase);
  head.append("\r\n");
  append_content_type_line(&head, content_type);
  write_common_headers(&head, 0, length);
  write_set_cookie_lines(&head);
  head.append("\r\n");
  if (!queue_head(head))
    return 0;
  // When the received method is HEAD, the head still announces the length but no body is sent.
  tx_remaining = strcmp(method, "HEAD") == 0 ? 0 : length;
  return fill_content_body();
}

int tesk_http_data_processor_oline::send_fixed_response(const char *name, const char *status_text,
                                                        const char *extra_line)
{
  if (!check_previous_message(name) || refuse_line_break(name, status_text, extra_line))
    return 0;
  tesk_fixed_string head;
  head.assign(http_version_text());
  // status_text starts with its own space, as in " 301 Moved Permanently", and follows the version
  // text directly.
  head.append(status_text);
  head.append("\r\n");
  if (extra_line) {
    head.append(extra_line);
    head.append("\r\n");
  }
  // Fixed responses carry no body and no cookie lines; their head announces Content-Length: 0.
  write_common_headers(&head, 0, 0);
  head.append("\r\n");
  return queue_head(head);
}

static void status_with_reason(tesk_fixed_string *out, const char *code, const char *phrase, const char *fallback)
{
  out->assign(code);
  // A null or empty phrase gives the fallback reason.
  out->append(phrase && phrase[0] ? phrase : fallback);
}

int tesk_http_data_processor_oline::send_response_301(const char *location)
{
  tesk_fixed_string extra;
  extra.assign("Location: ");
  // The location ends up in extra_line, where send_fixed_response checks it for line breaks.
  extra.append(location);
  return send_fixed_response("send_response_301", " 301 Moved Permanently", extra.text());
}

int tesk_http_data_processor_oline::send_response_400(const char *phrase)
{
  // want_close makes write_common_headers add "Connection: close", so the connection ends after
  // this response.
  want_close = 1;
  tesk_fixed_string status_text;
  status_with_reason(&status_text, " 400 ", phrase, "Bad request");
  return send_fixed_response("send_response_400", status_text.text(), nullptr);
}

int tesk_http_data_processor_oline::send_response_413(const char *phrase)
{
  tesk_fixed_string status_text;
  status_with_reason(&status_text, " 413 ", phrase, "Content Body Too Large");
  return send_fixed_response("send_response_413", status_text.text(), nullptr);
}

int tesk_http_data_processor_oline::send_response_415(const char *phrase)
{
  tesk_fixed_string status_text;
  status_with_reason(&status_text, " 415 ", phrase, "Content Body in Unsupported Format");
  return send_fixed_response("send_response_415", status_text.text(), nullptr);
}

int tesk_http_data_processor_oline::send_response_501()
{
  return send_fixed_response("send_response_501", " 501 Unimplemented", nullptr);
}

int tesk_http_data_processor_oline::send_response_100()
{
  return send_fixed_response("send_response_100", " 100 continue", nullptr);
}
