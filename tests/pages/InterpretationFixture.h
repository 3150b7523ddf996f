/*
 * Drives the whole path a user would take: open a book, create the global analysis manager, load
 * the field-list and interpretation pages, and let the field-list bridge recognise the sheet.
 * Tests call open() first, work through the accessors, and call close() at the end. The analysis
 * is only borrowed from the global manager, so what analysis() answers is valid until close()
 * deletes that manager.
 */
#pragma once
// An analysed sales sheet in the stand-in host, with the interpretation page loaded in a web
// widget of the main window, against the stand-in service: what the interpretation tests
// start from.

#include "../recognition/ServiceFixture.h"
#include "HostDocuments.h"
#include "PageCallbacks.h"

#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/SmartchartPageType.h"
#include "pages/SmartchartPageUrls.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <hostshell/Host.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/KxWebPage.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// One heading row and six data rows, with repeated regions and products so that grouping has
// something to add up. The static local keeps the returned reference valid for the whole run.
inline const QString& salesLiteral()
{
  static const QString literal = QStringLiteral(
      "book Sales\n"
      "| region | product | amount | quantity |\n"
      "| North | Tea | 10.5 | 3 |\n"
      "| South | Coffee | 22 | 5 |\n"
      "| East | Tea | 7.25 | 2 |\n"
      "| West | Juice | 14 | 4 |\n"
      "| North | Coffee | 30 | 6 |\n"
      "| South | Juice | 9 | 1 |\n");
  return literal;
}

class InterpretationFixture
{
public:
  // The page host the pages are served from.
  static void usePageHost() { ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test")); }

  KxMainWindow* window() const { return Host::instance()->mainWindow(); }
  // Null before open() has made the page, and also when the page's bridge is of another type.
  KxQsInterpretationJsApi* bridge() const
  {
    return m_page ? qobject_cast<KxQsInterpretationJsApi*>(m_page->jsApi()) : nullptr;
  }
  zazirod::KxWebPage* page() const { return m_page->page(); }
  ISmartAnalysis* analysis() const { return m_analysis; }
  QsPtr<IQsWorkbook> book() const { return m_book; }
  // Needs a successful open(): the analysis is used without a null check.
  QsPtr<IQsWorksheet> sourceSheet() const { return qs_cast<IQsWorksheet>(m_analysis->sourceSheet()); }
  QsPtr<IQsWorksheet> analysisSheet() const { return qs_cast<IQsWorksheet>(m_analysis->analysisSheet()); }

  // Opens the sheet, has the field-list page recognise it through the service, and loads
  // the interpretation page. False (with a warning) when a step fails.
  bool open(const QString& literal = salesLiteral())
  {
    QString error;
    m_book = documents()->openWorkbook(literal, &error);
    // The book comes first, since the manager is created from the window's active sheet; when
    // opening fails, the second half of the condition is not run.
    if (!m_book || FAILED(createSmartAnalysisManager(activeSheetOf(window()).get(), &smartAnalysisManager))) {
      qWarning() << "cannot open" << error;
      return false;
    }
    // May be null at this point; the check follows after the recognition wait.
    m_analysis = smartAnalysisManager->findAnalysis(activeSheetOf(window()).get());
    m_fieldList = std::make_unique<KQsSmartchartWebWidget>(nullptr, window(), FieldListPage, 0);
    m_fieldList->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
    m_page = std::make_unique<KQsSmartchartWebWidget>(nullptr, window(), InterpretationPage, 0);
    m_page->init(tavio::smartchartPageUrl(InterpretationPage), QStringLiteral("tavio"), true, 0);
    // Both pages load in parallel, and each must have finished exactly one load before qWaitFor's
    // default timeout runs out.
    if (!QTest::qWaitFor([&] { return m_fieldList->finishedLoadCount() == 1 && m_page->finishedLoadCount() == 1; })) {
      qWarning() << "pages not loaded";
      return false;
    }
    auto* fieldList = qobject_cast<KxQsFieldListJsApi*>(m_fieldList->jsApi());
    QSignalSpy parsed(fieldList, &KxQsFieldListJsApi::parseAnalysis);
    fieldList->doRecognize();
    // wait() reacts to a signal that arrives while it runs, for at most 20 seconds, and the signal
    // alone is not enough: the analysis must have got its fields as well.
    if (!parsed.wait(20000) || !m_analysis || !m_analysis->hasFields()) {
      qWarning() << "not recognised";
      return false;
    }
    // Drops what loading and recognising left behind, so a test counts only its own page calls and
    // usage events.
    page()->clearRecords();
    Host::instance()->usageEvents()->clear();
    return bridge() != nullptr;
  }

  // Closes what open() made, the analyses with it.
  void close()
  {
    // Tears down in the reverse order of open(): the widgets go while the manager and its analyses
    // still exist.
    m_page.reset();
    m_fieldList.reset();
    // The global is null before the destructor runs, so code reached from there does not find a
    // half-destroyed manager. Deleting null does nothing, which lets close() follow an open() that
    // failed early.
    delete std::exchange(smartAnalysisManager, nullptr);
    m_analysis = nullptr;
    if (m_book)
      documents()->closeWorkbook(m_book.get());
    m_book.reset();
  }

private:
  // The fixture has no destructor of its own: letting it go releases these members but neither
  // deletes the manager nor closes the book, so close() has to be called.
  QsPtr<IQsWorkbook> m_book;
  ISmartAnalysis* m_analysis = nullptr;
  std::unique_ptr<KQsSmartchartWebWidget> m_fieldList;
  std::unique_ptr<KQsSmartchartWebWidget> m_page;
};
