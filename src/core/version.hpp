/*
 * Defines the version text as one inline constant, shared by every source that includes it.
 */
#pragma once

namespace vn {
inline constexpr const char* kVersionBanner = "VORNAVEL Player wip 20060731";
}
