#include "SheetNames.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <set>

HRESULT setUniqueSheetName(IQsWorksheet* sheet, IQsWorkbook* workbook, QString& name, bool forceNumber)
{
  if (!workbook)
    return E_FAIL;
  QsPtr<IQsSheets> sheets;
  HRESULT hr = workbook->getWorksheets(sheets.put());
  if (FAILED(hr) || !sheets)
    return E_FAIL;
  int count = 0;
  hr = sheets->count(&count);
  if (FAILED(hr))
    count = 0;
  std::set<int> taken;
  for (int i = 1; i <= count; ++i) {
    QsPtr<IQsWorksheet> other;
    hr = sheets->item(Variant::fromInt(i).get(), other.put());
    if (FAILED(hr) || !other)
      continue;
    BStr text;
    hr = other->getName(text.put());
    const QString existing = text.toQString();
    if (FAILED(hr) || existing.isEmpty() || !existing.startsWith(name))
      continue;
    if (!forceNumber && existing == name) {
      taken.insert(1);
      continue;
    }
    bool ok = false;
    const int number = existing.mid(name.size()).toInt(&ok, 10);
    if (ok && number >= 1)
      taken.insert(number);
  }
  int chosen = 1;
  while (taken.count(chosen))
    ++chosen;
  if (forceNumber || chosen >= 2)
    name += QString::number(chosen);
  if (!sheet)
    return hr;
  return sheet->setName(BStr(name).get());
}
