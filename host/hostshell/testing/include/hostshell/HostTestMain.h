#pragma once
// main() for Qt Test programs that run inside the stand-in host.

#include "Host.h"

#include <QtTest>

#define QS_HOST_TEST_MAIN(TestObject)          \
  int main(int argc, char** argv)              \
  {                                            \
    Host host(argc, argv);                     \
    TestObject test;                           \
    QTEST_SET_MAIN_SOURCE_PATH                 \
    return QTest::qExec(&test, argc, argv);    \
  }
