#pragma once
// Reading one table object of the decoded data-mining answer into the table data: the
// columns become fields named after the source table's header cells and are measured on
// the sheet, related text columns are linked, and the field map, the recommended analyses
// and the table's label are kept.

#include <oleaut/qscom.h>

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <map>
#include <memory>

class AnalysisTableData;
class KDataField;
class KDataFieldList;
struct IQsFunctionObject;
struct IQsRange;

// Reads the table object into table data whose source sheet and range are set. E_FAIL,
// with nothing read, without a "columnInfoList" array; otherwise 0. Host failures end only
// the measurement they belong to; nothing is raised.
HRESULT readTableAnalysis(AnalysisTableData& tableData, const QJsonObject& table);

// Field names of one table: a repeated header gets the next free number appended (the
// second Sales becomes Sales2), and no name is handed out twice, so lookups by name stay
// unambiguous.
class KFieldNameCounter
{
public:
  QString uniqueName(const QString& header);

private:
  std::map<QString, int> m_counts; // by header text
  QSet<QString> m_given;
};

// The 0-based column of a column object's "indexName" ("X" and decimal digits), or -1.
int parseIndexName(const QJsonObject& column);

// The header text of a column (0-based within range): the cell's value as text when the
// host's function object tests it as a value, else the text the cell shows. Empty without
// a range or a cell.
void readHeaderText(QString& out, IQsFunctionObject* functions, IQsRange* range, int column);

// The field of one column object, by its "classType"; null when its index is missing or
// outside the range, or its header cell is empty.
std::unique_ptr<KDataField> createDataField(IQsFunctionObject* functions, IQsRange* range,
                                            KFieldNameCounter& names, const QJsonObject& column);

// Links the two text or date columns of one "relatedList" entry when its weights say so.
void linkRelatedFields(const QJsonObject& relation, const KDataFieldList& fields);
