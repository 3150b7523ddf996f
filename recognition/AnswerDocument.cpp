#include "recognition/AnswerDocument.h"

#include <array>

bool answerWithinLimits(const QByteArray& text)
{
  // inArray[d]: the container at depth d is an array (depth 0 is the top level).
  std::array<bool, MaxAnswerDepth + 1> inArray{};
  int depth = 0;
  qint64 items = 0;
  bool firstItemPending = false;  // right after '[': the next value is the array's first item
  bool inString = false;
  const char* p = text.constData();
  const char* const end = p + text.size();
  for (; p != end; ++p) {
    const char c = *p;
    if (inString) {
      if (c == '\\' && p + 1 != end)
        ++p;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
      continue;
    if (c == ']' || c == '}') {
      firstItemPending = false;
      if (depth > 0)
        --depth;
      continue;
    }
    if (c == ',') {
      if (inArray[size_t(depth)] && ++items > MaxAnswerArrayItems)
        return false;
      continue;
    }
    if (firstItemPending) {
      firstItemPending = false;
      if (++items > MaxAnswerArrayItems)
        return false;
    }
    if (c == '[' || c == '{') {
      if (++depth > MaxAnswerDepth)
        return false;
      inArray[size_t(depth)] = c == '[';
      firstItemPending = c == '[';
    } else if (c == '"') {
      inString = true;
    }
  }
  return true;
}

ParsedAnswer parseAnswer(const QByteArray& text)
{
  ParsedAnswer parsed;
  if (!answerWithinLimits(text)) {
    parsed.pastLimits = true;
    return parsed;
  }
  QJsonParseError error{};
  QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error == QJsonParseError::NoError)
    parsed.document = std::move(document);
  return parsed;
}
