#include "GXRootHarness.h"

#include <gtest/gtest.h>

namespace
{
// Shuts the shared root down after the last test, if a test created it.
class GXRootEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { GXRootHarness::destroy(); }
};

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new GXRootEnvironment);
} // namespace
