// Fetches one resource with a blocking HTTP GET over a tesk_tcp_socket and
// delivers its body to a file or to a data callback. The whole exchange runs
// inside one call, waiting in steps of wait_ms; a server that sends nothing
// for max_idle_waits steps in a row ends the download as failed, and so does
// a download still running after max_seconds, or a body that would pass
// max_bytes (checked before a byte of it is stored).
#pragma once

#include "fixed_string.h"
#include "tcp_socket.h"

#include <cstdio>
#include <netinet/in.h>

class tesk_http_data_processor_oline;

// Receives the body in data-callback form; 0 fails the download.
typedef int (*tesk_download_data_callback)(void *user_data, const unsigned char *bytes, int length);
// Progress of the body: bytes received so far and the announced length (-1 unknown).
typedef void (*tesk_download_progress_callback)(void *user_data, int received, int expected);

class tesk_http_downloader {
 public:
  int use_ssl;
  int port;
  struct sockaddr_in address;
  tesk_fixed_string file_name; // empty in data-callback form
  FILE *output;
  int expected_length;         // Content-Length of the response, -1 when absent
  int received_length;         // body bytes delivered so far
  tesk_tcp_socket socket;
  tesk_download_data_callback data_callback;
  tesk_download_progress_callback progress_callback;
  void *user_data;
  int wait_ms;                 // one wait for the server (5000)
  int max_idle_waits;          // waits in a row without progress before giving up (12)
  int max_seconds;             // the whole download, connect to last byte (1800)
  int max_bytes;               // greatest body accepted; -1 for no limit (the default)
  int created_file;            // this download created or truncated the file
  int response_accepted;       // a 200 response was taken
  int response_complete;       // its body ended as the framing says

  tesk_http_downloader();
  ~tesk_http_downloader();
  tesk_http_downloader(const tesk_http_downloader &) = delete;
  tesk_http_downloader &operator=(const tesk_http_downloader &) = delete;

  // Resolves host and stores the port and TLS choice; 1 or 0.
  int set_connection(const char *host, int port, int use_ssl);
  // File form: 1 when the body was stored in destination, 0 on any failure.
  int download(const char *host, const char *path, const char *destination);
  // Data-callback form: the body goes to data_callback.
  int download_to_callback(const char *host, const char *path);

  // Makes this downloader the receiver of the processor's callbacks, with
  // "Connection: close" on the request (done by every download; public for
  // the response handling to be driven without a socket).
  void attach(tesk_http_data_processor_oline *processor);

  // The processor's callbacks.
  int callback_message_received(tesk_http_data_processor_oline *processor);
  int callback_message_complete(tesk_http_data_processor_oline *processor);
  int callback_content_data_received(const unsigned char *bytes, int length);
  int callback_content_body_get_tx_data();
  void callback_close_connection();

 private:
  int run(const char *host, const char *path);
  int exchange(tesk_http_data_processor_oline *processor);
  int failed_read();
  int idle_too_long(int *idle);
  int past_deadline();
  long long deadline_ms;
};
