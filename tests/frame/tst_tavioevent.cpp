// The controller's custom events: fixed types, priority-0 posting, and the payload's
// reference held until the event is gone, whether it ran or was dropped with its receiver.

#include "HostDocuments.h"

#include "frame/TavioEvent.h"

#include <hostshell/HostTestMain.h>
#include <qor/KxApplication.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/IQsWorksheet.h>
#include <qsom/QsHost.h>

#include <memory>

namespace {

// Keeps what it saw in delivery order, and the payload's reference count at the moment of
// delivery, when the event still exists.
class Receiver : public QObject
{
public:
  bool event(QEvent* e) override
  {
    // The type check has to come first, as it alone makes the cast below valid.
    if (TavioEvent::isTavioEvent(e)) {
      auto* tavio = static_cast<TavioEvent*>(e);
      seen << tavio->tavioType();
      if (tavio->payload())
        payloadRefs = QsHost::references(tavio->payload());
      return true;
    }
    return QObject::event(e);
  }
  QList<int> seen;
  ULONG payloadRefs = 0;
};

} // namespace

// Compares reference counts before posting, while the event waits and after it is gone, so a
// leaked or early released payload shows as a wrong number.
class TestTavioEvent : public QObject
{
  Q_OBJECT

private slots:
  void typesAreTheFixedValues()
  {
    QCOMPARE(int(RefreshPages), 50000);
    QCOMPARE(int(ActiveBookChanged), 50009);
    QVERIFY(!TavioEvent::isTavioEvent(nullptr));
    // 50010 is the first number past the last type, 50009, and tests the upper end of the range.
    QEvent other(QEvent::Type(50010));
    QVERIFY(!TavioEvent::isTavioEvent(&other));
  }

  void payloadHeldUntilTheEventRan()
  {
    QsPtr<IQsWorkbook> book = documents()->newWorkbook(QStringLiteral("Events"));
    QsPtr<IQsWorksheet> sheet;
    book->getActiveSheet(sheet.put());
    const ULONG before = QsHost::references(sheet.get());
    Receiver receiver;
    postTavioEvent(&receiver, DeleteSheet, sheet.get());
    postTavioEvent(&receiver, RefreshPages);
    QCOMPARE(QsHost::references(sheet.get()), before + 1);
    // Qt deletes each posted event after delivering it, and the payload's reference goes with it.
    QCoreApplication::sendPostedEvents(&receiver);
    // Events of equal priority are delivered in the order they were posted.
    QCOMPARE(receiver.seen, QList<int>({DeleteSheet, RefreshPages}));
    QCOMPARE(receiver.payloadRefs, before + 1);
    QCOMPARE(QsHost::references(sheet.get()), before);
    documents()->closeWorkbook(book.get());
  }

  void payloadReleasedWhenTheReceiverGoesFirst()
  {
    QsPtr<IQsWorkbook> book = documents()->newWorkbook(QStringLiteral("Dropped"));
    QsPtr<IQsWorksheet> sheet;
    book->getActiveSheet(sheet.put());
    const ULONG before = QsHost::references(sheet.get());
    auto receiver = std::make_unique<Receiver>();
    postTavioEvent(receiver.get(), DeleteSheet, sheet.get());
    // Without a receiver nothing is queued and no reference stays behind, so the count below is
    // still only one higher.
    postTavioEvent(nullptr, DeleteSheet, sheet.get());
    QCOMPARE(QsHost::references(sheet.get()), before + 1);
    // Destroying an object makes Qt delete its pending events without delivering them, so the
    // release has to come from the event's own destruction.
    receiver.reset();
    QCOMPARE(QsHost::references(sheet.get()), before);
    documents()->closeWorkbook(book.get());
  }
};

QS_HOST_TEST_MAIN(TestTavioEvent)
#include "tst_tavioevent.moc"
