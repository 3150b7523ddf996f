// The smart holder and the COM base: references are balanced and QI walks the chain.
#include <oleaut/comobject.h>
#include <oleaut/qsptr.h>

#include <QtTest>

namespace {

struct IAnimal : IUnknown
{
  QS_INTERFACE(IAnimal, IUnknown, "{11111111-0000-0000-0000-000000000001}")
  virtual int legs() = 0;
};

struct IDog : IAnimal
{
  QS_INTERFACE(IDog, IAnimal, "{11111111-0000-0000-0000-000000000002}")
  virtual int barks() = 0;
};

struct IPet : IUnknown
{
  QS_INTERFACE(IPet, IUnknown, "{11111111-0000-0000-0000-000000000003}")
  virtual int owner() = 0;
};

struct IStone : IUnknown
{
  QS_INTERFACE(IStone, IUnknown, "{11111111-0000-0000-0000-000000000004}")
};

// Two chains meet in this object, IDog to IAnimal to IUnknown and IPet to IUnknown, so a query for
// IPet hands out a pointer into the second base.
class Dog final : public ComObject<IDog, IPet>
{
public:
  int legs() override { return 4; }
  int barks() override { return 2; }
  int owner() override { return 7; }
};

} // namespace

class TestQsPtr : public QObject
{
  Q_OBJECT

private slots:
  void releasesOnScopeExit()
  {
    const int before = qsLiveObjectCount();
    {
      QsPtr<IDog> dog = QsPtr<IDog>::adopt(new Dog);
      QCOMPARE(qsLiveObjectCount(), before + 1);
      QsPtr<IDog> copy = dog;
      QsPtr<IDog> moved = std::move(copy);
      // Copying adds a reference while moving hands it on: the source ends up empty, and the
      // object is still the one Dog counted above.
      QVERIFY(!copy);
      QCOMPARE(moved.get(), dog.get());
    }
    QCOMPARE(qsLiveObjectCount(), before);
  }

  void queryInterfaceWalksTheChain()
  {
    QsPtr<IDog> dog = QsPtr<IDog>::adopt(new Dog);
    QsPtr<IAnimal> animal = dog.query<IAnimal>();
    QsPtr<IUnknown> unknown = dog.query<IUnknown>();
    QsPtr<IPet> pet = dog.query<IPet>();
    QVERIFY(animal);
    QCOMPARE(static_cast<void*>(animal.get()), static_cast<void*>(dog.get()));
    QCOMPARE(static_cast<void*>(unknown.get()), static_cast<void*>(dog.get()));
    QCOMPARE(pet->owner(), 7);
    QVERIFY(!dog.query<IStone>());
    // The four references are dog, animal, unknown and pet. The failed query for IStone must not
    // leave a fifth behind.
    QCOMPARE(static_cast<Dog*>(dog.get())->refCount(), ULONG(4));
  }

  void queryInterfaceRejectsNullOut()
  {
    QsPtr<IDog> dog = QsPtr<IDog>::adopt(new Dog);
    QCOMPARE(dog->QueryInterface(qsIidOf<IDog>(), nullptr), E_POINTER);
    // The out pointer starts as a non-null dummy, so the check below proves that a failed query
    // writes null and does not merely leave the variable alone.
    void* out = reinterpret_cast<void*>(1);
    QCOMPARE(dog->QueryInterface(qsIidOf<IStone>(), &out), E_NOINTERFACE);
    QVERIFY(out == nullptr);
  }

  void putReleasesThePreviousObject()
  {
    const int before = qsLiveObjectCount();
    QsPtr<IDog> dog = QsPtr<IDog>::adopt(new Dog);
    *dog.put() = new Dog;
    // Two dogs were created, yet one is alive: put() let go of the first before its slot took the
    // second. Otherwise the count would be before + 2.
    QCOMPARE(qsLiveObjectCount(), before + 1);
    dog.reset();
    QCOMPARE(qsLiveObjectCount(), before);
  }
};

QTEST_APPLESS_MAIN(TestQsPtr)
#include "tst_qsptr.moc"
