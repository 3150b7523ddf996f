// Load-time objects of the module. The module exports nothing: while the host loads it,
// these objects create the add-on manager and register the command classes, in this
// order; unloading destroys them in the reverse order.

#include "frame/KxQsSmartAnalysisContext.h"
#include "frame/KxQsSmartCommands.h"
#include "frame/KxSmartChartCommand.h"
#include "frame/SavedBookOptions.h"
#include "frame/TavioManager.h"

#include "analysis/model/SmartAnalysisManagerUnload.h"
#include "pages/GetRunnerTasks.h"
#include "recognition/GetTableRecogTasks.h"
#include "recognition/KxTableRecognizeRunner.h"

#include <qor/KCommandFactory.h>
#include <qor/KxMainWindow.h>

namespace {

template <class Command>
using Item = KCommandFactoryItem<Command, KxMainWindow>;

TavioManager* const g_manager = TavioManager::instance(QStringLiteral("tavio"));

Item<KxQsSmartCheckSourceSheet> g_checkSourceSheet(QStringLiteral("KxQsSmartCheckSourceSheet"));
Item<KxQsSmartAnalysisVote> g_analysisVote(QStringLiteral("KxQsSmartAnalysisVote"));
Item<KxSmartChartCommand> g_smartChart(QStringLiteral("KxSmartChartCommand"));
Item<KxQsSmartAnalysisClose> g_analysisClose(QStringLiteral("KxQsSmartAnalysisClose"));
Item<KxQsNewSmartAnalysis> g_newAnalysis(QStringLiteral("KxQsNewSmartAnalysis"));
Item<KxQsRefreshSmartAnalysis> g_refreshAnalysis(QStringLiteral("KxQsRefreshSmartAnalysis"));
Item<KxQsInterpretation> g_interpretation(QStringLiteral("KxQsInterpretation"));
Item<KxQsInterpretationManage> g_interpretationManage(QStringLiteral("KxQsInterpretationManage"));
Item<KxQsSmartFieldList> g_fieldList(QStringLiteral("KxQsSmartFieldList"));
Item<KxQsSmartFieldGraph> g_fieldGraph(QStringLiteral("KxQsSmartFieldGraph"));

Item<KxQsSmartAnalysisContext> g_analysisContext(QStringLiteral("KxQsSmartAnalysisContext"));

// The saved workbook options hold host references: they go at unload, while the host lives.
struct SavedBookOptionsUnload
{
  // The store is made first, so that it is destroyed after this hook has emptied it.
  SavedBookOptionsUnload() { SavedBookOptions::instance(); }
  ~SavedBookOptionsUnload() { SavedBookOptions::instance().clear(); }
} g_savedBookOptionsUnload;

// The task queues are children of the host's application: they go with the module, whose
// code they run, after the analyses (below) have let go of their runners.
struct TaskQueuesUnload
{
  ~TaskQueuesUnload()
  {
    delete GetRunnerTasks::existing();
    delete GetTableRecogTasks::existing();
  }
} g_taskQueuesUnload;

// The analysis manager's unload hook goes here, last, so that it runs first at unload.
SmartAnalysisManagerUnload g_analysisManagerUnload;

} // namespace
