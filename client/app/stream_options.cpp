// The options read by the text stream and the input line (see stream_options.h).
#include "stream_options.h"

tesk_stream_options &tesk_stream_options_current()
{
  static tesk_stream_options options;
  return options;
}
