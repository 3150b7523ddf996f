#pragma once
// The one JSON parse of what the service sends: its answers and their decoded payloads.
// Before Qt parses the text, one pass over its bytes refuses
// - a document nested deeper than MaxAnswerDepth, or holding more than MaxAnswerArrayItems
//   array items (all arrays together), so a small hostile answer cannot make the parser
//   allocate without bound;
// - an object that repeats a key after an object or array value: Qt 5.15's parser leaks the
//   replaced value (all of it), so such an answer could leak many times its own size.

#include <QByteArray>
#include <QJsonDocument>

constexpr int MaxAnswerDepth = 64;
constexpr qint64 MaxAnswerArrayItems = 10000000;

struct ParsedAnswer
{
  // Null unless the text is a JSON object or array that was not refused.
  QJsonDocument document;
  // The text was refused before the parse: callers treat it as undecodable.
  bool refused = false;
};

// Whether text passes the checks above. Only what lies outside strings counts; text that is
// not JSON may pass and is then refused by the parse.
bool answerSafeToParse(const QByteArray& text);

ParsedAnswer parseAnswer(const QByteArray& text);
