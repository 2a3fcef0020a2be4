// Fuzz target: the HTTP downloader's handling of the response to one GET and
// its writing of the body to a file. The input is the server's answer, fed
// in pieces of a size taken from the input, under a byte limit also taken
// from it; the file may never hold more than the limit.
#include "http_downloader.h"
#include "http_processor.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  test_log_clear(); // the hooks keep every message: one input's at a time
  if (size < 2)
    return 0;
  static const std::string path = "/tmp/vandrel-fuzz-download-" + std::to_string((int)getpid());
  int limit = data[0] < 128 ? -1 : (data[0] - 128) * 64;
  size_t piece = 1 + data[1] * 16;
  {
    tesk_http_downloader downloader;
    downloader.file_name.assign(path.c_str());
    downloader.max_bytes = limit;
    tesk_http_data_processor_oline processor;
    downloader.attach(&processor);
    if (!processor.start_http_GET("127.0.0.1", "/file"))
      return 0;
    unsigned char request[8192];
    while (processor.get_outgoing_data(request, sizeof request) > 0) {
    }
    for (size_t at = 2; at < size; at += piece) {
      size_t n = size - at < piece ? size - at : piece;
      if (processor.process_incoming_data(data + at, (int)n) <= 0)
        break;
    }
  } // the downloader closes its file
  struct stat st;
  if (limit >= 0 && stat(path.c_str(), &st) == 0 && st.st_size > limit)
    abort();
  unlink(path.c_str());
  return 0;
}
