#pragma once
// The host application classes: KxApplication : KApplication : KCoreApplication : QApplication.

#include <QApplication>

#include <memory>

class KCacheFileManager;
class KDcInfoC;
class KPluginManager;
class QTranslator;

class KCoreApplication : public QApplication
{
  Q_OBJECT
public:
  KCoreApplication(int& argc, char** argv);
  ~KCoreApplication() override;

  // The host's own translator; null when the host runs without translations.
  QTranslator* translator() const;
  // The data-collection service; null when the host has none.
  KDcInfoC* getDcInfo() const;
  KPluginManager* getPluginMgr() const;
  KCacheFileManager* getCacheFileManager() const { return m_cacheFiles.get(); }

  // Host side: run without a translator or without data collection.
  void setHasTranslator(bool has);
  void setHasDcInfo(bool has);
  // The data-collection recorder, also while getDcInfo() answers null.
  KDcInfoC* dcInfoRecorder() const { return m_dcInfo.get(); }

private:
  std::unique_ptr<QTranslator> m_translator;
  std::unique_ptr<KDcInfoC> m_dcInfo;
  std::unique_ptr<KCacheFileManager> m_cacheFiles;
  KPluginManager* m_pluginMgr;
  bool m_hasTranslator = true;
  bool m_hasDcInfo = true;
};
