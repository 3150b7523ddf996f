#pragma once
// The thin ribbon commands of the analysis tab. Each decides its state from its window's
// analysis and acts through the window's controller.

#include "frame/KxQsSmartBaseCommand.h"

#include <QString>

// "AiFieldList": shows or hides the field-list dock.
class KxQsSmartFieldList : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsSmartFieldList(KxMainWindow* window, QObject* parent);
  KCommand* clone(QObject* host, QObject* parent) const override;
  void update() override;
  // Acts on the current main window.
  void onTriggered() override;

private:
  bool m_firstShow = true;
};

// "AiFieldGraph": opens or closes the field map.
class KxQsSmartFieldGraph : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsSmartFieldGraph(KxMainWindow* window, QObject* parent);
  KCommand* clone(QObject* host, QObject* parent) const override;
  // In a protected workbook it stays enabled while the map is shown, so it can be closed.
  void update() override;
  // Closes the field map while it is shown, else opens it from the tab.
  void onTriggered() override;

  // Opens the field map over the window, from the ribbon ("tab") or the field list
  // ("fieldlist"), remembering whether the dock was visible.
  void openFieldMap(const QString& from);
  // Closes the field map; the dock comes back when it was visible before the map opened.
  void closeFieldMap();

public slots:
  // The field-list page opens the field map.
  void onClickedFromFieldList();
  // The field-map page closes itself; nothing without a current main window.
  void onClosed();

private:
  bool m_dockWasVisible = false;
};

// The target of the window's proxy "AiFieldGraph"; null without window, proxy or target.
KxQsSmartFieldGraph* fieldGraphCommand(KxMainWindow* window);

// "AiNewAnalysis": a new analysis sheet.
class KxQsNewSmartAnalysis : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsNewSmartAnalysis(KxMainWindow* window, QObject* parent);
  KCommand* clone(QObject* host, QObject* parent) const override;
  void update() override;
  void onTriggered() override;
};

// "AiRefresh": refreshes the pivot table of the current analysis.
class KxQsRefreshSmartAnalysis : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsRefreshSmartAnalysis(KxMainWindow* window, QObject* parent);
  KCommand* clone(QObject* host, QObject* parent) const override;
  void update() override;
  void onTriggered() override;
};

// "AiInterpretation": shows or hides the interpretation task pane.
class KxQsInterpretation : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsInterpretation(KxMainWindow* window, QObject* parent);
  KCommand* clone(QObject* host, QObject* parent) const override;
  void update() override;
  void onTriggered() override;
};

// "AiSourceSheet": switches between the source sheet and the analysis sheet.
class KxQsSmartCheckSourceSheet : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsSmartCheckSourceSheet(KxMainWindow* window, QObject* parent);
  void update() override;
  void onTriggered() override;

private:
  bool m_notOnSource = true;
};

// Ends the analysis.
class KxQsSmartAnalysisClose : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsSmartAnalysisClose(KxMainWindow* window, QObject* parent);
  KCommand* clone(QObject* host, QObject* parent) const override;
  void update() override;
  void onTriggered() override;
};

// Opens the feedback page.
class KxQsSmartAnalysisVote : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsSmartAnalysisVote(KxMainWindow* window, QObject* parent);
  void update() override;
  void onTriggered() override;

  // The feedback page's address on the configured feedback host; empty without one.
  static QString feedbackAddress();
};

// A place holder in the tab; does nothing.
class KxQsInterpretationManage : public KxQsSmartBaseCommand
{
  Q_OBJECT
public:
  KxQsInterpretationManage(KxMainWindow* window, QObject* parent);
  KCommand* clone(QObject* host, QObject* parent) const override;
  void update() override;
  void onTriggered() override;
};
