// BSTR, VARIANT and SAFEARRAY: lengths, ownership, the fixed-locale conversions and
// array bounds.
#include <oleaut/comobject.h>
#include <oleaut/oleauto.h>
#include <oleaut/oleholders.h>

#include <QtTest>

#include <cmath>

namespace {

struct IThing : IUnknown
{
  QS_INTERFACE(IThing, IUnknown, "{22222222-0000-0000-0000-000000000001}")
};

// Has no behaviour of its own; the tests only watch its reference count and the live object count.
// A new Thing starts with one reference, which belongs to its creator.
class Thing final : public ComObject<IThing>
{
};

// Sets the type tag only. For a type that owns memory, such as VT_BSTR, the caller must fill in
// the payload before the value is used or cleared.
VARIANT makeVariant(VARTYPE vt)
{
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

// Builds the source value for a data row. The meaning of number depends on kind: a plain value for
// R8, a day serial for DATE, a count of ten-thousandths for CY, and any nonzero value for a true
// BOOL. Only BSTR uses text.
Variant sample(const QString& kind, double number, const QString& text)
{
  if (kind == QLatin1String("R8"))
    return Variant::fromDouble(number);
  if (kind == QLatin1String("R4")) {
    Variant v;
    // Writing the tag and member directly is fine here because a fresh Variant is empty and owns
    // nothing that would leak.
    v.ptr()->vt = VT_R4;
    v.ptr()->fltVal = float(number);
    return v;
  }
  if (kind == QLatin1String("I4"))
    return Variant::fromInt(LONG(number));
  if (kind == QLatin1String("I2")) {
    Variant v;
    v.ptr()->vt = VT_I2;
    v.ptr()->iVal = std::int16_t(number);
    return v;
  }
  // The number is the raw scaled integer, so 5000 stands for 0.5.
  if (kind == QLatin1String("CY"))
    return Variant::fromCurrency(LONGLONG(number));
  if (kind == QLatin1String("DATE"))
    return Variant::fromDate(number);
  if (kind == QLatin1String("BOOL"))
    return Variant::fromBool(number != 0);
  if (kind == QLatin1String("BSTR"))
    return Variant::fromString(text);
  if (kind == QLatin1String("ERROR"))
    return Variant::fromError(SCODE(number));
  if (kind == QLatin1String("NULL")) {
    Variant v;
    v.ptr()->vt = VT_NULL;
    return v;
  }
  // "EMPTY" ends up here, and so does a misspelt kind, which would quietly test an empty value.
  return Variant();
}

} // namespace

Q_DECLARE_METATYPE(VARTYPE)

class TestOleAuto : public QObject
{
  Q_OBJECT

private slots:
  void bstrKeepsLengthAndEmbeddedNuls()
  {
    const OLECHAR text[] = {u'a', u'\0', u'b', u'c', u'\0'};
    // The length of 4 takes in the inner NUL and leaves out the last one of the array. The
    // terminator that follows the copy, s[4], is not counted: 4 characters of 2 bytes give 8.
    BSTR s = SysAllocStringLen(text, 4);
    QCOMPARE(SysStringLen(s), UINT(4));
    QCOMPARE(SysStringByteLen(s), UINT(8));
    QCOMPARE(s[4], u'\0');
    QCOMPARE(qsStringFromBstr(s), QString::fromUtf16(text, 4));
    // SysAllocString stops at the first NUL.
    BSTR head = SysAllocString(text);
    QCOMPARE(SysStringLen(head), UINT(1));
    SysFreeString(head);

    // adopt() takes over s, so the test must not free it. Copying the holder allocates a second
    // string, since both destructors free what they hold.
    BStr copy = BStr::adopt(s);
    BStr other = copy;
    QVERIFY(other.get() != copy.get());
    QCOMPARE(other.length(), UINT(4));
  }

  void bstrNullAndEmpty()
  {
    QCOMPARE(SysStringLen(nullptr), UINT(0));
    QVERIFY(SysAllocString(nullptr) == nullptr);
    SysFreeString(nullptr);
    // A null BSTR and an empty one both report length 0, but asking for zero characters gives a
    // real allocation that must be freed.
    BSTR empty = SysAllocStringLen(nullptr, 0);
    QVERIFY(empty != nullptr);
    QCOMPARE(SysStringLen(empty), UINT(0));
    SysFreeString(empty);
    BSTR zeroed = SysAllocStringLen(nullptr, 3);
    QCOMPARE(SysStringLen(zeroed), UINT(3));
    QCOMPARE(zeroed[0], u'\0');
    SysFreeString(zeroed);
    QVERIFY(BStr().toQString().isEmpty());
    QCOMPARE(BStr(QStringLiteral("年月")).toQString(), QStringLiteral("年月"));
  }

  void bstrHolderPutReleasesPrevious()
  {
    // put() exposes the raw pointer for an out parameter. It has to free "first" beforehand,
    // because the assignment overwrites the only pointer to it.
    BStr s(QStringLiteral("first"));
    *s.put() = SysAllocString(u"second");
    QCOMPARE(s.toQString(), QStringLiteral("second"));
    // After detach() the caller owns the string, and the holder is null so that its destructor
    // does not free it again.
    BSTR raw = s.detach();
    QVERIFY(s.isNull());
    SysFreeString(raw);
  }

  void variantClearReleasesObjectsAndStrings()
  {
    // The count is compared with this starting value, so objects alive before the test do not
    // matter.
    const int before = qsLiveObjectCount();
    {
      auto* thing = new Thing;
      Variant v = Variant::fromUnknown(thing);
      // The holder has a reference of its own, so the creator can drop its one. The copy adds
      // another: 1 + 1 - 1 + 1 = 2 references to a single object.
      thing->Release();
      Variant copy = v;
      QCOMPARE(thing->refCount(), ULONG(2));
      QCOMPARE(qsLiveObjectCount(), before + 1);
    }
    // Both holders have left scope, and the last release destroyed the object.
    QCOMPARE(qsLiveObjectCount(), before);

    VARIANT v = makeVariant(VT_BSTR);
    v.bstrVal = SysAllocString(u"text");
    QCOMPARE(VariantClear(&v), S_OK);
    QCOMPARE(v.vt, VARTYPE(VT_EMPTY));
    QCOMPARE(VariantClear(nullptr), E_INVALIDARG);
    VARIANT bad = makeVariant(0x0FFF);
    QCOMPARE(VariantClear(&bad), DISP_E_BADVARTYPE);
  }

  void variantCopyIsDeep()
  {
    Variant text = Variant::fromString(QStringLiteral("abc"));
    Variant copy = text;
    // Two holders sharing one BSTR would free it twice.
    QVERIFY(copy.get().bstrVal != text.get().bstrVal);
    QCOMPARE(copy.toQString(), QStringLiteral("abc"));
    // Copying over a held value frees it; copying onto itself changes nothing.
    QCOMPARE(VariantCopy(copy.ptr(), Variant::fromInt(5).ptr()), S_OK);
    QCOMPARE(copy.vt(), VARTYPE(VT_I4));
    // A copy that cleared the destination first would free the string it is about to read, as
    // source and destination are the same.
    QCOMPARE(VariantCopy(text.ptr(), text.ptr()), S_OK);
    QCOMPARE(text.toQString(), QStringLiteral("abc"));

    // The arguments are element type, lower bound and element count, so the valid indexes are 0
    // and 1.
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG index = 1;
    BStr element(QStringLiteral("x"));
    // For a BSTR array the string itself is passed, not its address. The array stores a copy, and
    // element still frees its own string.
    QCOMPARE(SafeArrayPutElement(array, &index, element.get()), S_OK);
    // The holder takes over the array, which is why no SafeArrayDestroy follows.
    Variant holder = Variant::fromArray(VT_BSTR, array);
    Variant arrayCopy = holder;
    QVERIFY(arrayCopy.get().parray != array);
    BStr back;
    QCOMPARE(SafeArrayGetElement(arrayCopy.get().parray, &index, back.put()), S_OK);
    QCOMPARE(back.toQString(), QStringLiteral("x"));
  }

  void variantHolderHandsOverOwnership()
  {
    // An out parameter's value is adopted once; detach hands it back exactly once.
    VARIANT raw;
    VariantInit(&raw);
    raw.vt = VT_BSTR;
    raw.bstrVal = SysAllocString(u"owned");
    // adopt() moves the value out and leaves raw as VT_EMPTY, so the string has one owner and
    // clearing raw later would not free it.
    Variant adopted = Variant::adopt(&raw);
    QCOMPARE(raw.vt, VARTYPE(VT_EMPTY));
    QCOMPARE(adopted.toQString(), QStringLiteral("owned"));
    Variant moved = std::move(adopted);
    QVERIFY(adopted.isEmpty());
    // The value now belongs to back, a plain VARIANT without a destructor, so VariantClear has to
    // be called by hand below.
    VARIANT back = moved.detach();
    QVERIFY(moved.isEmpty());
    QCOMPARE(qsStringFromBstr(back.bstrVal), QStringLiteral("owned"));
    QCOMPARE(VariantClear(&back), S_OK);
    // put() clears the old value before the callee writes a new one.
    Variant out = Variant::fromString(QStringLiteral("old"));
    // The slot points into the holder itself, so what is written through it shows up in out
    // without a further call.
    VARIANT* slot = out.put();
    QCOMPARE(slot->vt, VARTYPE(VT_EMPTY));
    slot->vt = VT_I4;
    slot->lVal = 3;
    QCOMPARE(out.toQString(), QStringLiteral("3"));
    // This error code is how Automation marks an optional argument that was not passed.
    QCOMPARE(Variant::missing().get().scode, DISP_E_PARAMNOTFOUND);
  }

  void changeTypeToText_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("R8 integer") << "R8" << 42.0 << "42";
    QTest::newRow("R8 fraction") << "R8" << 0.1 << "0.1";
    // The sum is 0.30000000000000004 as a double; 15 significant digits reduce it to 0.3.
    QTest::newRow("R8 rounding noise") << "R8" << 0.1 + 0.2 << "0.3";
    QTest::newRow("R8 15 digits") << "R8" << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("R8 large integer") << "R8" << 123456789012345.0 << "123456789012345";
    QTest::newRow("R8 exponent") << "R8" << 1e20 << "1E+20";
    // The exponent has a sign and at least two digits, hence E-07.
    QTest::newRow("R8 small exponent") << "R8" << 1.5e-7 << "1.5E-07";
    QTest::newRow("R8 negative") << "R8" << -2.5 << "-2.5";
    QTest::newRow("R8 negative zero") << "R8" << -0.0 << "0";
    // The float nearest 0.1 is 0.100000001490116 at 15 digits, so R4 needs the shorter precision
    // to print 0.1.
    QTest::newRow("R4 seven digits") << "R4" << 0.1 << "0.1";
    QTest::newRow("I4") << "I4" << -17.0 << "-17";
    QTest::newRow("I2") << "I2" << 300.0 << "300";
    QTest::newRow("CY half") << "CY" << 5000.0 << "0.5";
    QTest::newRow("CY whole") << "CY" << 120000.0 << "12";
    QTest::newRow("CY negative") << "CY" << -12345.0 << "-1.2345";
    QTest::newRow("DATE day") << "DATE" << 44201.0 << "2021/1/5";
    QTest::newRow("DATE with time") << "DATE" << 44201.5 << "2021/1/5 12:00:00";
    QTest::newRow("DATE seconds") << "DATE" << 44201.0 + (10 * 3600 + 30 * 60 + 45) / 86400.0
                                  << "2021/1/5 10:30:45";
    // Automation dates count days from 1899/12/30. A time of midnight is left out of the text.
    QTest::newRow("DATE epoch") << "DATE" << 0.0 << "1899/12/30";
    // The whole part counts days backwards but the fraction still runs forwards: -1 is 1899/12/29
    // and 0.25 of a day is 6:00. Plain arithmetic would give 18:00 on 12/28.
    QTest::newRow("DATE before epoch") << "DATE" << -1.25 << "1899/12/29 6:00:00";
    // 86399.9 seconds round to 86400, a full day, so the carry must reach the date instead of
    // printing 24:00:00.
    QTest::newRow("DATE rounds to next day") << "DATE" << 44201.0 + 86399.9 / 86400.0 << "2021/1/6";
    QTest::newRow("BOOL true") << "BOOL" << 1.0 << "True";
    QTest::newRow("BOOL false") << "BOOL" << 0.0 << "False";
    QTest::newRow("EMPTY") << "EMPTY" << 0.0 << "";
  }

  void changeTypeToText()
  {
    QFETCH(QString, kind);
    QFETCH(double, number);
    QFETCH(QString, expected);
    const Variant source = sample(kind, number, QString());
    Variant text;
    QCOMPARE(source.changeType(VT_BSTR, &text), S_OK);
    QCOMPARE(text.vt(), VARTYPE(VT_BSTR));
    QCOMPARE(qsStringFromBstr(text.get().bstrVal), expected);
  }

  // The expected column holds the result after a further conversion to R8. Rows that fail never
  // read it and carry 0.0.
  void changeTypeBetweenValues_data()
  {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<VARTYPE>("target");
    QTest::addColumn<HRESULT>("result");
    QTest::addColumn<double>("expected");

    const HRESULT mismatch = DISP_E_TYPEMISMATCH;
    QTest::newRow("R8 to CY") << "R8" << 0.5 << "" << VARTYPE(VT_CY) << S_OK << 0.5;
    // Currency keeps four decimals: 12345.6 ten-thousandths round to 12346, which reads back as
    // 1.2346.
    QTest::newRow("R8 to CY rounds") << "R8" << 1.23456 << "" << VARTYPE(VT_CY) << S_OK << 1.2346;
    QTest::newRow("R8 to CY overflow") << "R8" << 1e300 << "" << VARTYPE(VT_CY) << DISP_E_OVERFLOW << 0.0;
    QTest::newRow("R8 to DATE") << "R8" << 44201.25 << "" << VARTYPE(VT_DATE) << S_OK << 44201.25;
    QTest::newRow("R8 to DATE beyond 9999") << "R8" << 3e6 << "" << VARTYPE(VT_DATE) << DISP_E_OVERFLOW << 0.0;
    QTest::newRow("R8 to I4 half to even") << "R8" << 2.5 << "" << VARTYPE(VT_I4) << S_OK << 2.0;
    // Despite the row name, this is the same rule as above: a tie goes to the even neighbour, so
    // 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("R8 to I4 half up") << "R8" << 3.5 << "" << VARTYPE(VT_I4) << S_OK << 4.0;
    QTest::newRow("R8 to I4 overflow") << "R8" << 3e9 << "" << VARTYPE(VT_I4) << DISP_E_OVERFLOW << 0.0;
    // Any nonzero number is true, and VARIANT_TRUE is -1. Converting through an integer first
    // would lose the 0.25 and give false.
    QTest::newRow("R8 to BOOL") << "R8" << 0.25 << "" << VARTYPE(VT_BOOL) << S_OK << -1.0;
    QTest::newRow("R8 zero to BOOL") << "R8" << 0.0 << "" << VARTYPE(VT_BOOL) << S_OK << 0.0;
    QTest::newRow("I4 to BOOL") << "I4" << 7.0 << "" << VARTYPE(VT_BOOL) << S_OK << -1.0;
    QTest::newRow("I4 to R8") << "I4" << 7.0 << "" << VARTYPE(VT_R8) << S_OK << 7.0;
    QTest::newRow("BOOL to I4") << "BOOL" << 1.0 << "" << VARTYPE(VT_I4) << S_OK << -1.0;
    QTest::newRow("CY to I4 half to even") << "CY" << 25000.0 << "" << VARTYPE(VT_I4) << S_OK << 2.0;
    QTest::newRow("CY to R8") << "CY" << 5000.0 << "" << VARTYPE(VT_R8) << S_OK << 0.5;
    QTest::newRow("BSTR True") << "BSTR" << 0.0 << "True" << VARTYPE(VT_BOOL) << S_OK << -1.0;
    QTest::newRow("BSTR false any case") << "BSTR" << 0.0 << "false" << VARTYPE(VT_BOOL) << S_OK << 0.0;
    QTest::newRow("BSTR -1") << "BSTR" << 0.0 << "-1" << VARTYPE(VT_BOOL) << S_OK << -1.0;
    QTest::newRow("BSTR 0") << "BSTR" << 0.0 << "0" << VARTYPE(VT_BOOL) << S_OK << 0.0;
    QTest::newRow("BSTR yes") << "BSTR" << 0.0 << "yes" << VARTYPE(VT_BOOL) << mismatch << 0.0;
    // Blanks around a number are accepted, but trailing letters and an empty string are a type
    // mismatch.
    QTest::newRow("BSTR to R8") << "BSTR" << 0.0 << " 1.5e3 " << VARTYPE(VT_R8) << S_OK << 1500.0;
    QTest::newRow("BSTR to R8 garbage") << "BSTR" << 0.0 << "12abc" << VARTYPE(VT_R8) << mismatch << 0.0;
    QTest::newRow("BSTR empty to R8") << "BSTR" << 0.0 << "" << VARTYPE(VT_R8) << mismatch << 0.0;
    QTest::newRow("BSTR to I4") << "BSTR" << 0.0 << "42" << VARTYPE(VT_I4) << S_OK << 42.0;
    // The tie between -7 and -8 goes to the even -8, so text follows the same rounding as R8.
    QTest::newRow("BSTR to I4 rounds") << "BSTR" << 0.0 << "-7.5" << VARTYPE(VT_I4) << S_OK << -8.0;
    QTest::newRow("BSTR to DATE") << "BSTR" << 0.0 << "2021/1/5" << VARTYPE(VT_DATE) << mismatch << 0.0;
    // An empty value counts as zero, while NULL and ERROR values refuse conversion.
    QTest::newRow("EMPTY to I4") << "EMPTY" << 0.0 << "" << VARTYPE(VT_I4) << S_OK << 0.0;
    QTest::newRow("ERROR to I4") << "ERROR" << 5.0 << "" << VARTYPE(VT_I4) << mismatch << 0.0;
    QTest::newRow("ERROR to BOOL") << "ERROR" << 5.0 << "" << VARTYPE(VT_BOOL) << mismatch << 0.0;
    QTest::newRow("ERROR to BSTR") << "ERROR" << 5.0 << "" << VARTYPE(VT_BSTR) << mismatch << 0.0;
    QTest::newRow("NULL to BSTR") << "NULL" << 0.0 << "" << VARTYPE(VT_BSTR) << mismatch << 0.0;
    QTest::newRow("NULL to BOOL") << "NULL" << 0.0 << "" << VARTYPE(VT_BOOL) << mismatch << 0.0;
    QTest::newRow("R8 to UNKNOWN") << "R8" << 1.0 << "" << VARTYPE(VT_UNKNOWN) << mismatch << 0.0;
  }

  void changeTypeBetweenValues()
  {
    QFETCH(QString, kind);
    QFETCH(double, number);
    QFETCH(QString, text);
    QFETCH(VARTYPE, target);
    QFETCH(HRESULT, result);
    QFETCH(double, expected);

    const Variant source = sample(kind, number, text);
    // The starting text serves both outcomes: a failed call must leave it alone, and a successful
    // one must replace it.
    Variant out = Variant::fromString(QStringLiteral("untouched"));
    QCOMPARE(VariantChangeType(out.ptr(), source.ptr(), 0, target), result);
    if (FAILED(result)) {
      // A failed conversion leaves the destination as it was.
      QCOMPARE(out.toQString(), QStringLiteral("untouched"));
      return;
    }
    QCOMPARE(out.vt(), target);
    Variant asNumber;
    // Reading the result back as R8 lets one column of doubles check the different target types.
    // QCOMPARE compares doubles with a tolerance, which suits values such as 1.2346.
    QCOMPARE(out.changeType(VT_R8, &asNumber), S_OK);
    QCOMPARE(asNumber.get().dblVal, expected);
  }

  void changeTypeInPlace()
  {
    // The cell reader converts a double to currency in its own VARIANT.
    Variant value = Variant::fromDouble(0.5);
    // Source and destination are the same VARIANT, so the conversion must finish reading before it
    // overwrites. 0.5 becomes 5000 ten-thousandths.
    QCOMPARE(VariantChangeType(value.ptr(), value.ptr(), 0, VT_CY), S_OK);
    QCOMPARE(value.vt(), VARTYPE(VT_CY));
    QCOMPARE(value.get().cyVal.int64, LONGLONG(5000));
    QCOMPARE(VariantChangeType(value.ptr(), value.ptr(), 0, VT_BSTR), S_OK);
    QCOMPARE(value.toQString(), QStringLiteral("0.5"));
    // Text converted in place frees the old string (LeakSanitizer checks).
    QCOMPARE(VariantChangeType(value.ptr(), value.ptr(), 0, VT_R8), S_OK);
    QCOMPARE(value.get().dblVal, 0.5);
  }

  void changeTypeObjectsToUnknown()
  {
    auto* thing = new Thing;
    Variant dispatch;
    dispatch.ptr()->vt = VT_DISPATCH;
    dispatch.ptr()->pdispVal = thing; // takes the creator's reference
    Variant unknown;
    // The new VT_UNKNOWN value takes a reference of its own beside the one held by dispatch, which
    // makes 2. The pointer must still refer to the same object.
    QCOMPARE(dispatch.changeType(VT_UNKNOWN, &unknown), S_OK);
    QCOMPARE(unknown.vt(), VARTYPE(VT_UNKNOWN));
    QCOMPARE(unknown.get().punkVal, static_cast<IUnknown*>(thing));
    QCOMPARE(thing->refCount(), ULONG(2));
    Variant text;
    QCOMPARE(unknown.changeType(VT_BSTR, &text), DISP_E_TYPEMISMATCH);
    QVERIFY(text.isEmpty());
  }

  void safeArrayVectorBounds()
  {
    // Twelve elements from lower bound 1 give the indexes 1 to 12.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 1, 12);
    QVERIFY(array);
    QCOMPARE(SafeArrayGetDim(array), UINT(1));
    LONG low = 0, high = 0;
    QCOMPARE(SafeArrayGetLBound(array, 1, &low), S_OK);
    QCOMPARE(SafeArrayGetUBound(array, 1, &high), S_OK);
    QCOMPARE(low, LONG(1));
    QCOMPARE(high, LONG(12));
    // Dimensions are numbered from 1, so both 2 and 0 are out of range for a vector.
    QCOMPARE(SafeArrayGetLBound(array, 2, &low), DISP_E_BADINDEX);
    QCOMPARE(SafeArrayGetUBound(array, 0, &high), DISP_E_BADINDEX);
    VARTYPE vt = VT_EMPTY;
    QCOMPARE(SafeArrayGetVartype(array, &vt), S_OK);
    QCOMPARE(vt, VARTYPE(VT_VARIANT));

    // Fresh elements are empty.
    LONG index = 12;
    VARIANT element;
    QCOMPARE(SafeArrayGetElement(array, &index, &element), S_OK);
    QCOMPARE(element.vt, VARTYPE(VT_EMPTY));

    // The array stores a copy, so text stays valid and is used again in the loop below.
    const Variant text = Variant::fromString(QStringLiteral("sum"));
    QCOMPARE(SafeArrayPutElement(array, &index, text.ptr()), S_OK);
    // Overwriting frees the previous string.
    QCOMPARE(SafeArrayPutElement(array, &index, Variant::fromBool(true).ptr()), S_OK);
    Variant back;
    QCOMPARE(SafeArrayGetElement(array, &index, back.put()), S_OK);
    QCOMPARE(back.vt(), VARTYPE(VT_BOOL));

    // Tries the indexes next to both ends, and a negative one that must not wrap round to a large
    // offset.
    for (LONG outside : {LONG(0), LONG(13), LONG(-1)})
      QCOMPARE(SafeArrayPutElement(array, &outside, text.ptr()), DISP_E_BADINDEX);
    QCOMPARE(SafeArrayGetElement(array, nullptr, back.put()), E_INVALIDARG);
    QCOMPARE(SafeArrayDestroy(array), S_OK);
  }

  void safeArrayOfBools()
  {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BOOL, 0, 12);
    QCOMPARE(SafeArrayGetElemsize(array), UINT(sizeof(VARIANT_BOOL)));
    LONG index = 3;
    const VARIANT_BOOL on = VARIANT_TRUE;
    QCOMPARE(SafeArrayPutElement(array, &index, &on), S_OK);
    for (LONG i = 0; i < 12; ++i) {
      // 1 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a call that wrote nothing would
      // be noticed.
      VARIANT_BOOL flag = 1;
      QCOMPARE(SafeArrayGetElement(array, &i, &flag), S_OK);
      QCOMPARE(flag, i == 3 ? VARIANT_TRUE : VARIANT_FALSE);
    }
    Variant holder = Variant::fromArray(VT_BOOL, array);
    QCOMPARE(holder.vt(), VARTYPE(VT_ARRAY | VT_BOOL));
  }

  void safeArrayTwoDimensions()
  {
    // Each bound gives the element count first and the lower bound second.
    const SAFEARRAYBOUND bounds[] = {{3, 1}, {2, 0}}; // rows 1..3, columns 0..1
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    QVERIFY(array);
    QCOMPARE(SafeArrayGetDim(array), UINT(2));
    LONG high = 0;
    QCOMPARE(SafeArrayGetUBound(array, 1, &high), S_OK);
    QCOMPARE(high, LONG(3));
    QCOMPARE(SafeArrayGetUBound(array, 2, &high), S_OK);
    QCOMPARE(high, LONG(1));
    for (LONG row = 1; row <= 3; ++row)
      for (LONG col = 0; col <= 1; ++col) {
        const LONG at[] = {row, col};
        // Gives each cell its own value, 10, 11, 20, 21, 30 and 31, so swapped indexes cannot go
        // unnoticed.
        const LONG value = row * 10 + col;
        QCOMPARE(SafeArrayPutElement(array, at, &value), S_OK);
      }
    for (LONG row = 1; row <= 3; ++row)
      for (LONG col = 0; col <= 1; ++col) {
        const LONG at[] = {row, col};
        LONG value = 0;
        QCOMPARE(SafeArrayGetElement(array, at, &value), S_OK);
        QCOMPARE(value, row * 10 + col);
      }
    // The first dimension varies fastest in memory.
    void* data = nullptr;
    QCOMPARE(SafeArrayAccessData(array, &data), S_OK);
    // The second slot is row 2, column 0, which holds 20. Storage by rows would put 11 there.
    QCOMPARE(static_cast<LONG*>(data)[1], LONG(20));
    // Access holds a lock, and destroying is refused until SafeArrayUnaccessData releases it,
    // because data still points into the array.
    QCOMPARE(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    QCOMPARE(SafeArrayUnaccessData(array), S_OK);
    const LONG outside[] = {1, 2};
    LONG value = 0;
    QCOMPARE(SafeArrayGetElement(array, outside, &value), DISP_E_BADINDEX);
    QCOMPARE(SafeArrayDestroy(array), S_OK);
  }

  void safeArrayRejectsBadShapes()
  {
    const SAFEARRAYBOUND bound{2, 0};
    QVERIFY(!SafeArrayCreate(VT_I4, 0, &bound));
    QVERIFY(!SafeArrayCreate(VT_I4, 1, nullptr));
    QVERIFY(!SafeArrayCreate(VT_EMPTY, 1, &bound));
    // The product is 2^32 elements, which wraps to 0 in 32 bits, so the size has to be checked
    // before it is used for an allocation.
    const SAFEARRAYBOUND huge[] = {{0x10000, 0}, {0x10000, 0}};
    QVERIFY(!SafeArrayCreate(VT_VARIANT, 2, huge));
    // An array without elements is valid. Its upper bound is lower bound + count - 1 = -1, so a
    // loop from lower to upper does not run, and index 0 is already outside.
    SAFEARRAY* empty = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    QVERIFY(empty);
    LONG high = 0;
    QCOMPARE(SafeArrayGetUBound(empty, 1, &high), S_OK);
    QCOMPARE(high, LONG(-1));
    LONG index = 0;
    QCOMPARE(SafeArrayPutElement(empty, &index, Variant().ptr()), DISP_E_BADINDEX);
    QCOMPARE(SafeArrayDestroy(empty), S_OK);
    QCOMPARE(SafeArrayDestroy(nullptr), S_OK);
    QCOMPARE(SafeArrayGetDim(nullptr), UINT(0));
    SAFEARRAY* unlocked = SafeArrayCreateVector(VT_I4, 0, 1);
    // Unlocking without a matching lock must fail and leave the lock count alone, or the destroy
    // below would not succeed.
    QVERIFY(FAILED(SafeArrayUnlock(unlocked)));
    QCOMPARE(SafeArrayDestroy(unlocked), S_OK);
  }

  void safeArrayReleasesObjectElements()
  {
    const int before = qsLiveObjectCount();
    {
      SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
      auto* thing = new Thing;
      LONG index = 0;
      // As with BSTR, the interface pointer itself is passed. The array adds its own reference, so
      // the creator can release right after.
      QCOMPARE(SafeArrayPutElement(array, &index, static_cast<IUnknown*>(thing)), S_OK);
      thing->Release();
      QCOMPARE(qsLiveObjectCount(), before + 1);
      SAFEARRAY* copy = nullptr;
      QCOMPARE(SafeArrayCopy(array, &copy), S_OK);
      // One reference belongs to the array and one to its copy; destroying the copy gives back
      // just its own.
      QCOMPARE(thing->refCount(), ULONG(2));
      QCOMPARE(SafeArrayDestroy(copy), S_OK);
      // The holder owns the array, so leaving the scope destroys it and releases the last
      // reference to the object.
      Variant holder = Variant::fromArray(VT_UNKNOWN, array);
    }
    QCOMPARE(qsLiveObjectCount(), before);
  }
};

QTEST_APPLESS_MAIN(TestOleAuto)
#include "tst_oleauto.moc"
