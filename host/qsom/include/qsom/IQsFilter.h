#pragma once
// AutoFilters, their column lists, and list objects (formatted tables).

#include "IQsCore.h"

#include <vector>

struct IQsRange;

// One entry of a column's filter list (a plain record owned by its column object).
struct IQsFilterItem
{
  std::vector<IQsFilterItem*> children; // date-tree levels; empty for a leaf
  std::uint8_t kind = 3;                // 3 text, 4 date-tree node, 5 number, 6 boolean, 7 error
  BSTR text = nullptr;                  // null for the blank entry
  std::int32_t count = 0;               // rows holding the entry
};

// A snapshot of one column's filter list.
struct IQsFilterColumn : IUnknown
{
  QS_INTERFACE(IQsFilterColumn, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1030}")
  // 2 when every non-blank cell is a date, else 1.
  virtual int dataKind() = 0;
};

struct IQsFilter : IKCoreObject
{
  QS_INTERFACE(IQsFilter, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1031}")
  // The filtered area with its header row.
  virtual HRESULT getRangeRecord(RANGE* out) = 0;
  // Clears every criterion and shows the rows they hid.
  virtual HRESULT showAll() = 0;
  // Distinct entries of column col0 (0-based within the area) among the rows that pass
  // the other columns' criteria, ascending; one blank entry when blanks exist. The item
  // vector belongs to the column object.
  virtual HRESULT getColumnItems(int col0, int flags, int reserved1, int reserved2, IQsFilterColumn** column,
                                 const std::vector<IQsFilterItem*>** items) = 0;
};

struct IQsAutoFilterCore : IKCoreObject
{
  QS_INTERFACE(IQsAutoFilterCore, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1032}")
  virtual HRESULT getFilter(IQsFilter** out) = 0;
};

struct IQsListObject : IKCoreObject
{
  QS_INTERFACE(IQsListObject, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1033}")
  // The table with its header row.
  virtual HRESULT getRange(IQsRange** out) = 0;
  virtual HRESULT getShowAutoFilter(VARIANT_BOOL* out) = 0;
  virtual HRESULT setShowAutoFilter(VARIANT_BOOL show) = 0;
  // The table's AutoFilter (QI IQsAutoFilterCore); null while the buttons are hidden.
  virtual HRESULT getAutoFilter(IUnknown** out) = 0;
  virtual HRESULT getName(BSTR* out) = 0;
  virtual int isDisposed() = 0;
};

struct IQsListObjects : IKCoreObject
{
  QS_INTERFACE(IQsListObjects, IKCoreObject, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1034}")
  virtual HRESULT count(int* out) = 0;
  // 1-based, in creation order.
  virtual HRESULT item(int index1, IQsListObject** out) = 0;
  // source VT_UNKNOWN range; fails over another list object.
  virtual HRESULT add(int sourceType, VARIANT source, VARIANT linkSource, int hasHeaders, VARIANT destination,
                      VARIANT tableStyle, IQsListObject** out, int reserved) = 0;
};
