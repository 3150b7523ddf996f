#pragma once
// Sections of a parsed format to shown texts. The values passed are not negative unless
// said otherwise: the caller puts the minus sign in front.

#include "NumberFormat.h"

namespace qsnf {

// What a date format shows for a value no date can have.
inline const QString kNoDateText = QStringLiteral("#######");

QString renderNumber(const NumberFormat::Section& section, double value);
// serial may be any number; kNoDateText outside the date system.
QString renderDate(const NumberFormat::Section& section, double serial, bool date1904);
QString renderGeneral(const NumberFormat::Section& section, double value);
QString renderText(const NumberFormat::Section& section, const QString& text);

} // namespace qsnf
