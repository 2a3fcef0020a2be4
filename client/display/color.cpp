// The named colour constants. Constant-initialised, so they are valid before any
// other static object is built.
#include "color.h"

const tesk_color tesk_color::white(255, 255, 255);
const tesk_color tesk_color::light_grey(192, 192, 192);
const tesk_color tesk_color::grey(128, 128, 128);
const tesk_color tesk_color::dark_grey(64, 64, 64);
const tesk_color tesk_color::black(0, 0, 0);
const tesk_color tesk_color::magenta(255, 0, 255);
const tesk_color tesk_color::blue(0, 0, 255);
const tesk_color tesk_color::cyan(0, 255, 255);
const tesk_color tesk_color::green(0, 255, 0);
const tesk_color tesk_color::yellow(255, 255, 0);
const tesk_color tesk_color::red(255, 0, 0);
