// The listener holder: every reference it takes it gives back, exactly once.
#include "recognition/identify/ISmartAnalysisListener.h"
#include "recognition/identify/ListenerPtr.h"

#include <QtTest>

namespace {

// Counts references without deleting itself, so it can live on the stack and its counters can
// still be read after the count reaches zero.
class CountingListener : public ISmartAnalysisListener
{
public:
  void finalRelease() override { ++finalReleases; }
  void onProgress() override {}
  long addRef() override { return ++count; }
  long release() override
  {
    if (--count == 0)
      finalRelease();
    return count;
  }
  void cancel() override {}
  bool isCancelled() override { return false; }

  long count = 1;  // the creator's reference
  int finalReleases = 0;
};

using Holder = ListenerPtr<ISmartAnalysisListener>;

} // namespace

class TestListenerPtr : public QObject
{
  Q_OBJECT

private slots:
  // Adopting adds no reference: the count stays 1, and the end of the scope brings it to 0, which
  // triggers the single final release.
  void adoptTakesOverTheCreatorsReference()
  {
    CountingListener listener;
    {
      const Holder held = Holder::adopt(&listener);
      QCOMPARE(listener.count, 1L);
    }
    QCOMPARE(listener.count, 0L);
    QCOMPARE(listener.finalReleases, 1);
  }

  void copiesAndMovesStayBalanced()
  {
    CountingListener listener;
    {
      Holder held = Holder::share(&listener);
      QCOMPARE(listener.count, 2L);
      Holder copy = held;
      QCOMPARE(listener.count, 3L);
      Holder moved = std::move(copy);
      QVERIFY(!copy);
      QCOMPARE(listener.count, 3L);
      // Both sides already hold the listener, so one reference is gained and one lost. The
      // self-assignment through an alias below must not lose any either.
      moved = held;  // the same listener again
      QCOMPARE(listener.count, 3L);
      Holder& same = moved;
      moved = same;
      QCOMPARE(listener.count, 3L);
      // The reference held before is released and the one from moved is taken over, so 3 becomes
      // 2. Leaving the scope then gives back one, because moved and copy are empty.
      held = std::move(moved);
      QCOMPARE(listener.count, 2L);
      QCOMPARE(held.get(), static_cast<ISmartAnalysisListener*>(&listener));
    }
    QCOMPARE(listener.count, 1L);
    QCOMPARE(listener.finalReleases, 0);
  }

  void assigningReleasesWhatWasHeld()
  {
    CountingListener first;
    CountingListener second;
    Holder held = Holder::share(&first);
    held = Holder::share(&second);
    QCOMPARE(first.count, 1L);
    QCOMPARE(second.count, 2L);
    held.reset();
    // A second reset finds nothing held and must not release again.
    held.reset();
    QCOMPARE(second.count, 1L);
    QVERIFY(!held);
  }

  void nullHoldsNothing()
  {
    Holder null = Holder::share(nullptr);
    const Holder copy = null;
    QVERIFY(!copy);
    QVERIFY(!Holder(nullptr));
  }
};

QTEST_APPLESS_MAIN(TestListenerPtr)
#include "tst_listenerptr.moc"
