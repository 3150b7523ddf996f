#pragma once
// The add-on manager: one per process, created when the module loads. It follows the
// host's start-up (core initialised, plug-ins loaded) and shutdown ("aboutToQuit").

#include <QObject>
#include <QString>

#include <memory>

class KSmartDataServiceEvent;
class KxMainWindow;
class QTranslator;
class TavioBeautifyTool;

class TavioManager : public QObject
{
  Q_OBJECT
public:
  // The process-wide manager, built on the first call; later calls ignore name.
  static TavioManager* instance(const QString& name);
  ~TavioManager() override;

  QString name() const { return m_name; }
  bool isCefPluginInited() const { return m_cefPluginInited; }

  // Sends "xo_plugin_active" at most once per day of the year and add-on version.
  void reportDailyActive();

signals:
  void cefPluginInited();

public slots:
  void onPlgManagerLoadFinish();
  void onCoreAppInited();
  void onAppAboutToQuit();
  void doInitLater();
  void onCefPluginLoaded(bool ok);

private:
  explicit TavioManager(const QString& name);
  void createDataServiceSink();
  void uninstallBeautifyTool();

  std::unique_ptr<QTranslator> m_translator;
  std::unique_ptr<TavioBeautifyTool> m_beautifyTool;
  std::unique_ptr<KSmartDataServiceEvent> m_dataServiceSink;
  bool m_cefPluginInited = false;
  QString m_name;
};

// Inserts the contextual tab "CT_SmartAnalysis" from the layout file into the window's
// ribbon, once per window.
void loadSmartAnalysisTab(KxMainWindow* window, const QString& layoutPath);
// The same with the module's own layout file.
void loadSmartAnalysisTabFor(KxMainWindow* window);
