#include "frame/KxQsSmartCommands.h"

// Commands that need an analysis start disabled until their first update finds one.
KxQsSmartFieldList::KxQsSmartFieldList(KxMainWindow* window, QObject* parent) : KxQsSmartBaseCommand(window, parent)
{
  setEnabled(false);
}

KCommand* KxQsSmartFieldList::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsSmartFieldList>(host, parent);
}

KxQsSmartFieldGraph::KxQsSmartFieldGraph(KxMainWindow* window, QObject* parent) : KxQsSmartBaseCommand(window, parent)
{
  setEnabled(false);
}

KCommand* KxQsSmartFieldGraph::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsSmartFieldGraph>(host, parent);
}

KxQsNewSmartAnalysis::KxQsNewSmartAnalysis(KxMainWindow* window, QObject* parent) : KxQsSmartBaseCommand(window, parent)
{
  setEnabled(false);
}

KCommand* KxQsNewSmartAnalysis::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsNewSmartAnalysis>(host, parent);
}

KxQsRefreshSmartAnalysis::KxQsRefreshSmartAnalysis(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent)
{
  setEnabled(false);
}

KCommand* KxQsRefreshSmartAnalysis::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsRefreshSmartAnalysis>(host, parent);
}

KxQsInterpretation::KxQsInterpretation(KxMainWindow* window, QObject* parent) : KxQsSmartBaseCommand(window, parent)
{
  setEnabled(false);
}

KCommand* KxQsInterpretation::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsInterpretation>(host, parent);
}

KxQsSmartCheckSourceSheet::KxQsSmartCheckSourceSheet(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent)
{
  setEnabled(false);
}

KxQsSmartAnalysisClose::KxQsSmartAnalysisClose(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent)
{
}

KCommand* KxQsSmartAnalysisClose::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsSmartAnalysisClose>(host, parent);
}

KxQsSmartAnalysisVote::KxQsSmartAnalysisVote(KxMainWindow* window, QObject* parent) : KxQsSmartBaseCommand(window, parent)
{
}

KxQsInterpretationManage::KxQsInterpretationManage(KxMainWindow* window, QObject* parent)
    : KxQsSmartBaseCommand(window, parent)
{
}

KCommand* KxQsInterpretationManage::clone(QObject* host, QObject* parent) const
{
  return cloneAs<KxQsInterpretationManage>(host, parent);
}

void KxQsInterpretationManage::update() {}

void KxQsInterpretationManage::onTriggered() {}
