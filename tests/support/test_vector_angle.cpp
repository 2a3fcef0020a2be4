// Vector directions in whole and fractional degrees.
#include "vector_angle.h"

#include <gtest/gtest.h>

// Angles are whole degrees from the positive x axis toward positive y: the zero vector gives 90,
// (3,4) gives 53 from about 53.13, and (1000,-1), just below the axis, gives 0 rather than 359 or
// 360.
TEST(VectorAngle, WholeDegrees)
{
  struct {
    int dx, dy, angle;
  } cases[] = {
    {1, 0, 0},    {0, 1, 90},    {-1, 0, 180},   {0, -1, 270},  {0, 0, 90},     {1, 1, 45},
    {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315},   {3, 4, 53},    {1000, -1, 0}, {-5, 0, 180},
  };
  for (auto &c : cases)
    EXPECT_EQ(tesk_vector_angle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
}

TEST(VectorAngle, DoubleDegrees)
{
  struct {
    double dx, dy, angle;
  } cases[] = {
    {1, 0, 0}, {0, 1, 90}, {0, 0, 90}, {0, -2, 270}, {-1, 0, 180}, {1, 1, 45}, {-1, -1, 225}, {1, -1, 315},
  };
  for (auto &c : cases)
    EXPECT_NEAR(tesk_vector_angle_double(c.dx, c.dy), c.angle, 1e-6) << c.dx << "," << c.dy;
}
