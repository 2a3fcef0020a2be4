// Vector directions in whole and fractional degrees.
#include "vector_angle.h"

#include <cmath>

// Maps a first-quadrant angle a onto the quadrant of (dx, dy), then wraps it into 0..360. An exact
// 360 is kept.
template <class T> static T place_in_quadrant(T a, bool dx_negative, bool dy_negative)
{
  if (!dx_negative)
    a = dy_negative ? -a : a;
  else
    a = dy_negative ? a - 180 : 180 - a;
  while (a < 0)
    a += 360;
  while (a > 360)
    a -= 360;
  return a;
}

int tesk_vector_angle(int dx, int dy)
{
  if (dx == 0 && dy == 0)
    return 90;
  // The 0.001 keeps dx = 0 from dividing by zero.
  double ratio = std::fabs(static_cast<double>(dy) / (static_cast<double>(dx) + 0.001));
  // The 6.2832 approximates 2π, and the + 0.5 rounds. Example: dx = -1, dy = 1 gives about 45
  // degrees, and then 180 - 45 = 135.
  int a = static_cast<int>(std::floor(std::atan(ratio) * 360.0 / 6.2832 + 0.5));
  return place_in_quadrant(a, dx < 0, dy < 0);
}

double tesk_vector_angle_double(double dx, double dy)
{
  // dx = 0 is answered directly, so (0, 0) gives 90 and (0, -1) gives 270.
  if (dx == 0)
    return dy >= 0 ? 90.0 : 270.0;
  double a = std::atan(std::fabs(dy / dx)) * 180.0 / 3.141592654;
  return place_in_quadrant(a, dx < 0, dy < 0);
}
