// Incremental HTTP/1.0 and HTTP/1.1 message engine, free of any transport:
// the owner feeds it received bytes and takes the bytes it should send.
// Client half: write GET, POST or HEAD requests and parse the responses.
// Server half: parse requests, write responses, answer malformed requests
// with 400 and send the interim 100 response. Everything else reaches the
// owner through five callbacks. One processor serves one connection,
// message after message. The reader lives in http_processor.cpp, the writer
// in http_message.cpp.
#pragma once

#include "data_queue.h"
#include "fixed_string.h"
#include "http_cookie.h"

class tesk_http_data_processor_oline;

typedef void (*tesk_http_close_callback)(tesk_http_data_processor_oline *processor, void *user_data);
typedef int (*tesk_http_message_callback)(tesk_http_data_processor_oline *processor, void *user_data);
typedef int (*tesk_http_content_callback)(tesk_http_data_processor_oline *processor, void *user_data,
                                          const unsigned char *bytes, int length);
// A count of at most maximum bytes, 0 for none now, -1 for the end of the
// body, below -1 for an error.
typedef int (*tesk_http_tx_callback)(tesk_http_data_processor_oline *processor, void *user_data,
                                     unsigned char *buffer, int maximum);

// MIME codes of Content-Type texts.
enum {
  TESK_MIME_TEXT_PLAIN = 1,
  TESK_MIME_TEXT_HTML = 2,
  TESK_MIME_FORM_URLENCODED = 10,
  TESK_MIME_XML = 11,
  TESK_MIME_RSS_XML = 12,
  TESK_MIME_JSON = 13,
  TESK_MIME_OCTET_STREAM = 14,
  TESK_MIME_OTHER = 99
};

class tesk_http_data_processor_oline {
 public:
  int send_expect_continue;    // requests carry "Expect: 100-continue"
  int http10_mode;             // send as HTTP/1.0, never chunked, always close
  int allow_chunked_send;      // a body of unknown length may be sent chunked
  int failed;                  // broken: every later call fails
  int stop;                    // all further input is swallowed
  int client_side;             // this processor sent a request
  int tx_remaining;            // body bytes still to send; negative: until the end is reported
  int close_after_response;    // server: close once the response was taken
  int close_after_message;     // client: close once the response arrived
  int want_close;              // "Connection: close" on the next message
  int tx_chunked;              // the body being sent is chunked
  int rx_chunked;              // the body being received is chunked
  int chunk_state;             // 1 size line, 2 chunk data, 3 end of chunk data
  int chunk_remaining;         // bytes left in the current received chunk
  int in_body;                 // the headers are done and a body is being received
  int body_received;           // body bytes received so far (non-chunked)
  char sent_method[32];        // method of the request this processor wrote
  tesk_fixed_string line;      // incoming line being assembled
  int line_complete;           // line holds a whole line
  int last_char;               // previous incoming byte, to pair CR and LF
  char version_text[32];       // protocol word of the last received first line
  int version;                 // 10, 11, 20 (other or unknown) or 0 (below 1.0)
  int expect_continue;         // the received request carried "Expect: 100-continue"
  char transfer_encoding[256]; // received Transfer-Encoding, ',' and ';' made spaces
  char content_type[64];       // received Content-Type
  int content_type_code;       // MIME code of content_type
  int status;                  // received status; 0 for a received request
  char reason[256];            // received reason phrase
  char method[32];             // received request method
  char host[256];              // received request host
  char path[256];              // received request path (no leading '/', no query)
  char query[256];             // text after the first '?' of the received target
  int content_length;          // received Content-Length; -1 when absent
  int line_count;              // lines of the current incoming message
  int in_headers;              // the first line was seen; headers are being read
  tesk_fixed_string first_line; // copy of the received first line
  void *user_data;
  tesk_http_close_callback callback_close_connection;
  tesk_http_message_callback callback_message_received;
  tesk_http_message_callback callback_message_complete;
  tesk_http_content_callback callback_content_data_received;
  tesk_http_tx_callback callback_content_body_get_tx_data;
  char auth_user[64];
  char auth_password[64];
  char cookie_prefix[32];
  tesk_http_cookie *incoming_cookies;
  tesk_http_cookie *outgoing_cookies;
  tesk_socket_data_queue outgoing;

  tesk_http_data_processor_oline();
  ~tesk_http_data_processor_oline();
  tesk_http_data_processor_oline(const tesk_http_data_processor_oline &) = delete;
  tesk_http_data_processor_oline &operator=(const tesk_http_data_processor_oline &) = delete;

  // Reading.
  // 1 when all bytes were taken, 0 when the processor stopped, -1 on failure
  // (and for a length below 1).
  int process_incoming_data(const unsigned char *bytes, int length);
  // The owner's connection ended: completes a body that was being received
  // and got at least one byte. Queues nothing.
  void finish_message();
  void reset_message_state();
  int deliver_content(const unsigned char *bytes, int length);
  int complete_message();
  void close_connection();

  // Writing. Each gives 1 when the message was queued, 0 when refused.
  int set_basic_authenticaion_credentials(const char *user, const char *password);
  int start_http_GET(const char *host, const char *path);
  int start_http_POST(const char *host, const char *path, int content_type_code, int length);
  int start_http_HEAD(const char *host, const char *path);
  int send_response(int status, int content_type_code, int length, const char *reason);
  int send_response_301(const char *location);
  int send_response_400(const char *reason);
  int send_response_413(const char *reason);
  int send_response_415(const char *reason);
  int send_response_501();
  int send_response_100();
  // Bytes to transmit: a count, 0 for none now, -1 on failure.
  int get_outgoing_data(unsigned char *buffer, int size);
  const char *http_version_text() const;

  // Cookies.
  int set_cookie_prefix(const char *text);
  void set_outgoing_cookie(const char *key, const char *value, const char *domain, int max_age, int secure);
  void expire_cookie(const char *key, const char *domain);
  void add_incoming_cookie(const char *key, const char *value);
  const char *get_incoming_cookie(const char *key);
  const char *get_outgoing_cookie(const char *key);
  void remove_incoming_cookie(const char *key);
  int parse_cookie_header(const char *text);
  void write_set_cookie_lines(tesk_fixed_string *head);

  static const char *mime_type_name(int code);
  static int mime_type_code(const char *text);
  // 10, 11, 20 or 0 from a protocol word such as "HTTP/1.1".
  static int try_extract_http_version_number(const char *text);

  // Pieces of the reader, public for tests.
  int take_line(const unsigned char *bytes, int length);
  int header_line_parse(const char *text);
  int parse_response_line(const char *text);
  int parse_request_line(const char *text);
  int message_has_body() const;

 private:
  int process_step(const unsigned char *bytes, int length);
  int process_line();
  int process_body(const unsigned char *bytes, int length);
  int process_chunked_body(const unsigned char *bytes, int length);
  void end_of_headers();
  void headers_complete();
  void message_done();
  void clear_line();
  int check_previous_message(const char *name);
  int refuse_line_break(const char *name, const char *a, const char *b);
  void write_common_headers(tesk_fixed_string *head, int request, int length);
  int queue_head(const tesk_fixed_string &head);
  int finish_request_head(tesk_fixed_string *head, int length);
  int fill_content_body();
  int send_fixed_response(const char *name, const char *status_text, const char *extra_line);
};
