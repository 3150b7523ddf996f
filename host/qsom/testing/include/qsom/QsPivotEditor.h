#pragma once
// The host's own pivot editor, for tests: each edit is a user action (its own undo step,
// the pivot and data events fire when it ends). Fields are named by source name, data
// fields by caption. Every edit answers false when it was refused.

#include <oleaut/oleauto.h>

#include <QString>

#include <array>

class QsHost;
struct IQsPivotTable;

class QsPivotEditor
{
public:
  explicit QsPivotEditor(QsHost& host) : m_host(host) {}

  // Moves a source field into an area (1 rows, 2 columns, 3 page; 0 hides it), at a
  // 1-based position (0: at the end).
  bool moveField(IQsPivotTable* table, const QString& sourceName, int orientation, int position = 0);
  bool addDataField(IQsPivotTable* table, const QString& sourceName, int function);
  bool deleteDataField(IQsPivotTable* table, const QString& caption);
  bool setFunction(IQsPivotTable* table, const QString& caption, int function);
  // Clears the table's full range, which deletes the table.
  bool deleteTable(IQsPivotTable* table);
  // Makes the cache's source look like another kind of source (external, named, several
  // areas): its kind, its second text and its four numbers.
  bool setCacheSource(IQsPivotTable* table, int kind, const QString& text2, const std::array<int, 4>& numbers);

private:
  QsHost& m_host;
};
