#pragma once
// The host's pivot field orientations, as the add-on names the four areas.

#include <cstdint>

enum PivotArea : std::int32_t
{
  PivotAreaHidden = 0,
  PivotAreaRows = 1,
  PivotAreaColumns = 2,
  PivotAreaFilters = 3,
  PivotAreaValues = 4,
};
