// Blocking HTTP GET of one resource into a file or a data callback.
#include "http_downloader.h"

#include "http_processor.h"
#include "library_log.h"
#include "own_file.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Runs one HTTP GET to its end inside a single blocking call. run resets the per-download state,
// connects the socket and lets a tesk_http_data_processor_oline build the request; exchange writes
// that request out and then feeds every block read back into the processor. The processor reports
// the response through the static trampolines, which turn user_data back into the downloader and
// call its callback_ methods: these open the output or check the data callback on the final
// status, store or hand on the body, and mark the response accepted and complete. Timing is
// checked in exchange after every wait.
enum { download_log_category = 11 };

// A steady clock is used so a change of the wall-clock time cannot move the deadline.
static long long steady_ms()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

tesk_http_downloader::tesk_http_downloader()
    : use_ssl(0), port(0), output(nullptr), expected_length(-1), received_length(0), data_callback(nullptr),
      progress_callback(nullptr), user_data(nullptr), wait_ms(5000), max_idle_waits(12), max_seconds(1800),
      max_bytes(-1), created_file(0), response_accepted(0), response_complete(0), deadline_ms(0)
{
  memset(&address, 0, sizeof address);
}

tesk_http_downloader::~tesk_http_downloader()
{
  // A file left open by an interrupted download is closed here as well as at the end of run.
  if (output)
    fclose(output);
  output = nullptr;
}

int tesk_http_downloader::set_connection(const char *host, int port_number, int ssl)
{
  if (!host) {
    library_log("Error in tesk_http_downloader::set_connection(), NULL host name.", 4, download_log_category);
    return 0;
  }
  use_ssl = ssl;
  port = port_number;
  // The host name is handed to the socket for TLS host verification before it is resolved; the
  // resolution's result is the call's result.
  socket.set_verify_host(host);
  return tesk_resolve_ipv4_address(host, &address);
}

// Both download calls need a host and a path.
static int check_host_and_path(const char *host, const char *path)
{
  if (!host) {
    library_log("Error in tesk_http_downloader::download(), NULL host.", 4, download_log_category);
    return 0;
  }
  if (!path) {
    library_log("Error in tesk_http_downloader::download(), NULL path.", 4, download_log_category);
    return 0;
  }
  return 1;
}

int tesk_http_downloader::download(const char *host, const char *path, const char *destination)
{
  if (!check_host_and_path(host, path))
    return 0;
  if (!destination) {
    library_log("Error in tesk_http_downloader::download(), NULL destination file name.", 4, download_log_category);
    return 0;
  }
  // The two forms exclude each other: with a data callback set, callback_message_received would
  // send the body to the callback anyway, so the file form is refused.
  if (data_callback) {
    library_log(
        "Error in tesk_http_downloader::download(), attempt to do file based download after setting data callback.", 4,
        download_log_category);
    return 0;
  }
  file_name.assign(destination);
  return run(host, path);
}

int tesk_http_downloader::download_to_callback(const char *host, const char *path)
{
  if (!check_host_and_path(host, path))
    return 0;
  // An empty file_name selects the callback form; run then refuses to start when no data_callback
  // is set.
  file_name.clear();
  return run(host, path);
}

// The processor's user_data holds the downloader, set by attach; each trampoline below only
// forwards to the matching member.
static tesk_http_downloader *owner(void *user_data) { return (tesk_http_downloader *)user_data; }

static int on_message_received(tesk_http_data_processor_oline *processor, void *user_data)
{
  return owner(user_data)->callback_message_received(processor);
}

static int on_message_complete(tesk_http_data_processor_oline *processor, void *user_data)
{
  return owner(user_data)->callback_message_complete(processor);
}

static int on_content(tesk_http_data_processor_oline *, void *user_data, const unsigned char *bytes, int length)
{
  return owner(user_data)->callback_content_data_received(bytes, length);
}

static int on_tx_data(tesk_http_data_processor_oline *, void *user_data, unsigned char *, int)
{
  return owner(user_data)->callback_content_body_get_tx_data();
}

static void on_close(tesk_http_data_processor_oline *, void *user_data) { owner(user_data)->callback_close_connection(); }

void tesk_http_downloader::attach(tesk_http_data_processor_oline *processor)
{
  processor->user_data = this;
  processor->callback_message_received = on_message_received;
  processor->callback_message_complete = on_message_complete;
  processor->callback_content_data_received = on_content;
  processor->callback_content_body_get_tx_data = on_tx_data;
  processor->callback_close_connection = on_close;
  // want_close makes the request head carry "Connection: close" and marks the processor to take no
  // further message on this connection.
  processor->want_close = 1;
}

int tesk_http_downloader::run(const char *host, const char *path)
{
  if (!file_name.length() && !data_callback) {
    library_log(
        "Error in tesk_http_downloader::download(), NULL destination file name and NULL download data callback.", 4,
        download_log_category);
    return 0;
  }
  // Every download starts from a cleared state, so one downloader can run several downloads in
  // turn; the deadline counts from here, before the connect.
  output = nullptr;
  expected_length = -1;
  received_length = 0;
  created_file = 0;
  response_accepted = 0;
  response_complete = 0;
  deadline_ms = steady_ms() + (long long)max_seconds * 1000;
  // The socket is closed before the TLS choice is applied, so a connection from an earlier
  // download never carries over; enable_ssl is skipped when TLS is already wanted.
  socket.close();
  if (use_ssl) {
    if (!socket.ssl_wanted)
      socket.enable_ssl();
  } else {
    socket.disable_ssl();
  }
  // A result below 1 counts as a failed connect.
  if (socket.blocking_connect(&address, port, wait_ms) < 1) {
    library_log("Error in tesk_http_downloader::download(), connect failed.", 128, download_log_category);
    socket.close();
    return 0;
  }
  int result;
  {
    // The processor lives only inside this block, so it is gone before the socket and the file are
    // closed below.
    tesk_http_data_processor_oline processor;
    attach(&processor);
    if (!processor.start_http_GET(host, path)) {
      library_log("Error in tesk_http_downloader::download(), unable to start HTTP GET?", 2, download_log_category);
      result = 0;
    } else {
      result = exchange(&processor);
    }
  }
  socket.close();
  if (output)
    fclose(output);
  output = nullptr;
  return result;
}

// Counts one more wait without progress; 1 (logged) once there were
// max_idle_waits of them in a row.
int tesk_http_downloader::idle_too_long(int *idle)
{
  // With the defaults, 12 waits of 5000 ms give one minute without progress before the download
  // fails.
  if (++*idle < max_idle_waits)
    return 0;
  library_log("Error in tesk_http_downloader::download(), no progress from the server for too long.", 2,
              download_log_category);
  return 1;
}

// 1 (logged) once the download has run for longer than max_seconds.
int tesk_http_downloader::past_deadline()
{
  // deadline_ms was set by run to its start plus max_seconds, 1800 seconds by default.
  if (steady_ms() <= deadline_ms)
    return 0;
  TESK_LOG(2, download_log_category, "Error in tesk_http_downloader::download(), not finished within %d seconds.",
           max_seconds);
  return 1;
}

// Sends the request and reads the response; 1 when the body is complete.
int tesk_http_downloader::exchange(tesk_http_data_processor_oline *processor)
{
  unsigned char buffer[8192];
  int idle = 0;
  // Sending phase: the processor's outgoing bytes are written until it has none left (0) or fails
  // (below 0).
  while (socket.get_state() == tesk_tcp_socket::state_connected) {
    int n = processor->get_outgoing_data(buffer, sizeof buffer);
    if (n <= 0)
      break;
    int sent = 0;
    // A partial write leaves the rest in buffer; the loop writes from buffer + sent until the
    // block is out, each write of 0 counting as one idle wait.
    while (sent < n) {
      int written = socket.blocking_write(buffer + sent, n - sent, wait_ms);
      if (written < 0) {
        library_log("Error in tesk_http_downloader::download(), blocking write failed.", 2, download_log_category);
        return 0;
      }
      if (past_deadline())
        return 0;
      if (written == 0) {
        if (idle_too_long(&idle))
          return 0;
        continue;
      }
      idle = 0;
      sent += written;
    }
  }

  idle = 0;
  // Receiving phase: blocking_read gives bytes (above 0), a wait without data (0) or the end of
  // the connection (below 0).
  for (;;) {
    if (socket.get_state() == tesk_tcp_socket::state_closed)
      return 1; // closed by the processor after the complete response
    int n = socket.blocking_read(buffer, sizeof buffer, wait_ms);
    if (past_deadline())
      return 0;
    if (n == 0) {
      if (idle_too_long(&idle))
        return 0;
      continue;
    }
    idle = 0;
    if (n > 0) {
      // A negative result from the processor fails the download; 0 ends it as a success.
      int processed = processor->process_incoming_data(buffer, n);
      if (processed < 0) {
        library_log("Error in tesk_http_downloader::download(), http data fetch failed.", 2, download_log_category);
        return 0;
      }
      if (processed == 0)
        return 1;
      continue;
    }
    if (socket.read_error == 0 && response_accepted) {
      // A clean close ends a body that has no framing of its own; a chunked
      // body must have reached its last chunk, a sized one its length.
      if (response_complete)
        return 1;
      // A body with neither chunks nor Content-Length ends with the close: finish_message ends the
      // message and the processor's failed flag decides the result.
      if (processor->in_body && !processor->rx_chunked && expected_length < 0) {
        processor->finish_message();
        return processor->failed ? 0 : 1;
      }
    }
    // Every other end of the connection, including one before a 200 response was taken, fails the
    // download through failed_read.
    return failed_read();
  }
}

int tesk_http_downloader::failed_read()
{
  // Without a progress callback, a body short of expected_length counts as a damaged file, which
  // is closed and removed: 1000 of 1000 bytes keep the file, 600 of 1000 delete it. With a
  // progress callback the file stays either way and only the log differs; the result is 0 in every
  // case.
  if (!progress_callback) {
    if (received_length == expected_length) {
      library_log("Error in tesk_http_downloader::download(), blocking read failed but file seems ok.  Keeping file.",
                  2, download_log_category);
    } else {
      library_log(
          "Error in tesk_http_downloader::download(), blocking read failed, unknown file state.  Deleting file.", 2,
          download_log_category);
      if (output)
        fclose(output);
      output = nullptr;
      // Only a file this download made is ours to delete.
      if (created_file && file_name.length())
        unlink(file_name.text());
    }
  } else if (received_length == expected_length) {
    library_log("Error in tesk_http_downloader::download(), blocking read failed but all data received.", 2,
                download_log_category);
  } else {
    library_log("Error in tesk_http_downloader::download(), blocking read failed, not all bytes read.", 2,
                download_log_category);
  }
  return 0;
}

int tesk_http_downloader::callback_message_received(tesk_http_data_processor_oline *processor)
{
  // An interim response (100 Continue and the like) is skipped; the final
  // response follows on the same connection.
  if (processor->status >= 100 && processor->status <= 199)
    return 1;
  // The byte count restarts for the final response, after any interim ones.
  received_length = 0;
  expected_length = processor->content_length;
  // The announced length is refused before any body byte arrives; returning 0 refuses the
  // response.
  if (max_bytes >= 0 && expected_length > max_bytes) {
    TESK_LOG(2, download_log_category,
             "Warning in tesk_http_downloader::callback_message_received(), announced length %d is over the limit "
             "of %d bytes.  Aborting download.",
             expected_length, max_bytes);
    return 0;
  }
  // Callback form, when file_name is empty or a data callback is set: only a 200 response is
  // accepted, and no file is touched.
  if (!file_name.length() || data_callback) {
    if (!data_callback) {
      library_log("Error in tesk_http_downloader::callback_message_received(), NULL destination file name and NULL "
                  "download data callback.",
                  4, download_log_category);
      return 0;
    }
    if (processor->status != 200) {
      library_log("Warning in tesk_http_downloader::callback_message_received(), download failed in callback mode.", 2,
                  download_log_category);
      return 0;
    }
    response_accepted = 1;
    return 1;
  }
  if (processor->status != 200) {
    TESK_LOG(2, download_log_category,
             "Warning in tesk_http_downloader::callback_message_received(), download failed for file '%s'.  Aborting "
             "download.",
             file_name.text());
    return 0;
  }
  // Never through a planted link, never into someone else's file.
  int fd = tesk_open_own_file(file_name.text(), 0, 0644);
  // fdopen takes over fd only when it succeeds, so after its failure the descriptor is closed
  // here.
  output = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!output) {
    if (fd >= 0)
      close(fd);
    TESK_LOG(2, download_log_category,
             "Warning in tesk_http_downloader::callback_message_received(), unable to open output file '%s'.  "
             "Aborting download.",
             file_name.text());
    return 0;
  }
  // From here on failed_read may unlink the file.
  created_file = 1;
  response_accepted = 1;
  return 1;
}

int tesk_http_downloader::callback_message_complete(tesk_http_data_processor_oline *processor)
{
  // Interim responses end without touching the output or the completion flag.
  if (processor->status >= 100 && processor->status <= 199)
    return 1;
  if (output) {
    // fclose also flushes buffered writes, so its failure means part of the body may not be on
    // disk; the download then fails.
    int closed = fclose(output) == 0;
    output = nullptr;
    if (!closed) {
      library_log("Warning in tesk_http_downloader::callback_content_data_received(), unable to write all data to "
                  "disk.  Bailing.",
                  2, download_log_category);
      return 0;
    }
  }
  // response_complete is set only for an accepted response; exchange checks it when the connection
  // ends.
  if (response_accepted)
    response_complete = 1;
  return 1;
}

int tesk_http_downloader::callback_content_data_received(const unsigned char *bytes, int length)
{
  if (length < 1)
    return 0;
  // The limit is tested as length > max_bytes - received_length so no sum can overflow: with
  // max_bytes 1000 and 900 bytes received, a block of 200 is refused (200 > 100) before any of it
  // is stored.
  if (max_bytes >= 0 && length > max_bytes - received_length) {
    TESK_LOG(2, download_log_category,
             "Warning in tesk_http_downloader::callback_content_data_received(), body passes the limit of %d bytes.  "
             "Aborting download.",
             max_bytes);
    return 0;
  }
  // The progress callback sees 0 of expected_length before the first block, then the running total
  // after each block.
  if (received_length == 0 && progress_callback)
    progress_callback(user_data, 0, expected_length);
  if (data_callback) {
    if (!data_callback(user_data, bytes, length))
      return 0;
  } else {
    if (!output) {
      library_log("Warning in tesk_http_downloader::callback_content_data_received(), attempt to download data via "
                  "callback, only no callback set.",
                  2, download_log_category);
      return 0;
    }
    if (fwrite(bytes, 1, (size_t)length, output) != (size_t)length) {
      library_log("Warning in tesk_http_downloader::callback_content_data_received(), unable to write all data to "
                  "disk.  Bailing.",
                  2, download_log_category);
      return 0;
    }
  }
  // received_length stops at INT_MAX instead of wrapping.
  received_length = received_length > INT_MAX - length ? INT_MAX : received_length + length;
  if (progress_callback)
    progress_callback(user_data, received_length, expected_length);
  return 1;
}

int tesk_http_downloader::callback_content_body_get_tx_data()
{
  // A GET has no body, so the processor does not ask here for data; -1 is the processor's
  // end-of-body answer.
  library_log(
      "Error in tesk_http_downloader::callback_content_body_get_tx_data(), this callback should never be invoked.", 4,
      download_log_category);
  return -1;
}

// The processor closes the connection through this; exchange then sees state_closed and returns 1.
void tesk_http_downloader::callback_close_connection() { socket.close(); }
