#pragma once
// Cell formats behind IQsRange: font, characters, fill, borders, alignment, block option
// and autofit, each over a block of a sheet.

#include "Impl.h"

#include <functional>

namespace qshost {

// Format writes are refused beyond this many cells (a whole-sheet format).
constexpr qint64 kMaxFormatCells = 4 * 1024 * 1024;

const qsmodel::CellFormat& cellFormatAt(SheetImpl* sheet, int row, int col);
HRESULT applyCellFormat(SheetImpl* sheet, const qsmodel::CellRect& rect,
                        const std::function<void(qsmodel::CellFormat&)>& change);

QsPtr<IQsCharacters> makeCharacters(SheetImpl* sheet, int row, int col, int start, int length);
QsPtr<IQsInterior> makeInterior(SheetImpl* sheet, const qsmodel::CellRect& rect);
QsPtr<IQsBorders> makeBorders(SheetImpl* sheet, const qsmodel::CellRect& rect);
HRESULT setHorizontalAlignment(SheetImpl* sheet, const qsmodel::CellRect& rect, const VARIANT& alignment);
int horizontalAlignment(SheetImpl* sheet, int row, int col);
HRESULT setVerticalAlignment(SheetImpl* sheet, const qsmodel::CellRect& rect, const VARIANT& alignment);
HRESULT setBlockOption(SheetImpl* sheet, const qsmodel::CellRect& rect, const VARIANT& on);
// Whole rows or whole columns of the sheet; E_FAIL for other blocks.
HRESULT autoFit(SheetImpl* sheet, const qsmodel::CellRect& rect);

} // namespace qshost
