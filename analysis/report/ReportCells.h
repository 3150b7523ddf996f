#pragma once
// Small cell operations of the report writers: service text into a cell with the report's
// font, a range's font, and the object a VARIANT holds.

#include <oleaut/oleholders.h>

#include <QString>

struct IQsRange;

// The report's font in the workbook.
QString reportFontName();

// The cell's value becomes the text, never a formula: a text the host could read as one
// gets the text format "@" first. A failure is answered unchanged; otherwise the range's font
// (setRangeFont) and 0.
HRESULT writeCellText(IQsRange* cell, const QString& text, float size, const QString& fontName, bool bold);

// Size (VT_R4), name, and bold (-1) when asked; E_FAIL for a null range; else the last call's
// result.
HRESULT setRangeFont(IQsRange* range, float size, const QString& fontName, bool bold);

// The text of a cell of a report block: literal as in writeCellText, without a font.
HRESULT setLiteralText(IQsRange* cell, const QString& text);

// The object a VARIANT holds (VT_UNKNOWN or VT_DISPATCH), or null; no reference is added.
IUnknown* variantObject(const Variant& value);
