#pragma once
// C++ base of the beautify tools that add-ons hand to the host.

#include <qsom/IAiBeautifyTool.h>

class KAiBeautifyTool : public IAiBeautifyTool
{
public:
  ~KAiBeautifyTool() override = default;
};
