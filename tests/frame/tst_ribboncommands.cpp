// The commands of the analysis tab as the host drives them: their state at each ribbon
// refresh from the window's analysis and the document's protection and editing state, what
// each click does to the workbook and the panes, the feedback address, and their clones.

#include "../pages/PaneScreens.h"
#include "../recognition/ServiceFixture.h"

#include "analysis/model/SmartAnalysisManagerUnload.h"
#include "frame/AnalysisWindows.h"
#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxQsSmartCommands.h"
#include "frame/KxSmartChartCommand.h"
#include "frame/SavedBookOptions.h"
#include "pages/KQsFieldMapCanvs.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/KxSmartInerpretationPane.h"
#include "pages/KxSmartInerpretationPaneCommand.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include "HostDocuments.h"

#include <hostshell/HostTestMain.h>
#include <oleaut/oleholders.h>
#include <oxa/oxa.h>
#include <qor/KCommandFactory.h>
#include <qor/KCommands.h>
#include <qor/KDcInfoC.h>
#include <qor/KHostClock.h>
#include <qor/KProxyCommand.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qor/KxTaskPaneContainer.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>
#include <zazirod/KxWebPage.h>

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

// The amounts are 10, 20 and 30, a total of 60. B2 holds the 10 of north, so typing 1000 there
// makes the total 1050. The sheet order gives m_source, m_other and m_third.
const char* const kBook = R"(book Sales
sheet Data
active
| region | amount |
| north | 10 |
| south | 20 |
| east | 30 |
sheet Other
| item | count |
| a | 1 |
sheet Third
| name | score |
| x | 5 |
| y | 6 |
)";

// The commands of the tab in their layout order, with their classes.
const QList<QPair<QString, QString>>& tabCommands()
{
  // The order is part of the tests: each position in the strings of updateTable_data stands for
  // the command at the same index here. A command added or moved needs those strings changed too.
  static const QList<QPair<QString, QString>> commands{
      {QStringLiteral("AiFieldList"), QStringLiteral("KxQsSmartFieldList")},
      {QStringLiteral("AiFieldGraph"), QStringLiteral("KxQsSmartFieldGraph")},
      {QStringLiteral("AiNewAnalysis"), QStringLiteral("KxQsNewSmartAnalysis")},
      {QStringLiteral("AiRefresh"), QStringLiteral("KxQsRefreshSmartAnalysis")},
      {QStringLiteral("AiInterpretation"), QStringLiteral("KxQsInterpretation")},
      {QStringLiteral("AiSourceSheet"), QStringLiteral("KxQsSmartCheckSourceSheet")},
      {QStringLiteral("AiSmartAnalysisClose"), QStringLiteral("KxQsSmartAnalysisClose")},
      {QStringLiteral("AiSmartAnalysisVote"), QStringLiteral("KxQsSmartAnalysisVote")},
      {QStringLiteral("AiInterpretationManage"), QStringLiteral("KxQsInterpretationManage")},
  };
  return commands;
}

// How a web server reads a query: split on '&' and '=', '+' as a space, then percent-decoded.
QList<QPair<QString, QString>> serverReadQuery(const QString& query)
{
  // Splitting comes before decoding, so an escaped "&" or "=" inside a value stays in the value.
  // Only the first "=" of a pair separates.
  QList<QPair<QString, QString>> out;
  const auto decode = [](QString text) {
    // Has to come before the percent-decoding. "a+b" reads as "a b", while "a%2Bb" reads as "a+b";
    // in the other order both would end with a space.
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toLatin1());
  };
  for (const QString& pair : query.split(QLatin1Char('&'))) {
    const int equals = pair.indexOf(QLatin1Char('='));
    out.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
  }
  return out;
}

// The host state of one row of the update table.
enum class DocState { Plain, Restricted, Editing, SheetProtected, BookProtected };

} // namespace

// Lets DocState be a test data column. The macro specialises a Qt template and so must stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(DocState)

class TestRibbonCommands : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  KxSmartChartCommand* m_controller = nullptr;
  // The factory items by which KCommandFactory::create finds a class by name. They are filled
  // before the first create and kept for the whole run.
  std::vector<std::unique_ptr<KCommandFactoryItemBase>> m_items;
  // Has to be up before the first analysis is started, and is reset only after the analysis
  // manager has been deleted.
  std::unique_ptr<ServiceFixture> m_service;

  // Taken once, while the workbook has just its three sheets. The tests add and remove sheets, so
  // these references are used in place of indices.
  QsPtr<IQsWorksheet> m_source;
  QsPtr<IQsWorksheet> m_other;
  QsPtr<IQsWorksheet> m_third;

  QsPtr<IQsWorksheet> sheet(int index0) { return sheetAt(m_book.get(), index0); }

  // As the module registers its classes at load.
  template <class Command>
  void registerClass(const char* name)
  {
    // The name given here must be the one later passed to create; the template argument decides
    // which class is built.
    m_items.push_back(std::make_unique<KCommandFactoryItem<Command, KxMainWindow>>(QString::fromLatin1(name)));
  }
  ISmartAnalysis* analysis()
  {
    // Looked up anew at each call, because tests remove the analysis and start another. Null when
    // there is no manager or the source sheet has no analysis, so don't keep the pointer across a
    // close.
    return smartAnalysisManager ? smartAnalysisManager->findAnalysis(m_source.get()) : nullptr;
  }
  KCommand* command(const QString& id) { return m_window->commands()->findCommand(id); }
  KxQsSmartFieldGraph* fieldGraph()
  {
    auto* proxy = qobject_cast<KProxyCommand*>(command(QStringLiteral("AiFieldGraph")));
    return proxy ? qobject_cast<KxQsSmartFieldGraph*>(proxy->targetCommand()) : nullptr;
  }
  int sheetCount()
  {
    // Counts all worksheets, including those added for an analysis or the field map. Stays 0 when
    // the host doesn't give the collection.
    QsPtr<IQsSheets> sheets;
    int count = 0;
    if (SUCCEEDED(m_book->getWorksheets(sheets.put())))
      sheets->count(&count);
    return count;
  }
  QsPtr<IKWorksheet> activeSheetShown() { return activeSheetOfWindow(m_window); }

  // The analysis of the data sheet, started from the ribbon and recognised by the service.
  bool readyAnalysis()
  {
    // An analysis that already has its fields is used again, so tests share one until some test
    // removes it. Marks and sheets left by an earlier test may therefore still be there, and a
    // test sets the ones it depends on.
    if (analysis() && analysis()->hasFields())
      return true;
    // The click starts an analysis for the active sheet, so the source sheet and a cell of its
    // table come first.
    documents()->activate(m_source.get());
    documents()->select(m_source.get(), QStringLiteral("A1"));
    if (!Host::instance()->click(m_window, QStringLiteral("AiSmartChart")))
      return false;
    // The fields arrive from the service after the click, so the event loop has to run until they
    // do, for at most 60 seconds.
    return QTest::qWaitFor([&] { return analysis() && analysis()->hasFields(); }, 60000);
  }

  // A ready analysis with its analysis sheet, the source sheet active.
  bool readyAnalysisWithSheet()
  {
    if (!readyAnalysis())
      return false;
    // An existing analysis sheet is kept. Tests that count sheets therefore take their own count
    // after this call.
    if (!analysis()->hasAnalysisSheet() && FAILED(analysis()->newAnalysisSheet()))
      return false;
    // Clears the mark that newAnalysisSheetRefusedByTheHost checks after its click, so that a
    // value left from before can't decide that test.
    analysis()->setNewSheetPending(false);
    documents()->activate(m_source.get());
    return true;
  }

  // Every call sets all four conditions, so at most one holds and the previous one is always
  // lifted. Plain matches none of the comparisons and switches everything off.
  void setDocState(DocState state)
  {
    documents()->restrictBook(m_book.get(), state == DocState::Restricted ? 1 : -1);
    documents()->setEditing(state == DocState::Editing);
    documents()->protectBook(m_book.get(), state == DocState::BookProtected);
    // Protects each sheet, the added ones included, so that the state holds whichever sheet is
    // active.
    for (int i = 0; i < sheetCount(); ++i)
      documents()->protectSheet(sheet(i).get(), state == DocState::SheetProtected);
  }

private slots:
  void initTestCase()
  {
    m_service = std::make_unique<ServiceFixture>();
    // A port of 0 means the service did not start; its error text then becomes the failure
    // message.
    QVERIFY2(m_service->port != 0, qPrintable(m_service->error));
    // The add-on's pages, so that their bridges answer them.
    ServiceFixture::setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    // Registration must precede the create calls further down, which look the classes up by these
    // names.
    registerClass<KxSmartChartCommand>("KxSmartChartCommand");
    registerClass<KxQsSmartAnalysisContext>("KxQsSmartAnalysisContext");
    registerClass<KxQsSmartFieldList>("KxQsSmartFieldList");
    registerClass<KxQsSmartFieldGraph>("KxQsSmartFieldGraph");
    registerClass<KxQsNewSmartAnalysis>("KxQsNewSmartAnalysis");
    registerClass<KxQsRefreshSmartAnalysis>("KxQsRefreshSmartAnalysis");
    registerClass<KxQsInterpretation>("KxQsInterpretation");
    registerClass<KxQsSmartCheckSourceSheet>("KxQsSmartCheckSourceSheet");
    registerClass<KxQsSmartAnalysisClose>("KxQsSmartAnalysisClose");
    registerClass<KxQsSmartAnalysisVote>("KxQsSmartAnalysisVote");
    registerClass<KxQsInterpretationManage>("KxQsInterpretationManage");

    registerModuleIcons();
    m_window = Host::instance()->mainWindow();
    // Gives the window a set size, which the screenshots then share.
    m_window->resize(720, 480);
    m_window->show();
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    m_book = documents()->openWorkbook(QString::fromUtf8(kBook), &error);
    QVERIFY2(m_book, qPrintable(error));
    m_source = sheet(0);
    m_other = sheet(1);
    m_third = sheet(2);
    // Recognition waits for a sign-in, as the "not ready" row of updateTable shows, so without
    // this readyAnalysis would not get its fields.
    Host::instance()->setSignedIn(true);

    // As the ribbon layout places them: the controller behind the window's proxy, the tab's
    // commands by id, the field-map command as the target of the window's proxy.
    m_controller = qobject_cast<KxSmartChartCommand*>(
        KCommandFactory::create(QStringLiteral("KxSmartChartCommand"), m_window, m_window));
    // Null when the name isn't registered or belongs to another class. All later tests go through
    // this controller to reach the dock, the overlay and the pane.
    QVERIFY(m_controller);
    for (const auto& [id, className] : tabCommands()) {
      KCommand* made = KCommandFactory::create(className, m_window, m_window);
      QVERIFY2(made, qPrintable(className));
      // This id already belongs to a proxy in the window, so the new command becomes its target.
      // The other commands are added under their own ids.
      if (id == QLatin1String("AiFieldGraph"))
        qobject_cast<KProxyCommand*>(command(id))->setTargetCommand(made);
      else
        m_window->commands()->addCommand(id, made);
    }
  }

  void init()
  {
    setDocState(DocState::Plain);
    // Events are counted from zero in each test and data row. Tests whose preparation sends events
    // of its own clear them once more before the click.
    Host::instance()->usageEvents()->clear();
  }

  // Takes back what a test did to the document state and the panes but keeps the analysis for the
  // next one. The plain state comes first: while a cell is being edited the field-map sheet isn't
  // deleted.
  void cleanup()
  {
    setDocState(DocState::Plain);
    documents()->faults().clearAll();
    if (KQsSmartchartFieldlistPane* dock = m_controller->dock())
      dock->hide();
    closeFieldGraph(m_controller);
    if (ISmartAnalysis* a = analysis()) {
      a->setFieldGraphShown(false);
      a->closeFieldGraphSheet();
    }
    // Lets events posted by the hiding and closing run now and not in the middle of the next test.
    QCoreApplication::processEvents();
  }

  // Enabled and checked of the tab's commands in layout order after one ribbon refresh;
  // '-' leaves a checked state out. The start shows the interpretation pane, so it is
  // checked while the task-pane container stays shown.
  void updateTable_data()
  {
    // Each string has nine characters, one per command in the order of tabCommands. "111010111",
    // for instance, has only Refresh and Source disabled, the fourth and the sixth.
    QTest::addColumn<QString>("where");
    QTest::addColumn<DocState>("state");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("checked");
    // FieldList FieldGraph New Refresh Interpretation Source Close Vote Manage
    QTest::newRow("no analysis") << "other" << DocState::Plain << "000000111" << "00--0-000";
    QTest::newRow("not ready") << "not ready" << DocState::Plain << "000000111" << "00--1-000";
    // The analysis has its fields but no sheet yet, so there is nothing to refresh or to switch
    // to.
    QTest::newRow("no analysis sheet") << "no analysis sheet" << DocState::Plain << "111010111" << "00--1-000";
    QTest::newRow("source sheet, dock shown") << "source" << DocState::Plain << "111011111" << "10--11000";
    QTest::newRow("analysis sheet") << "analysis" << DocState::Plain << "111111111" << "00--10000";
    // While the map is shown, only its own command, the interpretation and the last three stay
    // enabled. Field list, new, refresh and source sheet wait until it is closed.
    QTest::newRow("field map shown") << "field map" << DocState::Plain << "010010111" << "01--1-000";
    // In this and the next two rows the field list and the source sheet are left out, because
    // their checked look is held from an earlier refresh. checkedHeldWhileBlocked tests that on
    // its own.
    QTest::newRow("restricted") << "source" << DocState::Restricted << "000000111" << "-0--1-000";
    // Editing is the strictest state: even Close and Vote are disabled, and only the last command
    // remains.
    QTest::newRow("cell edited") << "source" << DocState::Editing << "000000001" << "-0--1-000";
    QTest::newRow("sheet protected") << "source" << DocState::SheetProtected << "000000111" << "-0--1-000";
    // Field map, new analysis and refresh go, but unlike a protected sheet a protected book leaves
    // the field list, the interpretation and the source sheet usable.
    QTest::newRow("book protected") << "source" << DocState::BookProtected << "100011111" << "10--11000";
    // The map command stays enabled when its map is already shown, although the row above has it
    // disabled in a protected book.
    QTest::newRow("book protected, field map shown")
        << "field map" << DocState::BookProtected << "010010111" << "01--1-000";
  }

  void updateTable()
  {
    QFETCH(QString, where);
    QFETCH(DocState, state);
    QFETCH(QString, enabled);
    QFETCH(QString, checked);
    if (where == QLatin1String("no analysis sheet")) {
      // A new analysis of the sheet has no analysis sheet until one is asked for.
      if (analysis())
        smartAnalysisManager->removeAnalysis(analysis());
      QVERIFY(readyAnalysis());
      QVERIFY(!analysis()->hasAnalysisSheet());
    } else {
      // Leaves the source sheet active, from where each branch below moves on.
      QVERIFY(readyAnalysisWithSheet());
    }
    if (where == QLatin1String("other")) {
      documents()->activate(m_other.get());
    } else if (where == QLatin1String("not ready")) {
      // Signed out, the analysis of the third sheet waits for the sign-in.
      Host::instance()->setSignedIn(false);
      documents()->activate(m_third.get());
      documents()->select(m_third.get(), QStringLiteral("A1"));
      QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiSmartChart")));
      Host::instance()->setSignedIn(true);
      // The analysis has to exist, or the row would only repeat "no analysis" under another name.
      QVERIFY(smartAnalysisManager->findAnalysis(m_third.get()));
    } else if (where == QLatin1String("analysis")) {
      const QsPtr<IQsWorksheet> analysisSheet = qs_cast<IQsWorksheet>(analysis()->analysisSheet());
      QVERIFY(analysisSheet);
      documents()->activate(analysisSheet.get());
    } else {
      documents()->activate(m_source.get());
      if (where == QLatin1String("source"))
        m_controller->dock()->show();
      if (where == QLatin1String("field map")) {
        showFieldGraph(m_controller);
        // Calling showFieldGraph directly bypasses the command, so the mark on the analysis is set
        // by hand.
        analysis()->setFieldGraphShown(true);
      }
    }
    // Set after the arrangement above, so that the clicks and sheet changes there happen in the
    // plain state.
    setDocState(state);
    // The commands take their state at a refresh. Without one, the loop below would read what the
    // previous row left.
    Host::instance()->refreshRibbon(m_window);

    QString gotEnabled;
    QString gotChecked;
    for (int i = 0; i < tabCommands().size(); ++i) {
      const KCommand* c = command(tabCommands().at(i).first);
      gotEnabled += c->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
      // A "-" is copied from the expected string, so that position always agrees. Comparing whole
      // strings shows all nine commands in one failure message.
      gotChecked += checked.at(i) == QLatin1Char('-') ? QLatin1Char('-')
                    : c->isChecked()                  ? QLatin1Char('1')
                                                      : QLatin1Char('0');
    }
    QCOMPARE(gotEnabled, enabled);
    QCOMPARE(gotChecked, checked);

    // The analysis of the third sheet goes, so that it can't reach a later row or test. The one of
    // the source sheet is kept.
    if (ISmartAnalysis* third = smartAnalysisManager->findAnalysis(m_third.get()))
      smartAnalysisManager->removeAnalysis(third);
  }

  // While R, E or SP holds the field list and the source sheet keep their checked look, and
  // the dock its visibility.
  void checkedHeldWhileBlocked_data()
  {
    QTest::addColumn<DocState>("state");
    QTest::newRow("restricted") << DocState::Restricted;
    QTest::newRow("cell edited") << DocState::Editing;
    QTest::newRow("sheet protected") << DocState::SheetProtected;
  }

  void checkedHeldWhileBlocked()
  {
    QFETCH(DocState, state);
    QVERIFY(readyAnalysisWithSheet());
    m_controller->dock()->show();
    Host::instance()->refreshRibbon(m_window);
    // Both are checked for real here: the dock is shown and the source sheet is active. The next
    // steps reverse both facts before the block begins, so a command that still read them would
    // lose its check.
    QVERIFY(command(QStringLiteral("AiFieldList"))->isChecked());
    QVERIFY(command(QStringLiteral("AiSourceSheet"))->isChecked());

    m_controller->dock()->hide();
    documents()->activate(qs_cast<IQsWorksheet>(analysis()->analysisSheet()).get());
    setDocState(state);
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(!command(QStringLiteral("AiFieldList"))->isEnabled());
    QVERIFY(command(QStringLiteral("AiFieldList"))->isChecked());
    QVERIFY(command(QStringLiteral("AiSourceSheet"))->isChecked());
    // The held look is only a look: the refresh must not bring the dock back to match it.
    QVERIFY(m_controller->dock()->isHidden());

    setDocState(DocState::Plain);
    Host::instance()->refreshRibbon(m_window);
    // With the block lifted, the next refresh reads the real state again: the dock is hidden and
    // the analysis sheet is active.
    QVERIFY(!command(QStringLiteral("AiFieldList"))->isChecked());
    QVERIFY(!command(QStringLiteral("AiSourceSheet"))->isChecked());
  }

  void newAnalysisSheet()
  {
    QVERIFY(readyAnalysis());
    documents()->activate(m_source.get());
    Host::instance()->refreshRibbon(m_window);
    // Counted after readyAnalysis, so the difference of one is due to the click alone.
    const int before = sheetCount();
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiNewAnalysis")));
    QCOMPARE(sheetCount(), before + 1);
    const QsPtr<IQsWorksheet> added = qs_cast<IQsWorksheet>(analysis()->analysisSheet());
    QVERIFY(added);
    BSTR name = nullptr;
    added->getName(&name);
    const QString addedName = qsStringFromBstr(name);
    // The caller owns the returned BSTR. It is freed here, after its text has been copied into the
    // QString.
    SysFreeString(name);
    QVERIFY2(addedName.startsWith(QStringLiteral("分析")), qPrintable(addedName));
    // Both sides are brought to the same interface before their addresses are compared, since a
    // pointer to a derived interface need not have the same address as its base.
    QCOMPARE(activeSheetShown().get(), static_cast<IKWorksheet*>(added.get()));
    QCOMPARE(smartAnalysisManager->currentAnalysis(), analysis());
    const QList<KDcInfoC::Event> clicks = eventsNamed(QStringLiteral("xo_qs_analyse_pageclick"));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().props.value(QStringLiteral("module")), QStringLiteral("new"));
    QCOMPARE(clicks.first().props.value(QStringLiteral("new_from")), QStringLiteral("tab"));
  }

  // A refused click must leave no trace: the workbook's dump is the same as before, and no new
  // sheet is left pending on the analysis. The click itself still counts as carried out.
  void newAnalysisSheetRefusedByTheHost()
  {
    QVERIFY(readyAnalysisWithSheet());
    Host::instance()->refreshRibbon(m_window);
    const QString before = documents()->dump(m_book.get());
    documents()->faults().fail(QStringLiteral("IQsSheets::add"));
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiNewAnalysis")));
    QCOMPARE(documents()->dump(m_book.get()), before);
    QVERIFY(!analysis()->isNewSheetPending());
  }

  void refreshReadsTheSourceAgain_data()
  {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("total");
    // 1000 + 20 + 30 = 1050. The next row types 2000 into the same cell and would give 2050, so
    // neither row can pass on the other's total.
    QTest::newRow("refreshed") << "1000" << false << "n:1050";
    QTest::newRow("host refuses") << "2000" << true << "n:2050";
  }

  void refreshReadsTheSourceAgain()
  {
    QFETCH(QString, typed);
    QFETCH(bool, fails);
    QFETCH(QString, total);
    QVERIFY(readyAnalysis());
    documents()->activate(m_source.get());
    // Each row builds its own analysis sheet, so the fields added next start from an empty one.
    QCOMPARE(analysis()->newAnalysisSheet(), S_OK);
    QCOMPARE(analysis()->addField(QStringLiteral("region"), false, false, false), S_OK);
    QCOMPARE(analysis()->addField(QStringLiteral("amount"), false, false, false), S_OK);
    QVERIFY(documents()->type(m_source.get(), QStringLiteral("B2"), typed));
    documents()->activate(qs_cast<IQsWorksheet>(analysis()->analysisSheet()).get());
    Host::instance()->refreshRibbon(m_window);
    const QString before = documents()->dump(m_book.get());
    // The new total must not be there yet. Otherwise finding it after the click would prove
    // nothing about the refresh.
    QVERIFY2(!before.contains(total), qPrintable(before));
    if (fails)
      documents()->faults().fail(QStringLiteral("IQsPivotCache::refresh"));
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiRefresh")));
    const QString after = documents()->dump(m_book.get());
    // With the pivot cache refusing, the dump must be identical, so a half-done refresh would be
    // noticed too.
    if (fails)
      QCOMPARE(after, before);
    else
      QVERIFY2(after.contains(total), qPrintable(after));
  }

  void sourceSheetSwitches()
  {
    QVERIFY(readyAnalysisWithSheet());
    const QsPtr<IQsWorksheet> analysisSheet = qs_cast<IQsWorksheet>(analysis()->analysisSheet());
    documents()->activate(analysisSheet.get());
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiSourceSheet")));
    QCOMPARE(activeSheetShown().get(), static_cast<IKWorksheet*>(m_source.get()));
    QList<KDcInfoC::Event> clicks = eventsNamed(QStringLiteral("xo_qs_analyse_pageclick"));
    QCOMPARE(clicks.size(), 1);
    // The whole property set is compared, so an additional property would fail as well.
    QCOMPARE(clicks.first().props, (QHash<QString, QString>{{QStringLiteral("module"), QStringLiteral("data")}}));

    Host::instance()->refreshRibbon(m_window);
    QVERIFY(command(QStringLiteral("AiSourceSheet"))->isChecked());
    // A second click, while the command is checked, goes back to the analysis sheet.
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiSourceSheet")));
    QCOMPARE(activeSheetShown().get(), static_cast<IKWorksheet*>(analysisSheet.get()));
    // Still one: the events weren't cleared in between, so the way back reports no click.
    QCOMPARE(eventsNamed(QStringLiteral("xo_qs_analyse_pageclick")).size(), 1);
  }

  void fieldListShownHiddenShown()
  {
    QVERIFY(readyAnalysisWithSheet());
    KQsSmartchartFieldlistPane* dock = m_controller->dock();
    showFieldGraph(m_controller);
    // Leaves the overlay visible but the analysis unmarked. With the mark set, the field list
    // command would be disabled, as the "field map" row of updateTable has it, and the click could
    // not hide the overlay.
    analysis()->setFieldGraphShown(false);
    Host::instance()->refreshRibbon(m_window);
    Host::instance()->usageEvents()->clear();
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldList")));
    QVERIFY(!dock->isHidden());
    QVERIFY(!m_controller->overlay()->isVisible());
    QVERIFY(analysis()->isFieldListShown());
    QVERIFY(!analysis()->isFieldGraphShown());
    QStringList sent;
    // Joins the name and three properties of each event into one text, where an absent property
    // adds nothing. Module "fieldlist" and origin "tab" become "fieldlisttab". The comparison also
    // fixes the order, the click before the page show.
    for (const KDcInfoC::Event& event : Host::instance()->usageEvents()->events())
      if (event.name.startsWith(QLatin1String("xo_qs_analyse_page")))
        sent << event.name + QLatin1Char(' ') + event.props.value(QStringLiteral("module"))
                    + event.props.value(QStringLiteral("fieldlist_from")) + event.props.value(QStringLiteral("page"));
    QCOMPARE(sent, QStringList({"xo_qs_analyse_pageclick fieldlisttab", "xo_qs_analyse_pageshow fieldlist"}));
    const int firstMinimum = dock->minimumHeight();
    QVERIFY(firstMinimum > 0);

    Host::instance()->usageEvents()->clear();
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(command(QStringLiteral("AiFieldList"))->isChecked());
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldList")));
    QVERIFY(dock->isHidden());
    QVERIFY(!analysis()->isFieldListShown());
    // The dock reports its own shown time; the command adds no click or page show.
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_pageclick")).isEmpty());
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_pageshow")).isEmpty());

    // The height limits come with the first show through the command only.
    dock->setMinimumHeight(1);
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldList")));
    QVERIFY(!dock->isHidden());
    QCOMPARE(dock->minimumHeight(), 1);
  }

  // The field map opened and closed through its command, twice: the dock comes back only
  // when it was visible before the map opened, and the first show is told once.
  void fieldMapOpenedClosed_data()
  {
    QTest::addColumn<bool>("dockVisible");
    QTest::newRow("dock shown before") << true;
    QTest::newRow("dock hidden before") << false;
  }

  void fieldMapOpenedClosed()
  {
    QFETCH(bool, dockVisible);
    QVERIFY(readyAnalysisWithSheet());
    // Set by hand because an earlier test or row may have used up the first show. The first round
    // then counts as the first one in both rows.
    analysis()->setFieldMapFirstShow(true);
    // Starts unset, so that the value checked after closing comes from the close itself: it must
    // equal dockVisible.
    analysis()->setFieldListShown(false);
    KQsSmartchartFieldlistPane* dock = m_controller->dock();
    dock->setVisible(dockVisible);
    const int before = sheetCount();
    for (int round = 0; round < 2; ++round) {
      Host::instance()->usageEvents()->clear();
      Host::instance()->refreshRibbon(m_window);
      QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldGraph")));
      QVERIFY(m_controller->overlay() && m_controller->overlay()->isVisible());
      QVERIFY(dock->isHidden());
      QCOMPARE(sheetCount(), before + 1);
      // With false the call only reports an existing sheet; after the close below it yields null.
      QVERIFY(analysis()->fieldGraphSheet(false));
      QCOMPARE(activeSheetShown().get(), analysis()->fieldGraphSheet(false));
      QVERIFY(analysis()->isFieldGraphShown());
      QCOMPARE(smartAnalysisManager->currentAnalysis(), analysis());
      const QList<KDcInfoC::Event> clicks = eventsNamed(QStringLiteral("xo_qs_analyse_pageclick"));
      QCOMPARE(clicks.size(), 1);
      QCOMPARE(clicks.first().props, (QHash<QString, QString>{{QStringLiteral("module"), QStringLiteral("fieldmap")},
                                                              {QStringLiteral("fieldmap_from"), QStringLiteral("tab")}}));
      int firstShows = 0;
      for (const KDcInfoC::Event& show : eventsNamed(QStringLiteral("xo_qs_analyse_pageshow")))
        firstShows += show.props.value(QStringLiteral("page")) == QLatin1String("fieldmap");
      QCOMPARE(firstShows, round == 0 ? 1 : 0);
      Host::instance()->refreshRibbon(m_window);
      QVERIFY(command(QStringLiteral("AiFieldGraph"))->isChecked());

      QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldGraph")));
      QVERIFY(!m_controller->overlay()->isVisible());
      QCOMPARE(eventsNamed(QStringLiteral("xo_qs_analyse_fieldmap")).size(), 1);
      // Closing also removes the map's sheet, so the count is back to its start and the second
      // round can expect the same numbers.
      QCOMPARE(sheetCount(), before);
      QVERIFY(!analysis()->fieldGraphSheet(false));
      QVERIFY(!analysis()->isFieldGraphShown());
      QCOMPARE(activeSheetShown().get(), static_cast<IKWorksheet*>(m_source.get()));
      QCOMPARE(!dock->isHidden(), dockVisible);
      QCOMPARE(analysis()->isFieldListShown(), dockVisible);
      Host::instance()->refreshRibbon(m_window);
      QVERIFY(!command(QStringLiteral("AiFieldGraph"))->isChecked());
    }
  }

  // Opening the map asks for the understanding again and brings the used fields to the
  // field-map page and the interpretation page; closing brings them again, asking nothing.
  void fieldMapBranchesSyncThePages()
  {
    QVERIFY(readyAnalysisWithSheet());
    QVERIFY(m_controller->overlay() && m_controller->paneCommand());
    KQsSmartchartWebWidget* interpretationWidget = m_controller->paneCommand()->pane()->webWidget();
    // The pages load on their own, and both must have finished before they are called on below.
    QVERIFY(QTest::qWaitFor([&] {
      return m_controller->overlay()->finishedLoadCount() >= 1 && interpretationWidget->finishedLoadCount() >= 1;
    }));
    zazirod::KxWebPage* mapPage = m_controller->overlay()->page();
    zazirod::KxWebPage* interpretationPage = interpretationWidget->page();
    // Both pages register the same callback name. What the add-on sends them about used fields is
    // then recorded under "onUsed".
    const QVariantMap used{{QStringLiteral("updateCallback"), QStringLiteral("onUsed")}};
    mapPage->call(QStringLiteral("registerUpdateUsedFields"), used, QStringLiteral("onRegistered"));
    interpretationPage->call(QStringLiteral("registerUpdateUsedFields"), used, QStringLiteral("onRegistered"));
    QSignalSpy understood(m_controller->paneCommand()->interpretationJsApi(), SIGNAL(receiveData(bool)));

    for (const bool open : {true, false}) {
      // Cleared in each round, so that the records from opening can't satisfy the checks after
      // closing.
      mapPage->clearRecords();
      interpretationPage->clearRecords();
      Host::instance()->refreshRibbon(m_window);
      QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldGraph")));
      QCOMPARE(m_controller->overlay()->isVisible(), open);
      // The spy is never cleared. One signal after opening and still one after closing means that
      // only the opening asked.
      QCOMPARE(understood.size(), 1);
      QVERIFY(!mapPage->callbacks(QStringLiteral("onUsed")).isEmpty());
      QVERIFY(!interpretationPage->callbacks(QStringLiteral("onUsed")).isEmpty());
    }
  }

  // Closed by its page while a cell is edited: deleting the sheet would end the edit.
  void fieldMapClosedByThePageWhileEditing()
  {
    QVERIFY(readyAnalysisWithSheet());
    Host::instance()->refreshRibbon(m_window);
    const int before = sheetCount();
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldGraph")));
    QCOMPARE(sheetCount(), before + 1);
    documents()->setEditing(true);
    // The page's own call is used because the ribbon command is disabled during editing. The
    // overlay and the mark go at once, but the sheet stays.
    const zazirod::KxPageAnswer answer = m_controller->overlay()->page()->call(QStringLiteral("closeFieldListOrGraph"));
    QVERIFY(!m_controller->overlay()->isVisible());
    QVERIFY(!analysis()->isFieldGraphShown());
    QCOMPARE(sheetCount(), before + 1);
    QVERIFY(analysis()->fieldGraphSheet(false));
    documents()->setEditing(false);
    // Once editing is over, the sheet can be closed, and the count returns to where it began.
    QCOMPARE(analysis()->closeFieldGraphSheet(), S_OK);
    QCOMPARE(sheetCount(), before);
  }

  // A close from the ribbon is told twice, as the host hides the pane: the pane's own close
  // with the time it was shown, then the ribbon's click.
  void interpretationShownHidden()
  {
    QVERIFY(readyAnalysisWithSheet());
    KxTaskPaneContainer* container = m_window->taskpaneContainer();
    QVERIFY(container);
    // Starting an analysis leaves the pane shown, so it is hidden first; the click below then
    // opens it and doesn't close it.
    container->SetVisible(0);
    Host::instance()->usageEvents()->clear();
    // Made before the clock is set, so that real time returns on every way out, a failed check
    // included.
    const auto releaseClock = qScopeGuard([] { KHostClock::followRealTime(); });
    KHostClock::setTime(1767000000000);
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiInterpretation")));
    // The container reports 2 when shown and 0 when hidden.
    QCOMPARE(container->GetVisible(), 2);
    const QList<KDcInfoC::Event> clicks = eventsNamed(QStringLiteral("xo_qs_analyse_pageclick"));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first().props.value(QStringLiteral("module")), QStringLiteral("conclusion"));
    QCOMPARE(clicks.first().props.value(QStringLiteral("conclusion_from")), QStringLiteral("tab"));
    QVERIFY(eventsNamed(QStringLiteral("xo_qs_analyse_conclusion")).isEmpty());
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(command(QStringLiteral("AiInterpretation"))->isChecked());

    // The clock moves by 3000 milliseconds between showing and hiding, which the pane reports as
    // "3" in remaining_time.
    KHostClock::advance(3000);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiInterpretation")));
    QCOMPARE(container->GetVisible(), 0);
    const QList<KDcInfoC::Event> closes = eventsNamed(QStringLiteral("xo_qs_analyse_conclusion"));
    QCOMPARE(closes.size(), 2);
    QCOMPARE(closes.at(0).props, (QHash<QString, QString>{{QStringLiteral("remaining_time"), QStringLiteral("3")},
                                                          {QStringLiteral("action"), QStringLiteral("close")}}));
    QCOMPARE(closes.at(1).props, (QHash<QString, QString>{{QStringLiteral("action"), QStringLiteral("close")},
                                                          {QStringLiteral("closefrom"), QStringLiteral("ribbon")}}));
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(!command(QStringLiteral("AiInterpretation"))->isChecked());
  }

  void sourceSheetKeepsTheDockByItsMark()
  {
    QVERIFY(readyAnalysisWithSheet());
    // This mark decides the outcome: the map covers the window when the command is clicked, and
    // the dock comes back because the field list is marked as shown.
    analysis()->setFieldListShown(true);
    documents()->activate(qs_cast<IQsWorksheet>(analysis()->analysisSheet()).get());
    showFieldGraph(m_controller);
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiSourceSheet")));
    QVERIFY(!m_controller->overlay()->isVisible());
    QVERIFY(!m_controller->dock()->isHidden());
  }

  void closeEndsTheAnalysis()
  {
    QVERIFY(readyAnalysisWithSheet());
    m_controller->dock()->show();
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiSmartAnalysisClose")));
    const QList<KDcInfoC::Event> ends = eventsNamed(QStringLiteral("xo_qs_analyse_end"));
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.first().props.value(QStringLiteral("end_way")), QStringLiteral("quit"));
    // Only the presence is checked, because the clock isn't held here and the value depends on how
    // long the run took.
    QVERIFY(ends.first().props.contains(QStringLiteral("remaining_time")));
    // From here on the source sheet has no analysis, and the next readyAnalysis starts a new one.
    QVERIFY(!analysis());
    QVERIFY(m_controller->dock()->isHidden());
    QCOMPARE(m_window->taskpaneContainer()->GetVisible(), 0);
    QVERIFY(!m_controller->contextTab() || !m_controller->contextTab()->isForceVisible());
  }

  // The window with the field list shown through its command, which brings the task pane
  // up with it, then with the dock and the pane hidden through their commands.
  void panesShownAndHiddenScreens()
  {
    QVERIFY(readyAnalysisWithSheet());
    // Hidden beforehand, so that the value 2 below shows the field list command bringing the pane
    // up.
    m_window->taskpaneContainer()->SetVisible(0);
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldList")));
    QVERIFY(!m_controller->dock()->isHidden());
    QCOMPARE(m_window->taskpaneContainer()->GetVisible(), 2);
    saveScreenshot(m_window, QStringLiteral("ribbon-panes-shown"));

    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiFieldList")));
    QVERIFY(m_controller->dock()->isHidden());
    // Hiding the dock leaves the pane open. It takes the interpretation command to hide that,
    // after a refresh that updates its checked state.
    QCOMPARE(m_window->taskpaneContainer()->GetVisible(), 2);
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiInterpretation")));
    QCOMPARE(m_window->taskpaneContainer()->GetVisible(), 0);
    saveScreenshot(m_window, QStringLiteral("ribbon-panes-hidden"));
  }

  void feedbackAddress_data()
  {
    QTest::addColumn<QString>("feedbackHost");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("productName");
    QTest::newRow("plain") << "https://feedback.test" << false << "" << "smart analysis";
    QTest::newRow("translated") << "https://feedback.test" << true << "" << QStringLiteral("智能分析");
    // The value contains the characters that would break a query if sent as they are: "&" would
    // start another pair, "#" would end the query, and "+" would read as a space.
    QTest::newRow("distribution with delimiters")
        << "https://feedback.test" << false << "a&b=c #d+e f" << "smart analysis";
    QTest::newRow("no feedback host") << "" << false << "" << "";
  }

  void feedbackAddress()
  {
    QFETCH(QString, feedbackHost);
    QFETCH(bool, translated);
    QFETCH(QString, distribution);
    QFETCH(QString, productName);
    ServiceFixture::setAddonSetting(QStringLiteral("feedbackHost"), feedbackHost);
    oxa::info::setExtraDistSrc(distribution);
    // Declared before the guard below and so destroyed after it: the guard can still remove the
    // translator from the application when a check returns early.
    QTranslator translator;
    if (translated) {
      QVERIFY(translator.load(qEnvironmentVariable("TAVIO_MODULE_DIR") + QStringLiteral("/mui/zh_CN/tavio.qm")));
      QCoreApplication::installTranslator(&translator);
    }
    const auto restore = qScopeGuard([&] {
      QCoreApplication::removeTranslator(&translator);
      oxa::info::setExtraDistSrc(QString());
    });
    // The application's list of opened addresses keeps growing, so only the entries past this
    // length belong to the click.
    const int opened = Host::instance()->app()->openedUrls().size();
    Host::instance()->refreshRibbon(m_window);
    QVERIFY(Host::instance()->click(m_window, QStringLiteral("AiSmartAnalysisVote")));
    const QStringList urls = Host::instance()->app()->openedUrls().mid(opened);
    if (feedbackHost.isEmpty()) {
      QVERIFY(urls.isEmpty());
      return;
    }
    QCOMPARE(urls.size(), 1);
    const QString address = urls.first();
    const int question = address.indexOf(QLatin1Char('?'));
    QCOMPARE(address.left(question), feedbackHost + QStringLiteral("/feedback/front"));
    // A list and not a map, so the order of the parameters is checked along with their values.
    const QList<QPair<QString, QString>> expected{{"product_name", productName},
                                                  {"app_type", "client"},
                                                  {"app_name", "tavio"},
                                                  {"app_version", oxa::info::version()},
                                                  {"app_dist", distribution}};
    QCOMPARE(serverReadQuery(address.mid(question + 1)), expected);
  }

  // Each clone for a second window is its class, hosted by that window, with the properties.
  void clones_data()
  {
    QTest::addColumn<QString>("id");
    // The controller isn't one of the tab's commands, so it gets a row of its own.
    QTest::newRow("AiSmartChart") << "AiSmartChart";
    for (const auto& [id, className] : tabCommands())
      QTest::newRow(qPrintable(id)) << id;
  }

  void clones()
  {
    QFETCH(QString, id);
    KCommand* original = command(id);
    // A proxy only stands in for the command, so the test clones its target, whose class and
    // properties are the ones that matter.
    if (auto* proxy = qobject_cast<KProxyCommand*>(original))
      original = proxy->targetCommand();
    QVERIFY(original);
    // A caption different for each command, so that the comparison of texts below can notice one
    // that wasn't copied.
    original->setText(QStringLiteral("caption of ") + id);
    KxMainWindow* other = Host::instance()->newWindow();
    const auto closeOther = qScopeGuard([&] { Host::instance()->closeWindow(other); });
    // Declared after the guard, so the copy is destroyed before the window that hosts it is
    // closed.
    std::unique_ptr<KCommand> copy(original->clone(other, nullptr));
    QVERIFY(copy);
    QCOMPARE(copy->metaObject()->className(), original->metaObject()->className());
    QCOMPARE(copy->host(), static_cast<QObject*>(other));
    QCOMPARE(copy->text(), original->text());
    QCOMPARE(copy->isEnabled(), original->isEnabled());
    QCOMPARE(copy->isChecked(), original->isChecked());
  }

  void cleanupTestCase()
  {
    if (m_controller) {
      // The dock and the overlay are deleted before the analysis manager. Then the service goes,
      // and the workbook reference is given up last.
      delete m_controller->dock();
      delete m_controller->overlay();
    }
    deleteSmartAnalysisManager();
    SavedBookOptions::instance().clear();
    m_service.reset();
    m_book.reset();
  }
};

// Supplies the main function that runs the class inside the host. The moc file is included below
// it because a class with Q_OBJECT is declared in this source file and not in a header.
QS_HOST_TEST_MAIN(TestRibbonCommands)
#include "tst_ribboncommands.moc"
