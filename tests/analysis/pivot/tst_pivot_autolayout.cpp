// The automatic layout: which picked fields become rows, columns and values.
#include "analysis/model/KDataField.h"
#include "analysis/model/KDateField.h"
#include "analysis/model/KStringField.h"
#include "analysis/pivot/AutoPivotLayout.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Checks autoPivotLayout against a table of picks. Each row describes its fields as FieldSpec
// values, makeField() turns them into real field objects, and layout() compares the names that
// come out as rows, columns and values, order included. Null specs reach the layout as null
// pointers. A separate test covers how a date's values are counted.
enum class Kind
{
  Text,
  Date,
  Number,
  Null,
};

// Filled by position in text(), number() and the rows below, so a new or moved member shifts those
// initialisers.
struct FieldSpec
{
  QString name;
  Kind kind = Kind::Text;
  int distinct = 0;     // raw values of a text or date field
  QString indexName;    // defaults to the name
  // Goes into this field's own list only; a mutual relation has to be named on both sides.
  QStringList related;
  int index = 0;
};

FieldSpec text(const QString& name, int distinct, QStringList related = {}, QString indexName = {})
{
  return {name, Kind::Text, distinct, indexName, related, 0};
}

FieldSpec number(const QString& name, int index)
{
  return {name, Kind::Number, 0, {}, {}, index};
}

// The class type is "Text" for numbers and dates too; the kind of a field comes from the class
// that makeField() constructs.
QJsonObject columnInfo(const FieldSpec& spec)
{
  return {{QStringLiteral("classType"), QStringLiteral("Text")},
          {QStringLiteral("indexName"), spec.indexName.isEmpty() ? spec.name : spec.indexName}};
}

// Kind::Null has no branch here and would come out as a text field, so layout() handles it before
// calling.
std::unique_ptr<KDataField> makeField(const FieldSpec& spec)
{
  if (spec.kind == Kind::Number)
    return std::make_unique<KNumberField>(spec.index, columnInfo(spec), spec.name);
  std::unique_ptr<KStringField> field =
    spec.kind == Kind::Date ? std::make_unique<KDateField>(spec.index, columnInfo(spec), spec.name, DateGroupYear)
                            : std::make_unique<KStringField>(spec.index, columnInfo(spec), spec.name);
  // Dates of one year (at most twelve): as many raw values, one group.
  for (int i = 0; i < spec.distinct; ++i)
    field->addValue(spec.kind == Kind::Date ? QStringLiteral("2020年%1月1日").arg(i + 1) : QStringLiteral("v%1").arg(i), 1);
  for (const QString& other : spec.related)
    field->addRelatedField(other, 1.0);
  return field;
}

// Dereferences every entry, so it suits the layout's results but not its input, which may hold
// nulls.
QStringList names(const std::vector<KDataField*>& fields)
{
  QStringList out;
  for (const KDataField* field : fields)
    out << field->name();
  return out;
}

} // namespace

// Lets QVector<FieldSpec> travel through addColumn and QFETCH; the macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<FieldSpec>)

class TestPivotAutoLayout : public QObject
{
  Q_OBJECT

private slots:
  void layout_data();
  void layout();
  void dateCountsItsRawValues();
};

void TestPivotAutoLayout::layout_data()
{
  // Names and types of the four columns must match the QFETCH lines in layout().
  QTest::addColumn<QVector<FieldSpec>>("fields");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QStringList>("columns");
  QTest::addColumn<QStringList>("values");

  const FieldSpec date12{QStringLiteral("Date"), Kind::Date, 12, QStringLiteral("A"), {}, 1};
  // Without a number field a placed field is counted instead: in these rows it is the last row
  // field, so A stands in both rows and values.
  QTest::newRow("one text field is counted") << QVector<FieldSpec>{text("A", 5)} << QStringList{"A"} << QStringList{}
                                             << QStringList{"A"};
  QTest::newRow("text and number") << QVector<FieldSpec>{number("X", 1), text("A", 5)} << QStringList{"A"}
                                   << QStringList{} << QStringList{"X"};
  // Dimensions are sorted by distinct values, B 1, C 2, A 3. Measures follow their index rather
  // than the pick order: X (4) comes before Y (5).
  QTest::newRow("two measures keep every dimension in the rows")
    << QVector<FieldSpec>{text("A", 3), number("Y", 5), text("B", 1), number("X", 4), text("C", 2)}
    << QStringList{"B", "C", "A"} << QStringList{} << QStringList{"X", "Y"};
  QTest::newRow("3 and 40 values: the small one heads the columns")
    << QVector<FieldSpec>{text("Small", 3), text("Big", 40), number("X", 2)} << QStringList{"Big"}
    << QStringList{"Small"} << QStringList{"X"};
  // The smaller count would normally head the columns, but a field with one value goes to the
  // rows, and 40 values head the columns.
  QTest::newRow("1 and 40 values: the single value heads the rows")
    << QVector<FieldSpec>{text("Big", 40), text("One", 1)} << QStringList{"One"} << QStringList{"Big"}
    << QStringList{"One"};
  // Both have 12 values. By indexName alone "Z" would beat "A" and put Text in the rows, so this
  // row shows that the date rule comes first.
  QTest::newRow("equal counts: the date goes to the rows")
    << QVector<FieldSpec>{text("Text", 12, {}, "Z"), date12} << QStringList{"Date"} << QStringList{"Text"}
    << QStringList{"Date"};
  // "X9" is greater than "X10" because '9' is compared with '1' at the second character; a numeric
  // comparison would swap the result.
  QTest::newRow("equal counts: the greater indexName as UTF-16 goes to the rows")
    << QVector<FieldSpec>{text("Nine", 5, {}, "X9"), text("Ten", 5, {}, "X10")} << QStringList{"Nine"}
    << QStringList{"Ten"} << QStringList{"Nine"};
  QTest::newRow("two related fields: both rows, fewer values first")
    << QVector<FieldSpec>{text("A", 5, {"B"}), text("B", 3, {"A"})} << QStringList{"B", "A"} << QStringList{}
    << QStringList{"A"};
  // Each field lists the other three, so none has an unrelated partner that would let it head the
  // columns.
  QTest::newRow("four related to each other: no column")
    << QVector<FieldSpec>{text("A", 1, {"B", "C", "D"}), text("B", 2, {"A", "C", "D"}), text("C", 3, {"A", "B", "D"}),
                          text("D", 4, {"A", "B", "C"})}
    << QStringList{"A", "B", "C", "D"} << QStringList{} << QStringList{"D"};
  // Related is read in each field's own list: C and D list only A.
  QTest::newRow("the most unrelated partners heads the columns")
    << QVector<FieldSpec>{text("D", 4, {"A"}), text("C", 3, {"A"}), text("B", 2), text("A", 1, {"C", "D"})}
    << QStringList{"A", "C", "D"} << QStringList{"B"} << QStringList{"D"};
  QTest::newRow("null entries are skipped")
    << QVector<FieldSpec>{FieldSpec{{}, Kind::Null}, text("A", 2), FieldSpec{{}, Kind::Null}} << QStringList{"A"}
    << QStringList{} << QStringList{"A"};
  QTest::newRow("nulls only") << QVector<FieldSpec>{FieldSpec{{}, Kind::Null}, FieldSpec{{}, Kind::Null}}
                              << QStringList{} << QStringList{} << QStringList{};
  QTest::newRow("nothing") << QVector<FieldSpec>{} << QStringList{} << QStringList{} << QStringList{};
}

void TestPivotAutoLayout::layout()
{
  QFETCH(QVector<FieldSpec>, fields);
  QFETCH(QStringList, rows);
  QFETCH(QStringList, columns);
  QFETCH(QStringList, values);
  // Owns the fields while input holds plain pointers. Growth of this vector moves the unique_ptrs,
  // not the fields, so the pointers stay valid.
  std::vector<std::unique_ptr<KDataField>> owned;
  std::vector<KDataField*> input;
  for (const FieldSpec& spec : fields) {
    if (spec.kind == Kind::Null) {
      input.push_back(nullptr);
      continue;
    }
    owned.push_back(makeField(spec));
    input.push_back(owned.back().get());
  }
  std::vector<KDataField*> outRows, outColumns, outValues;
  autoPivotLayout(input, outRows, outColumns, outValues);
  QCOMPARE(names(outRows), rows);
  QCOMPARE(names(outColumns), columns);
  QCOMPARE(names(outValues), values);
}

void TestPivotAutoLayout::dateCountsItsRawValues()
{
  // Three raw dates of one year (one group) against five texts: counted by its groups the
  // date would have a single value and head the rows.
  auto date = makeField(FieldSpec{QStringLiteral("Date"), Kind::Date, 3, {}, {}, 0});
  auto label = makeField(text("Label", 5));
  // Confirms the premise: the first days of January, February and March 2020 form one year group.
  // Otherwise the checks below could not tell raw values from groups.
  QCOMPARE(static_cast<KDateField*>(date.get())->groupItems().size(), 1);
  std::vector<KDataField*> rows, columns, values;
  autoPivotLayout({date.get(), label.get()}, rows, columns, values);
  QCOMPARE(names(rows), QStringList{"Label"});
  // Three raw values against five, neither being one, so the smaller count heads the columns.
  QCOMPARE(names(columns), QStringList{"Date"});
}

QTEST_MAIN(TestPivotAutoLayout)
#include "tst_pivot_autolayout.moc"
