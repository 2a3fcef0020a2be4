// Fuzz target: "map" updates from the game server. The parser must never read
// past the text nor index past the grid, whatever the bytes; the renderer then
// queues, paints and animates the result. The first byte picks the path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "automap_grid.h"
#include "../tests/display/automap_test_support.h"
#include "automap_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  int path = data[0] % 3;
  // An exactly sized copy, without a terminating zero.
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  char *exact = new char[text.size() ? text.size() : 1];
  text.copy(exact, text.size());
  if (path == 0) {
    tesk_automap_grid grid;
    int scroll;
    tesk_automap_parse(exact, (int)text.size(), &grid, &scroll);
  } else {
    static recording_host host;
    static tesk_automap_renderer renderer(&host, &host, 5);
    renderer.reset();
    if (path == 2)
      renderer.display_socket_data("A", 1);  // a slide runs: the update is queued and cut
    renderer.receive_map_data(exact, (int)text.size());
    for (int i = 0; i < 40 && renderer.active; i++)
      renderer.animation_step();
    tesk_bitmap view(renderer.view_size(), renderer.view_size());
    renderer.mouse_inside = 1;
    renderer.compose(&view, nullptr);
  }
  delete[] exact;
  return 0;
}
