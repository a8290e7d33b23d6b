/*
 * Checks that SubKindFromBrand turns each known brand code into its container sub-kind and sends
 * the catch-all brand to kSubKindMp4Other. It returns 0 both for -1 and for a code taken from
 * another container's set.
 */
#include "mp4/mp4_brand.h"

#include <gtest/gtest.h>

#include "mediainfo/container_kind.h"
#include "mediainfo/detect_container.h"

namespace korvel {
namespace {

TEST(Mp4BrandTest, BrandCodesMapToSubKinds) {
  EXPECT_EQ(SubKindFromBrand(kBrandMp4), kSubKindMp4);
  EXPECT_EQ(SubKindFromBrand(kBrandM4a), kSubKindM4a);
  EXPECT_EQ(SubKindFromBrand(kBrandM4v), kSubKindM4v);
  EXPECT_EQ(SubKindFromBrand(kBrandMov), kSubKindMov);
  EXPECT_EQ(SubKindFromBrand(kBrand3gp), kSubKind3gp);
  EXPECT_EQ(SubKindFromBrand(kBrand3g2), kSubKind3g2);
  EXPECT_EQ(SubKindFromBrand(kBrandOther), kSubKindMp4Other);
  EXPECT_EQ(SubKindFromBrand(-1), 0);
  EXPECT_EQ(SubKindFromBrand(kSubTypeMpeg2), 0);
}

}  // namespace
}  // namespace korvel
