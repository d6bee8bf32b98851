#include <gtest/gtest.h>
#include "support/support.hpp"
#include "platform/core/scene.hpp"
TEST(Placeholder, Builds) { testing_support::TestApp app; SUCCEED(); }
