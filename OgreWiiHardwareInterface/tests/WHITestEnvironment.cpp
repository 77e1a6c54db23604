#include "WHITestRoot.h"

#include <gtest/gtest.h>

namespace
{
// Shuts the shared root down after the last test, if a test created it.
class WHIRootEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { WHITestRoot::destroy(); }
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new WHIRootEnvironment);
} // namespace
