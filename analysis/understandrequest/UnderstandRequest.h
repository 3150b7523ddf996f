#pragma once
// The understanding request body (AnalysisSheetRecord::buildUnderstandRequest and
// pivotTableToJson, in AnalysisSheetRecordUnderstand.cpp).

// At most this many cells go into the body's cell lists.
constexpr int UnderstandCellCap = 30000;

// How many of dataRows rows of columns cells fit under the cap: whole rows only.
int understandRowsSent(int dataRows, int columns);
