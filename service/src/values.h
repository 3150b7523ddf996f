#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Reading cell texts and writing the answers' numbers, titles and report parts; shared by
// the data-mining and the understanding answers.
namespace standin::values {

struct CellValue
{
  enum class Kind
  {
    Empty,
    Date,
    Number,
    Text
  };
  Kind kind = Kind::Empty;
  QString text;   // t: value2 when non-empty, else content, trimmed
  QString format; // the cell's own number format
  QDate date;
  QTime time;
  bool hasTime = false;
  double number = 0;
  bool percent = false;

  bool isEmpty() const { return kind == Kind::Empty; }
  // Dates as yyyy/M/d (H:mm), everything else as its text; made once, as columns compare
  // and group by it many times.
  const QString& normalized() const { return key; }

  QString key;
};

// A cell object ({"content", "value2", "numberFormatLocal"}) typed as date, number or text.
CellValue readCell(const QJsonObject& cell);
CellValue classify(const QString& content, const QString& value2, const QString& format);

QString dateText(const QDate& date, const QTime& time, bool hasTime);
// An integer text for whole numbers, else two decimals with trailing zeros trimmed;
// with percent the value is a fraction shown as "12.5%".
QString fmt(double x, bool percent = false);
// v as a share of total: "60.6%".
QString share(double v, double total);
QString number15(double x); // QString::number(x, 'g', 15)
// A sheet-name-safe title of at most 24 UTF-16 units.
QString title(const QString& text);
double round2(double v);

struct Series
{
  QString name;
  QVector<double> values;
};

// The pieces of a report part; the caller sets the fields the part's kind needs.
struct Part
{
  QString analysisType;
  QString conclusion;
  QStringList nameList;
  QString chartType; // "" for a part without chart
  bool percent = false;
  QString dimension;
  QStringList labels;
  QList<Series> series;
  QList<QStringList> tableRows; // header first
  QJsonArray alternatives;
  QJsonObject pivotTableInfo; // recommendations only

  QJsonObject toJson() const;
};

// The conclusion of a ranking (sum or average of a measure per group).
QString rankingConclusion(const QStringList& labels, const QVector<double>& values, const QString& measure,
                          bool average, bool percent);
// The alternatives of a bar part: the row bar, and a pie when all values are >= 0 and
// there are at most 8 groups.
QJsonArray barAlternatives(const Part& part, const QString& measure, const QString& dimension);
QJsonArray alternative(const QStringList& chartTypes, const QString& conclusion, const QString& analysisType);

} // namespace standin::values
