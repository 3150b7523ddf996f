#pragma once

// Which analysis page a web widget shows; any other value gives a widget without a bridge.
enum SmartchartPageType : int
{
  FieldListPage = 0,
  InterpretationPage = 1,
  FieldGraphPage = 2,
};
