#pragma once
// The per-window listener of the analysis user interface: hears the host's workbook, sheet
// and data events, its object notifications, its general update and the pages' field
// changes, and reacts at once only by showing, hiding and reporting. Structural work is
// posted to itself as a TavioEvent and runs from the event loop.

#include <oleaut/qscom.h>
#include <oleaut/qsptr.h>
#include <qsom/IEventSink.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsNotifySource.h>

#include <QObject>
#include <QPointer>

class ISmartAnalysis;
class KxMainWindow;
class KxQsSmartAnalysisContext;
class KxSmartChartCommand;
class QTimer;
struct IKWorksheet;

class KxSmartAnalysisEventSink : public QObject, public IEventSink, public IKCoreNotifyFilter
{
  Q_OBJECT
public:
  // Registers with the event hub, the event service and the notify sources.
  KxSmartAnalysisEventSink(KxMainWindow* window, KxSmartChartCommand* controller);
  ~KxSmartAnalysisEventSink() override;

  bool event(QEvent* e) override;
  HRESULT onHostEvent(unsigned eventId, void* param) override;
  // Always answers 1.
  int onCoreNotify(qorNotify* notify) override;

  KxMainWindow* window() const { return m_window.data(); }
  bool isPendingUnderstand() const { return m_pendingUnderstand; }
  void setPendingUnderstand(bool pending) { m_pendingUnderstand = pending; }
  // A new window whose view is not ready is asked again every intervalMs, at most
  // maxRetries times (tests set them small).
  static void setWindowRetry(int intervalMs, int maxRetries);
  // A window without view is being waited for.
  bool isRetryingWindow() const;

public slots:
  void onFieldDataChanged(BOOL changed);
  void onFieldDataChangedFromInterpretation(BOOL changed);
  void onPlumeLoginStatusChanged();
  void onReceiveData(bool b);

private:
  bool isCurrentWindow() const;
  void onSheetSwitched(IKWorksheet* sheet, ISmartAnalysis* a);
  void onSheetRemoved(IKCoreObject* object);
  void handleWindowActivated(IKCoreObject* payload, bool retry);
  void retryWindowActivated();
  void stopWindowRetry();
  void reopenAnalysisUi(IKCoreObject* payload);
  void releaseFieldGraph();
  void deleteSheet(IKCoreObject* payload);
  void moveSheetFilter();
  void activeBookChanged();
  void reloadUsedFields();
  void onGeneralUpdate();
  void reportPivotPageShown();
  void startRecognitionOnce(ISmartAnalysis* a);

  QPointer<KxMainWindow> m_window;
  QPointer<KxQsSmartAnalysisContext> m_contextTab;
  QsPtr<IQsNotifySource> m_sheetNotifySource;
  QPointer<KxSmartChartCommand> m_controller;
  ISmartAnalysis* m_pendingAnalysis = nullptr;
  bool m_pendingUnderstand = true;
  bool m_receiveDataConnected = false;
  // The window without view that WindowActivated waits for, held while it waits.
  QsPtr<IKCoreObject> m_retryWindow;
  int m_retriesLeft = 0;
  QTimer* m_retryTimer;
};
