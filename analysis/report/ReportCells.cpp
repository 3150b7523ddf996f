/*
 * Puts text into cells so that it stays text, and sets a range's font. writeCellText writes
 * through setLiteralText first and goes on to the font only when the text is in.
 */
#include "ReportCells.h"

#include "analysis/apply/CleanTableWriter.h"

#include <qsom/IQsFont.h>
#include <qsom/IQsRange.h>

QString reportFontName()
{
  return QStringLiteral("微软雅黑");
}

HRESULT setLiteralText(IQsRange* cell, const QString& text)
{
  if (!cell)
    return E_FAIL;
  // The text format must be there before the value: the host interprets a value as it is entered,
  // and a later format would not bring the text back.
  if (mightEnterAsFormula(text))
    cell->setNumberFormat(BStr(QStringLiteral("@")).get());
  return cell->setValue(Variant::fromString(text).get());
}

HRESULT writeCellText(IQsRange* cell, const QString& text, float size, const QString& fontName, bool bold)
{
  const HRESULT hr = setLiteralText(cell, text);
  if (FAILED(hr))
    return hr;
  setRangeFont(cell, size, fontName, bold);
  return S_OK;
}

HRESULT setRangeFont(IQsRange* range, float size, const QString& fontName, bool bold)
{
  if (!range)
    return E_FAIL;
  QsPtr<IQsFont> font;
  HRESULT hr = range->getFont(font.put());
  if (FAILED(hr) || !font)
    return FAILED(hr) ? hr : E_FAIL;
  Variant points;
  points.ptr()->vt = VT_R4;
  points.ptr()->fltVal = size;
  hr = font->setSize(points.get());
  hr = font->setName(BStr(fontName).get());
  if (bold)
    hr = font->setBold(Variant::fromInt(-1).get());
  return hr;
}

IUnknown* variantObject(const Variant& value)
{
  // Both kinds can be read through punkVal, since IDispatch derives from IUnknown. The pointer is
  // borrowed, so the Variant must outlive its use.
  return value.vt() == VT_UNKNOWN || value.vt() == VT_DISPATCH ? value.get().punkVal : nullptr;
}
