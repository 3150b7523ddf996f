#pragma once
// Helpers shared by the OLE automation sources.

#include "oleaut/oleauto.h"

#include <QString>

namespace oleaut_p {

QString fromBstr(BSTR text);
BSTR toBstr(const QString& text);
// A copy with the same length, embedded NULs included; null stays null.
BSTR copyBstr(BSTR text);
// A base type this library knows, with at most the ARRAY or BYREF flag.
bool isValidVariantType(VARTYPE vt);
// Element size of an array of this type; 0 for types arrays cannot hold.
UINT elementSize(VARTYPE vt);

} // namespace oleaut_p
