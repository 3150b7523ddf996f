#pragma once
// The one JSON parse of what the service sends: its answers and their decoded payloads.
// Before Qt parses the text, one pass over its bytes refuses a document nested deeper than
// MaxAnswerDepth or holding more than MaxAnswerArrayItems array items (all arrays together),
// so a small hostile answer cannot make the parser allocate without bound.

#include <QByteArray>
#include <QJsonDocument>

constexpr int MaxAnswerDepth = 64;
constexpr qint64 MaxAnswerArrayItems = 10000000;

struct ParsedAnswer
{
  // Null unless the text is a JSON object or array within the limits.
  QJsonDocument document;
  // The text passed a limit and was not parsed: callers treat it as undecodable.
  bool pastLimits = false;
};

// Whether text stays within both limits. Counts only what lies outside strings; text that
// is not JSON may pass and is then refused by the parse.
bool answerWithinLimits(const QByteArray& text);

ParsedAnswer parseAnswer(const QByteArray& text);
