#include <gtest/gtest.h>

#include "updates/version.h"

namespace melvo::updates {
namespace {

struct NewerCase {
  const char* offered;
  const char* installed;
  bool newer;
};

class NewerVersion : public testing::TestWithParam<NewerCase> {};

TEST_P(NewerVersion, FollowsSemanticVersionPrecedence) {
  const auto& c = GetParam();
  EXPECT_EQ(is_newer_version(c.offered, c.installed), c.newer) << c.offered << " vs " << c.installed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewerVersion,
    testing::Values(NewerCase{"1.0.1", "1.0.0", true}, NewerCase{"1.10.0", "1.9.9", true},
                    NewerCase{"2.0.0", "10.0.0", false}, NewerCase{"1.0.0", "1.0.0", false},
                    NewerCase{"v1.2.0", "1.1.9", true}, NewerCase{"1.0.0", "1.0.0-rc.1", true},
                    NewerCase{"1.0.0-rc.2", "1.0.0-rc.10", false}, NewerCase{"1.0.0-rc.10", "1.0.0-rc.2", true},
                    NewerCase{"1.0.0-beta", "1.0.0-alpha.9", true}, NewerCase{"1.0.0-alpha.1", "1.0.0-alpha", true},
                    NewerCase{"1.0.0+build.9", "1.0.0+build.1", false},
                    // Garbage is never "newer".
                    NewerCase{"1.0", "0.9.0", false}, NewerCase{"1.0.0.0", "0.9.0", false},
                    NewerCase{"01.0.0", "0.9.0", false}, NewerCase{"1.0.0-", "0.9.0", false},
                    NewerCase{"1.0.0-a..b", "0.9.0", false}, NewerCase{"99999999999999999999999.0.0", "1.0.0", false},
                    NewerCase{"", "1.0.0", false}, NewerCase{"2.0.0", "nonsense", false}));

}  // namespace
}  // namespace melvo::updates
