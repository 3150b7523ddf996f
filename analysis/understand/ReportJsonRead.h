#pragma once
// Tolerant readers for report JSON from the service: a wrong type reads as empty, never fails.

#include <QJsonArray>
#include <QStringList>

// The texts of an array's elements; an element that is not a string gives an empty text.
QStringList jsonTextList(const QJsonArray& array);

// QJsonArray of the given texts.
QJsonArray jsonArrayOfTexts(const QStringList& texts);
