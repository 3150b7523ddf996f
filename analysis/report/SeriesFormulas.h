#pragma once
// The texts a native chart's series are given: name, categories and values.

#include <QString>
#include <QStringList>

#include <vector>

// ={"a","b"} with every double quote doubled, last to first when reverse; empty for no values.
QString textArrayConstant(const QStringList& values, bool reverse);
// ={1,2.5} with each number in the shortest text that reads back to it; empty for no values.
QString numberArrayConstant(const std::vector<double>& values, bool reverse);
// ="name" with every double quote doubled.
QString seriesNameFormula(const QString& name);
