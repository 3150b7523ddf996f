#pragma once
// Writing fields into the pivot table of an analysis sheet record: one picked field, the
// automatic layout, a recommended layout, removals, and a data field's function. Works on
// the record it is handed, through the record's pivot side.

#include <oleaut/qscom.h>

#include <QStringList>

#include <vector>

class AnalysisSheetRecord;
class KDataField;
class KeptSelection;
struct KRecommendDataField;
struct IQsPivotTable;

class SheetRecordLayout
{
public:
  explicit SheetRecordLayout(AnalysisSheetRecord& record) : m_record(record) {}

  // The record's operations of the same names; AnalysisSheetRecord.h says what each does.
  HRESULT placeField(KDataField* field, bool toPageArea, bool restoreSelection);
  HRESULT applyAutoLayout(const std::vector<KDataField*>& fields);
  HRESULT writeLayout(const std::vector<KDataField*>& rows, const std::vector<KDataField*>& columns,
                      const std::vector<KDataField*>& values);
  HRESULT clearArea(int area);
  HRESULT setDataFieldFunction(KDataField* field, int function);
  HRESULT removeFieldFromPivot(KDataField* field, bool restoreSelection);
  HRESULT removePageField(KDataField* field);
  HRESULT layOutFields(const std::vector<KDataField*>& fields, bool restoreSelection);
  HRESULT writeRecommendedLayout(const QStringList& rows, const QStringList& columns,
                                 const std::vector<KRecommendDataField>& values);
  void restoreBinding(IQsPivotTable* before);

private:
  HRESULT createOwnPivotTable();
  // Before a layout: the table made when missing (created says so), the user's selection
  // kept when asked for and the table existed, the areas read.
  HRESULT prepareLayout(bool restoreSelection, KeptSelection& selection, bool& created);
  // After a successful layout: A1 of a new table selected, else the kept selection again.
  void finishLayout(bool created, KeptSelection& selection);
  HRESULT placeInFilterArea(KDataField* field);
  HRESULT swapInValues(const std::vector<KDataField*>& values);
  HRESULT rewriteValues(const std::vector<KDataField*>& rows, const std::vector<KDataField*>& columns,
                        const std::vector<KDataField*>& values);
  // Deletes the add-on's own table once all four areas are empty.
  HRESULT deleteIfEmpty();

  AnalysisSheetRecord& m_record;
};
