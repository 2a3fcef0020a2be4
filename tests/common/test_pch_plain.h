// Headers every plain test parses: the test framework and the standard library
// pieces most tests use. Precompiled once per tree.
#pragma once
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
