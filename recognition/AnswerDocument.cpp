#include "recognition/AnswerDocument.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

void appendUtf8(std::string& out, unsigned codePoint)
{
  if (codePoint < 0x80) {
    out += char(codePoint);
  } else if (codePoint < 0x800) {
    out += char(0xC0 | codePoint >> 6);
    out += char(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += char(0xE0 | codePoint >> 12);
    out += char(0x80 | (codePoint >> 6 & 0x3F));
    out += char(0x80 | (codePoint & 0x3F));
  } else {
    out += char(0xF0 | codePoint >> 18);
    out += char(0x80 | (codePoint >> 12 & 0x3F));
    out += char(0x80 | (codePoint >> 6 & 0x3F));
    out += char(0x80 | (codePoint & 0x3F));
  }
}

int hexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Four hex digits at p, or -1.
int hex4(const char* p, const char* end)
{
  if (end - p < 4)
    return -1;
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = hexValue(p[i]);
    if (digit < 0)
      return -1;
    value = value << 4 | digit;
  }
  return value;
}

// The key between its quotes as the text it stands for, so that "\u006b" and "k" are one
// key as they are for Qt. Escapes Qt would refuse are kept as they are.
std::string keyText(const char* p, const char* end)
{
  std::string out;
  while (p != end) {
    if (*p != '\\' || end - p < 2) {
      out += *p++;
      continue;
    }
    const char e = p[1];
    const char* simple = "\"\\/bfnrt";
    const char* plain = "\"\\/\b\f\n\r\t";
    if (const char* at = e ? std::strchr(simple, e) : nullptr) {
      out += plain[at - simple];
      p += 2;
      continue;
    }
    const int unit = e == 'u' ? hex4(p + 2, end) : -1;
    if (unit < 0) {
      out += *p++;
      continue;
    }
    p += 6;
    unsigned codePoint = unsigned(unit);
    const int low = unit >= 0xD800 && unit < 0xDC00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u' ? hex4(p + 2, end) : -1;
    if (low >= 0xDC00 && low < 0xE000) {
      codePoint = 0x10000 + ((unsigned(unit) - 0xD800) << 10) + (unsigned(low) - 0xDC00);
      p += 6;
    }
    appendUtf8(out, codePoint);
  }
  return out;
}

struct Level
{
  bool array = false;
  bool expectKey = false;  // an object's next string is a key
  // The object's keys whose value was an object or array; made on the first one.
  std::unique_ptr<std::unordered_set<std::string>> containerKeys;
};

} // namespace

bool answerSafeToParse(const QByteArray& text)
{
  std::array<Level, MaxAnswerDepth + 1> levels;  // levels[0] is the top level
  int depth = 0;
  qint64 items = 0;
  bool firstItemPending = false;  // right after '[': the next value is the array's first item
  bool inString = false;
  const char* keyBegin = nullptr;  // inside a key: where it began
  const char* keyEnd = nullptr;    // after a key: its text, until its value begins
  const char* p = text.constData();
  const char* const end = p + text.size();
  for (; p != end; ++p) {
    const char c = *p;
    if (inString) {
      if (c == '\\' && p + 1 != end) {
        ++p;
      } else if (c == '"') {
        inString = false;
        if (keyBegin)
          keyEnd = p;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':')
      continue;
    if (c == ']' || c == '}') {
      firstItemPending = false;
      keyBegin = keyEnd = nullptr;
      if (depth > 0)
        --depth;
      continue;
    }
    if (c == ',') {
      Level& level = levels[size_t(depth)];
      if (level.array && ++items > MaxAnswerArrayItems)
        return false;
      level.expectKey = !level.array;
      continue;
    }
    if (firstItemPending) {
      firstItemPending = false;
      if (++items > MaxAnswerArrayItems)
        return false;
    }
    const bool container = c == '[' || c == '{';
    if (keyEnd) {
      // The value of the key just read begins here.
      auto& seen = levels[size_t(depth)].containerKeys;
      if (seen || container) {
        std::string key = keyText(keyBegin, keyEnd);
        if (seen && seen->count(key))
          return false;
        if (container) {
          if (!seen)
            seen = std::make_unique<std::unordered_set<std::string>>();
          seen->insert(std::move(key));
        }
      }
      keyBegin = keyEnd = nullptr;
    }
    if (container) {
      if (++depth > MaxAnswerDepth)
        return false;
      Level& level = levels[size_t(depth)];
      level.array = c == '[';
      level.expectKey = c == '{';
      level.containerKeys.reset();
      firstItemPending = level.array;
    } else if (c == '"') {
      inString = true;
      Level& level = levels[size_t(depth)];
      if (level.expectKey) {
        level.expectKey = false;
        keyBegin = p + 1;
      }
    }
  }
  return true;
}

ParsedAnswer parseAnswer(const QByteArray& text)
{
  ParsedAnswer parsed;
  if (!answerSafeToParse(text)) {
    parsed.refused = true;
    return parsed;
  }
  QJsonParseError error{};
  QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error == QJsonParseError::NoError)
    parsed.document = std::move(document);
  return parsed;
}
