/*
 * Builds the formula texts that createNativeChart gives to a chart's series, with one template for
 * texts and numbers so that both lists are reversed alike.
 */
#include "SeriesFormulas.h"

#include <QLocale>

namespace {

QString quoted(QString text)
{
  // A lone quote would end the text early; 5" becomes "5""".
  text.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

template <class List, class Text>
QString arrayConstant(const List& values, bool reverse, Text text)
{
  if (values.empty())
    return QString();
  QStringList parts;
  const int n = int(values.size());
  // With three values, reverse reads the indexes 2, 1, 0.
  for (int i = 0; i < n; ++i)
    parts << text(values[reverse ? size_t(n - 1 - i) : size_t(i)]);
  return QLatin1String("={") + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

QString textArrayConstant(const QStringList& values, bool reverse)
{
  return arrayConstant(values, reverse, [](const QString& v) { return quoted(v); });
}

QString numberArrayConstant(const std::vector<double>& values, bool reverse)
{
  // QString::number writes a decimal point in every locale, so a comma can only separate values.
  return arrayConstant(values, reverse,
                       [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); });
}

QString seriesNameFormula(const QString& name)
{
  return QLatin1Char('=') + quoted(name);
}
