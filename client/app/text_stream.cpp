// The incoming game-text stream parser (see text_stream.h).
#include "text_stream.h"

#include "client_debug_log.h"
#include "byte_scan.h"
#include "gathered_run.h"
#include "process_values.h"

#include <cstring>

namespace {

// The text run of one piece: routed when it holds TESK_RX_RUN_LIMIT bytes.
struct text_run {
  tesk_gathered_run<TESK_RX_RUN_LIMIT> bytes;
  tesk_rx_sink *sink;
  explicit text_run(tesk_rx_sink *s) : sink(s) {}
  void flush()
  {
    if (bytes.size() > 0)
      sink->route_text(bytes.data(), bytes.size());
    bytes.clear();
  }
  void add(char c)
  {
    bytes.add_byte(c);
    // A full run is routed at once, so no route_text call carries more than TESK_RX_RUN_LIMIT
    // bytes.
    if (bytes.full())
      flush();
  }
  // Plain bytes of the piece from p on, up to the first that needs the state
  // machine: taken in place, in runs of the same lengths as byte by byte.
  // Returns how many were taken.
  int add_plain(const char *p, int length)
  {
    // The count of bytes before the first 0xFF, bell or ';'.
    int plain = (int)tesk_find_any_of3(reinterpret_cast<const unsigned char *>(p), (size_t)length, 0xFF, 0x07, ';');
    for (int taken = 0; taken < plain;) {
      // Fills only the room left, so the runs split where byte-by-byte adds would split them: with
      // room 100 and 250 plain bytes, 100 bytes go out and then 150 start the next run.
      int n = plain - taken < bytes.room() ? plain - taken : bytes.room();
      bytes.add_span(p + taken, n);
      taken += n;
      if (bytes.full())
        flush();
    }
    return plain;
  }
};

// Quotes the bytes around a stray ';' at index at: a bounded excerpt, so
// that a packet full of them cannot make the log grow with its square.
void log_semicolon(const char *bytes, int length, int at)
{
  // Returns early unless debug level 2 is on, so the excerpt is only built when it will be logged.
  if (!tesk_debug_at(2))
    return;
  enum { reach = 32 };
  int from = at > reach ? at - reach : 0;
  // At most 32 bytes on each side. With at 10 and length 100, the excerpt covers bytes 0 to 41;
  // bytes outside printable ASCII show as '.'.
  int to = length - at > reach ? at + reach : length;
  char excerpt[2 * reach + 2];
  int n = 0;
  for (int i = from; i < to; i++) {
    unsigned char c = (unsigned char)bytes[i];
    excerpt[n++] = (c < 32 || c > 126) ? '.' : (char)c;
  }
  excerpt[n] = 0;
  tesk_client_debug_printf("Warning in tesk_mw::socket_process_rx_text(), semicolon found?\n"
                           "Current string data ->%s<-\n",
                           excerpt);
}

} // namespace

void tesk_rx_parse(tesk_rx_storage &f, const char *bytes, int length, tesk_rx_sink &sink)
{
  // rx_begin and rx_end bracket every call, even when there are no bytes.
  sink.rx_begin();
  text_run run(&sink);
  if (!bytes || length < 0)
    length = 0;
  int &state = f.state;
  int &tag_length = f.tag_length;
  for (int i = 0; i < length; i++) {
    unsigned char b = (unsigned char)bytes[i];
    switch (state) {
    case TESK_RXS_TEXT:
      if (b == 0xFF) {
        // The run is flushed before the state changes, so earlier text is routed ahead of whatever
        // the command produces.
        run.flush();
        state = TESK_RXS_TELNET;
      } else if (b == 0x07) {
        // The run is not flushed here, so the bell reaches the sink before the text gathered ahead
        // of it.
        sink.bell();
      } else if (b == ';') {
        run.flush();
        state = TESK_RXS_SEMICOLON;
      } else {
        // add_plain takes at least this byte; one is subtracted because the loop adds one.
        i += run.add_plain(bytes + i, length - i) - 1;
      }
      break;

    case TESK_RXS_TELNET:
      f.telnet_command = b;
      // Only command bytes from 0xFB to 0xFE are followed by an option byte; any other command
      // byte returns straight to text.
      state = (b >= 0xFB && b <= 0xFE) ? TESK_RXS_TELNET_OPTION : TESK_RXS_TEXT;
      break;

    case TESK_RXS_TELNET_OPTION:
      if (b == 0x01) {
        // Only option 0x01 acts: with 0xFE a "\n" is routed and echo is turned off, with 0xFD echo
        // is turned on. Every other pair is dropped.
        if (f.telnet_command == 0xFE) {
          sink.route_text("\n", 1);
          sink.echo_off();
        } else if (f.telnet_command == 0xFD) {
          sink.echo_on();
        }
      }
      state = TESK_RXS_TEXT;
      break;

    case TESK_RXS_SEMICOLON:
      if (b == ';') {
        // ";;" yields one literal ';' in the text.
        run.add(';');
        state = TESK_RXS_TEXT;
      } else if (b == 't' || b == 's') {
        if (f.start_tag[0])
          TESK_DEBUG(2, "Warning in tesk_mw::socket_process_rx_text(), double start tags?  Previous was '%s'.\n", f.start_tag);
        tag_length = 0;
        f.start_tag[0] = f.end_tag[0] = 0;
        state = b == 't' ? TESK_RXS_SINGLE_NAME : TESK_RXS_START_NAME;
      } else if (b == 'e') {
        if (f.end_tag[0])
          TESK_DEBUG(2, "Warning in tesk_mw::socket_process_rx_text(), double end tags?  Previous was '%s'.\n", f.end_tag);
        if (!f.start_tag[0])
          TESK_DEBUG(2, "Warning in tesk_mw::socket_process_rx_text(), end tag '%s' without start tag.\n",
                        f.end_tag);
        tag_length = 0;
        f.end_tag[0] = 0;
        state = TESK_RXS_END_NAME;
      } else {
        // Any other byte after ';' is kept as text together with the ';'.
        state = TESK_RXS_TEXT;
        log_semicolon(bytes, length, i);
        run.add(';');
        run.add((char)b);
      }
      break;

    case TESK_RXS_START_NAME:
    case TESK_RXS_SINGLE_NAME: {
      char *name = f.start_tag;
      // For a start tag the count restarts for the data; a single tag is delivered at once with
      // empty data.
      if (b == ';') {
        name[tag_length] = 0;
        if (state == TESK_RXS_START_NAME) {
          tag_length = 0;
          state = TESK_RXS_DATA;
        } else {
          sink.tagged_data(name, "", 0);
          state = TESK_RXS_TEXT;
          tag_length = 0;
          f.start_tag[0] = 0;
        }
        break;
      }
      // Resets a count outside the buffer so the writes below stay within start_tag.
      if (tag_length < 0 || tag_length >= TESK_RX_NAME_LIMIT)
        tag_length = 0;  // state handed in from outside: never write past the name
      name[tag_length++] = (char)b;
      name[tag_length] = 0;
      // A name that reaches 64 bytes is dropped and the parser returns to text; the bytes read so
      // far are not shown.
      if (tag_length >= TESK_RX_NAME_LIMIT) {
        TESK_DEBUG(2, "Warning in tesk_mw::socket_process_rx_text(), %s tag '%s' too long?\n",
                      state == TESK_RXS_START_NAME ? "ovs" : "ovt", name);
        state = TESK_RXS_TEXT;
        tag_length = 0;
        f.start_tag[0] = 0;
      }
      break;
    }

    case TESK_RXS_DATA:
      if (b == ';') {
        if (tag_length < 0 || tag_length >= TESK_RX_DATA_SIZE)
          tag_length = 0;
        f.tag_data[tag_length] = 0;
        // The state becomes SEMICOLON, so this ';' also opens the end tag: in ";shp;10 20;ehp;"
        // the ';' after "20" delivers the data, and the 'e' that follows starts the end name.
        sink.tagged_data(f.start_tag, f.tag_data, tag_length);
        state = TESK_RXS_SEMICOLON;
      } else if (b == 0x0D) {
        // dropped
      } else {
        if (tag_length < 0 || tag_length >= TESK_RX_DATA_SIZE)
          tag_length = 0;
        // When the data is too long the whole block is dropped; the bytes that follow, up to the
        // next ';', are parsed as text.
        if (tag_length + 1 >= TESK_RX_DATA_SIZE) {
          // This byte would be the 15000th: no room for it and the terminator.
          TESK_DEBUG(2, "Warning in tesk_mw::socket_process_rx_text(), tagged data was too long, discarding.\n");
          f.tag_data[0] = 0;
          f.end_tag[0] = 0;
          tag_length = 0;
          state = TESK_RXS_TEXT;
        } else {
          f.tag_data[tag_length++] = (char)b;
          f.tag_data[tag_length] = 0;
        }
      }
      break;

    case TESK_RXS_END_NAME:
      if (b == ';') {
        f.end_tag[tag_length >= 0 && tag_length < TESK_RX_NAME_SIZE ? tag_length : 0] = 0;
        state = TESK_RXS_TEXT;
        // A mismatch is only logged; both names are cleared either way.
        if (strcmp(f.end_tag, f.start_tag) != 0)
          TESK_DEBUG(2, "Warning tesk_mw::socket_process_rx_text(), ove tag '%s' does not match ovs tag '%s'.\n", f.end_tag,
                        f.start_tag);
        tag_length = 0;
        f.start_tag[0] = f.end_tag[0] = 0;
        break;
      }
      if (tag_length < 0 || tag_length >= TESK_RX_NAME_LIMIT)
        tag_length = 0;
      f.end_tag[tag_length++] = (char)b;
      f.end_tag[tag_length] = 0;
      // An end name of 64 bytes is dropped and the parser returns to text.
      if (tag_length >= TESK_RX_NAME_LIMIT) {
        TESK_DEBUG(2, "Warning in tesk_mw::socket_process_rx_text(), ove tag '%s' too long?\n",
                      f.end_tag);
        state = TESK_RXS_TEXT;
        tag_length = 0;
        f.end_tag[0] = 0;
      }
      break;

    default:
      // Any state outside the known values is reset to text.
      state = TESK_RXS_TEXT;
      break;
    }
  }
  // The last partial run is routed before rx_end; any tag being received stays in f for the next
  // piece.
  run.flush();
  sink.rx_end();
}
