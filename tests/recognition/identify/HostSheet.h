/*
 * Starts a host application and opens a workbook from literal text; book and sheet stay null if
 * that fails. Teardown releases the sheet, closes the book, then lets go of it; app is declared
 * first, so it is released last.
 */
#pragma once
// A stand-in host with one workbook opened from a table literal, for identification tests.

#include <oleaut/qsptr.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/KQsCoreApplication.h>
#include <qsom/QsHost.h>

#include <QString>

struct HostSheet
{
  explicit HostSheet(const QString& literal)
  {
    app = KQsCoreApplication::create();
    host = QsHost::of(app.get());
    book = host->openWorkbook(literal, &error);
    if (book)
      book->getActiveSheet(sheet.put());
  }
  ~HostSheet()
  {
    sheet.reset();
    if (book)
      host->closeWorkbook(book.get());
    book.reset();
  }
  HostSheet(const HostSheet&) = delete;
  HostSheet& operator=(const HostSheet&) = delete;

  QsPtr<IKApplication> app;
  QsHost* host = nullptr;
  QsPtr<IQsWorkbook> book;
  QsPtr<IQsWorksheet> sheet;
  QString error;
};
