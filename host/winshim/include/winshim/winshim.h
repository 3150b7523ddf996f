#pragma once
// Windows calls the add-on makes, as the stand-in host provides them on Linux.

#include <oleaut/qscom.h>

#include <QString>

// Fills out with a new random GUID; fails (E_FAIL, out cleared) while GUID creation is
// switched off for a test.
HRESULT CoCreateGuid(GUID* out);

// COM apartment bracket around GUID creation. Calls are counted so tests can check balance.
HRESULT _XCoInitialize(int reserved);
void _XCoUninitialize();

// Full path of the shared object that contains addressInModule (found with dladdr),
// absolute, never cut short; empty when the address belongs to no loaded object.
QString qsModuleFilePath(const void* addressInModule);

// Test hooks.
void qsShimSetGuidCreationFails(bool fails);
int qsShimCoInitBalance();
