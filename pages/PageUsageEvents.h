#pragma once
// Usage events of the analysis pages and the text codes they carry.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class ISmartAnalysis;
class ISmartUnderstand;

// "r-" per row field, "c-" per column field, "v-" per value field, without the last "-".
QString structureCode(int rows, int columns, int values);
// The item count of each row, then column field, then "0" per value field, joined by "-".
QString itemCountCode(ISmartAnalysis* analysis, const QStringList& rows, const QStringList& columns,
                      const QStringList& values);
// Appends each field's two type texts to type1 and type2, "-" between entries.
void appendFieldTypeCodes(ISmartAnalysis* analysis, const QStringList& names, QString& type1, QString& type2);
// Appends the names to out, "|" between them: "|" removed from each, empty ones skipped,
// each cut to 20 characters.
void appendUsageNames(const QStringList& names, QString& out);
QString joinUsageNames(const QStringList& rows, const QStringList& columns, const QStringList& values);
// The event's name of a page chart type; "barchart_ver" for "bar" and anything unknown.
QString chartUsageName(const QString& chartType);
// Whether a string element of the array contains text (case-sensitive).
bool containsText(const QJsonArray& array, const QString& text);
// "chart", "aggre" and "series" of a report part in its model JSON form; chartType, when
// not empty, names the chart instead of the part's own type.
void addChartUsageProps(const QJsonObject& part, QHash<QString, QString>& props, const QString& chartType);

void reportPivotStructure(ISmartAnalysis* analysis);
void reportFieldPick(const QString& name, ISmartAnalysis* analysis, const QString& action, const QString& from);
void reportFieldsAdded(ISmartAnalysis* analysis, const QString& from);
void reportApply(ISmartAnalysis* analysis);
void reportConclusionShown(ISmartAnalysis* analysis, int partCount, int cellCount, bool notPassed);
void reportPartsShown(const QJsonArray& parts);
void reportRecommendations(ISmartUnderstand* report);
void reportRecommendPart(const QString& action, const QString& partId, ISmartUnderstand* report,
                         ISmartAnalysis* analysis);
void reportPartInserted(ISmartUnderstand* report, ISmartAnalysis* analysis, const QString& chartName,
                        const QString& chartType, const QString& insertType, bool isNewSheet);
