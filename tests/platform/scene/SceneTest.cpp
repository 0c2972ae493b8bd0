/*
 * Checks that a default-constructed manager starts with an empty active scene.
 */
#include <gtest/gtest.h>
#include "platform/scene/SceneManager.h"
TEST(Smoke, Builds) { dy::SceneManager m; EXPECT_EQ(m.GetActiveScene().GetRootCount(), 0); }
