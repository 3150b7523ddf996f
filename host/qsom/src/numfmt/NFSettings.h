#pragma once
// The host settings the number-format functions read: local currency symbol, the local
// name of General and the user-interface language. The test driver changes them.

#include <QString>

#include <cstdint>

namespace qsnf {

QString localCurrencySymbol();
QString localGeneralName();
std::uint16_t currentLanguage();
// Changes with every change of these settings: texts made under one generation hold until the next.
std::uint32_t settingsGeneration();

void setLocalCurrencySymbol(const QString& symbol);
void setLocalGeneralName(const QString& name);
void setCurrentLanguage(std::uint16_t language);
// Back to the defaults: "¥", "常规", 0x804.
void resetSettings();

} // namespace qsnf
