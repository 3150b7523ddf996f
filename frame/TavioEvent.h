#pragma once
// The analysis controller's own events, posted to a window's event sink so that structural
// work runs from the event loop after the host has finished the action that caused it.

#include <oleaut/qsptr.h>
#include <qsom/IKCoreObject.h>

#include <QEvent>

class QObject;

enum TavioEventType
{
  RefreshPages = 50000,
  ShowFieldGraph = 50001,
  SyncAnalysisUi = 50002,
  WindowActivated = 50003,
  ReleaseFieldGraph = 50004,
  ReopenAnalysisUi = 50005,
  ReloadUsedFields = 50006,
  SyncUnderstandData = 50007,
  DeleteSheet = 50008,
  ActiveBookChanged = 50009,
};

class TavioEvent : public QEvent
{
public:
  // Holds a reference on payload until the event is destroyed (also when Qt drops it).
  TavioEvent(TavioEventType type, IKCoreObject* payload = nullptr);
  ~TavioEvent() override;

  TavioEventType tavioType() const { return static_cast<TavioEventType>(type()); }
  IKCoreObject* payload() const { return m_payload.get(); }

  static bool isTavioEvent(const QEvent* event);

private:
  QsPtr<IKCoreObject> m_payload;
};

// Posts the event at priority 0; the receiver is the sink of the window concerned.
void postTavioEvent(QObject* receiver, TavioEventType type, IKCoreObject* payload = nullptr);
