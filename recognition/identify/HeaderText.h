#pragma once
// Text normalisation used to decide whether a cell holds data.

#include <QString>

#include <cstdint>

constexpr std::uint16_t LanguageJapanese = 0x411;

// Maps full-width forms to half-width ones; the user-interface language decides U+2015.
QString toHalfWidth(const QString& text);
QString toHalfWidth(const QString& text, std::uint16_t uiLanguage);

// Half-width, no blanks, and a bracketed part after some text removed: "Price(USD)" gives
// "Price", "(note)" stays, "(a)b(c)" gives "".
void normalizeHeaderText(const QString& text, QString& out);
void normalizeHeaderText(const QString& text, QString& out, std::uint16_t uiLanguage);
