// Direction of a vector in degrees, 0..360, counter-clockwise from +x with
// y growing upwards.
#pragma once

// Whole degrees; (0, 0) gives 90.
int tesk_vector_angle(int dx, int dy);
double tesk_vector_angle_double(double dx, double dy);
