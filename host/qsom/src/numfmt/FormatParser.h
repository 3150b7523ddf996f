#pragma once
// Format text to sections of tokens.

#include "NumberFormat.h"

namespace qsnf {

// One section per ";" outside quotes and brackets; always at least one.
QVector<NumberFormat::Section> parseSections(const QString& format);

} // namespace qsnf
