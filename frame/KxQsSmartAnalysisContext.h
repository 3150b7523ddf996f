#pragma once
// The contextual ribbon tab "CT_SmartAnalysis", shown while the add-on forces it visible.

#include <qor/KxContextCategory.h>

class KxMainWindow;

class KxQsSmartAnalysisContext : public KxContextCategory
{
  Q_OBJECT
public:
  KxQsSmartAnalysisContext(KxMainWindow* window, QObject* parent);
  ~KxQsSmartAnalysisContext() override;

  void update() override;
  KCommand* clone(QObject* host, QObject* parent) const override;
  void loadSubCommands(bool force) override;
  bool isForceVisible() const override;

  void setForceVisible(bool b);

public slots:
  void onPluginManagerLoaded();

private:
  bool m_forceVisible = false;
};
