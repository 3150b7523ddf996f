#include "SheetNames.h"

#include <oleaut/oleholders.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>

#include <algorithm>
#include <set>

namespace {

constexpr int kMaxSheetName = 31;

// A base the host accepts: none of the characters it refuses in sheet names.
QString validBase(QString base)
{
  for (QChar& c : base)
    if (QStringLiteral("\\/?*[]:").contains(c))
      c = QLatin1Char('_');
  return base;
}

// base + suffix cut to the host's length limit (the suffix is kept whole).
QString withSuffix(const QString& base, const QString& suffix)
{
  return base.left(std::max(0, kMaxSheetName - suffix.size())) + suffix;
}

} // namespace

HRESULT setUniqueSheetName(IQsWorksheet* sheet, IQsWorkbook* workbook, QString& name, bool forceNumber)
{
  if (!workbook)
    return E_FAIL;
  name = validBase(name);
  QsPtr<IQsSheets> sheets;
  HRESULT hr = workbook->getWorksheets(sheets.put());
  if (FAILED(hr) || !sheets)
    return E_FAIL;
  int count = 0;
  hr = sheets->count(&count);
  if (FAILED(hr))
    count = 0;
  std::set<int> taken;
  std::set<QString> names; // the other sheets' names, for the host's case-insensitive rule
  for (int i = 1; i <= count; ++i) {
    QsPtr<IQsWorksheet> other;
    hr = sheets->item(Variant::fromInt(i).get(), other.put());
    if (FAILED(hr) || !other)
      continue;
    BStr text;
    hr = other->getName(text.put());
    const QString existing = text.toQString();
    if (FAILED(hr) || existing.isEmpty())
      continue;
    if (other.get() != sheet)
      names.insert(existing.toCaseFolded());
    if (!existing.startsWith(name))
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
  // The first free number whose name the host takes (no other sheet's name in another case).
  auto candidate = [&](int number) {
    return forceNumber || number >= 2 ? withSuffix(name, QString::number(number)) : name.left(kMaxSheetName);
  };
  int chosen = 1;
  while (taken.count(chosen) || names.count(candidate(chosen).toCaseFolded()))
    ++chosen;
  name = candidate(chosen);
  if (!sheet)
    return hr;
  hr = sheet->setName(BStr(name).get());
  if (FAILED(hr)) {
    // Never report a name no sheet has: the caller gets the sheet's actual name.
    BStr actual;
    if (SUCCEEDED(sheet->getName(actual.put())))
      name = actual.toQString();
  }
  return hr;
}
