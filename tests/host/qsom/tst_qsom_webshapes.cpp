// Web-extension shapes: made on a given sheet, reached through the shape's model, with a
// property store, a binding to a range, an anchor placing them from twips and the cells
// they cover; the view's selection of shapes; undo, the fault hook and references.
#include "QsomTestSupport.h"

#include <qsom/IKWebExtension.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsShapes.h>

namespace {

const char* kBook = R"(book Web
sheet Data
| a | b |
| 1 | 2 |
sheet Other)";

QsPtr<IQsShape> addWeb(IQsWorksheet* sheet, const QString& id = QStringLiteral("smartchart"))
{
  QsPtr<IQsShapes> shapes;
  QsPtr<IQsShape> shape;
  if (SUCCEEDED(sheet->getShapes(0, shapes.put())))
    shapes->addWebExtension(BStr(id).get(), BStr(QStringLiteral("https://pages.test/webshape")).get(), 1, shape.put());
  return shape;
}

AbstractModel* modelOf(IQsShape* shape)
{
  QsPtr<IKShapeModelAccess> access = qs_cast<IKShapeModelAccess>(shape);
  void* model = nullptr;
  if (!access || FAILED(access->queryModel(AbstractModel::interfaceId(), &model)))
    return nullptr;
  return static_cast<AbstractModel*>(model);
}

QsPtr<IKWebExtension> webOf(IQsShape* shape)
{
  QsPtr<IKWebExtension> web;
  if (AbstractModel* model = modelOf(shape))
    model->webExtension(web.put());
  return web;
}

QsPtr<IKShapeAnchor> anchorOf(IKWebExtension* web)
{
  QsPtr<IKDrawingObject> drawing;
  QsPtr<IKShapeAnchor> anchor;
  if (SUCCEEDED(web->drawingObject(drawing.put())) && drawing)
    drawing->anchor(anchor.put());
  return anchor;
}

QString propertyOf(IKWebExtension* web, const QString& name, HRESULT* hr = nullptr)
{
  BStr value;
  const HRESULT result = web->getProperty(BStr(name).get(), value.put());
  if (hr)
    *hr = result;
  return value.toQString();
}

QsPtr<IKBindingService> bindingOf(IKWebExtension* web)
{
  QsPtr<IKWebExtensionHost> host = qs_cast<IKWebExtensionHost>(web);
  QsPtr<IUnknown> service;
  if (host && SUCCEEDED(host->bindingService(service.put())) && service)
    return service.query<IKBindingService>();
  return {};
}

} // namespace

class TestQsomWebShapes : public QObject
{
  Q_OBJECT

private slots:
  void webExtensionOnItsSheetWithProperties();
  void bindingRecordsTheRange();
  void anchorPlacesTheShapeAndReportsItsCells_data();
  void anchorPlacesTheShapeAndReportsItsCells();
  void viewSelectionOfShapes();
  void rollbackFaultsAndReferences();
};

void TestQsomWebShapes::webExtensionOnItsSheetWithProperties()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> other = sheetAt(book.get(), 1);
  QsPtr<IQsShape> shape = addWeb(other.get());
  QVERIFY(shape);
  long count = 0;
  QsPtr<IQsShapes> shapes;
  other->getShapes(0, shapes.put());
  shapes->count(&count);
  QCOMPARE(count, 1L);
  AbstractModel* model = modelOf(shape.get());
  QVERIFY(model);
  QVERIFY(model->isWebExtension());
  QVERIFY(!model->isFree());
  QsPtr<IKWebExtension> web = webOf(shape.get());
  QVERIFY(web);
  QCOMPARE(web->isValid(), 1);
  BStr id;
  web->extensionId(id.put());
  QCOMPARE(id.toQString(), QStringLiteral("smartchart"));

  // The property store keeps UTF-16 text; an absent property is S_FALSE.
  QCOMPARE(web->setProperty(BStr(QStringLiteral("smartChartData")).get(), BStr(QStringLiteral("{\"a\":\"图\"}")).get()), S_OK);
  HRESULT hr = S_OK;
  QCOMPARE(propertyOf(web.get(), QStringLiteral("smartChartData"), &hr), QStringLiteral("{\"a\":\"图\"}"));
  QCOMPARE(hr, S_OK);
  QCOMPARE(propertyOf(web.get(), QStringLiteral("DiscardFirstCodeChange"), &hr), QString());
  QCOMPARE(hr, S_FALSE);
  QVERIFY(h.host->dump(book.get()).contains(QLatin1String("web id=\"smartchart\" url=\"https://pages.test/webshape\"")));

  // A picture or a chart has a model that is no web extension.
  QVERIFY(h.host->addPicture(other.get(), 10, 10, 20, 20));
  QsPtr<IQsShape> picture;
  shapes->item(Variant::fromInt(2).get(), picture.put());
  QVERIFY(!modelOf(picture.get())->isWebExtension());
  QVERIFY(!webOf(picture.get()));

  // Driver states: invalid, freed model.
  QVERIFY(h.host->setWebExtensionState(other.get(), 1, false, true, true));
  QCOMPARE(web->isValid(), 0);
  QVERIFY(modelOf(shape.get())->isFree());
}

void TestQsomWebShapes::bindingRecordsTheRange()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> data = sheetAt(book.get(), 0);
  QsPtr<IKWebExtension> web = webOf(addWeb(data.get()).get());
  QsPtr<IKBindingService> service = bindingOf(web.get());
  QVERIFY(service);
  Variant source;
  QCOMPARE(service->createDataSource(Variant::fromUnknown(rangeOf(data.get(), 0, 0, 1, 1).get()).get(), source.put()), S_OK);
  QCOMPARE(source.toQString(), QStringLiteral("Data!A1:B2"));
  QCOMPARE(service->setBinding(BStr(QStringLiteral("data_source")).get(), source.get(), 0), S_OK);
  QVERIFY(h.host->dump(book.get()).contains(QLatin1String("binding=data_source:Data!A1:B2")));
  Variant refused;
  QCOMPARE(service->createDataSource(Variant::fromInt(3).get(), refused.put()), E_INVALIDARG);

  QVERIFY(h.host->setWebExtensionState(data.get(), 1, true, false, false));
  QVERIFY(!bindingOf(web.get()));
}

void TestQsomWebShapes::anchorPlacesTheShapeAndReportsItsCells_data()
{
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("top");
  QTest::addColumn<QList<int>>("cells"); // sheet, first row, first column, last row, last column, 0
  // Twips: columns are 960 wide, rows 300 high.
  QTest::newRow("from A4") << 100 << 1000 << QList<int>{0, 3, 0, 17, 7, 0};
  QTest::newRow("from C2") << 2020 << 400 << QList<int>{0, 1, 2, 15, 9, 0};
}

void TestQsomWebShapes::anchorPlacesTheShapeAndReportsItsCells()
{
  QFETCH(int, left);
  QFETCH(int, top);
  QFETCH(QList<int>, cells);
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsShape> shape = addWeb(sheetAt(book.get(), 0).get());
  QsPtr<IKWebExtension> web = webOf(shape.get());
  QsPtr<IKDrawingObject> drawing;
  web->drawingObject(drawing.put());
  QsPtr<IKShapeAnchor> anchor = anchorOf(web.get());
  QVERIFY(anchor);
  const RECT rect{left, top, left + 7200, top + 4320};
  QCOMPARE(anchor->setRect(drawing.get(), rect, 7), S_OK);
  double points = 0;
  shape->getLeft(&points);
  QCOMPARE(points, left / 20.0);
  shape->getTop(&points);
  QCOMPARE(points, top / 20.0);
  shape->getWidth(&points);
  QCOMPARE(points, 360.0);
  QsPtr<IKCellPosition> position = anchor.query<IKCellPosition>();
  QVERIFY(position);
  int out[6] = {-1, -1, -1, -1, -1, -1};
  QCOMPARE(position->getCellPosition(out), S_OK);
  QCOMPARE((QList<int>{out[0], out[1], out[2], out[3], out[4], out[5]}), cells);
  QVERIFY(h.host->dump(book.get()).contains(QLatin1String("anchored=1 flags=7")));
  QCOMPARE(anchor->setRect(drawing.get(), RECT{10, 10, 5, 20}, 7), E_INVALIDARG);
}

void TestQsomWebShapes::viewSelectionOfShapes()
{
  TestHost h;
  QsPtr<IKMainWindow> window = h.host->createCoreWindow();
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> data = sheetAt(book.get(), 0);
  addWeb(data.get());
  addWeb(data.get(), QStringLiteral("other"));
  QVERIFY(h.host->addPicture(data.get(), 1, 1, 2, 2));
  for (int i = 0; i < h.host->viewDelayTurns() + 1; ++i)
    QCoreApplication::processEvents();
  QsPtr<IKView> view;
  QCOMPARE(window->getActiveView(view.put()), S_OK);
  QVERIFY(view);

  auto selection = [&](int* kind, QStringList* ids) {
    QsPtr<IKSelection> s;
    QsPtr<IKShapeRange> range;
    int count = 0;
    ids->clear();
    if (FAILED(view->getSelection(s.put())) || !s)
      return;
    *kind = s->kind();
    if (FAILED(s->getShapeRange(range.put())) || !range || FAILED(range->count(&count)))
      return;
    for (int i = 0; i < count; ++i) {
      AbstractModel* model = nullptr;
      range->itemModel(i, &model);
      QsPtr<IKWebExtension> web;
      BStr id;
      if (model && model->webExtension(web.put()) && SUCCEEDED(web->extensionId(id.put())))
        *ids << id.toQString();
      else
        *ids << QStringLiteral("<not web>");
    }
  };
  int kind = 0;
  QStringList ids;
  selection(&kind, &ids);
  QCOMPARE(kind, 1);
  QVERIFY(ids.isEmpty());
  QVERIFY(h.host->selectShapes(data.get(), {1, 3}));
  selection(&kind, &ids);
  QCOMPARE(kind, 2);
  QCOMPARE(ids, (QStringList{"smartchart", "<not web>"}));
  QVERIFY(h.host->selectShapes(data.get(), {2}, 4));
  selection(&kind, &ids);
  QCOMPARE(kind, 4);
  QCOMPARE(ids, QStringList{"other"});
  QVERIFY(!h.host->selectShapes(data.get(), {9}));
  h.host->closeCoreWindow(window.get());
}

void TestQsomWebShapes::rollbackFaultsAndReferences()
{
  TestHost h;
  QsPtr<IQsWorkbook> book = h.open(QString::fromUtf8(kBook));
  QsPtr<IQsWorksheet> data = sheetAt(book.get(), 0);
  const QString before = h.host->dump(book.get());
  const int baseline = QsHost::liveObjects();
  QsPtr<IQsUndoTransaction> undo;
  book->getUndoTransaction(undo.put());
  {
    QCOMPARE(undo->begin(1), S_OK);
    QsPtr<IQsShape> shape = addWeb(data.get());
    QsPtr<IKWebExtension> web = webOf(shape.get());
    web->setProperty(BStr(QStringLiteral("k")).get(), BStr(QStringLiteral("v")).get());
    QsPtr<IKShapeAnchor> anchor = anchorOf(web.get());
    QCOMPARE(undo->rollback(), S_OK);
    QCOMPARE(h.host->dump(book.get()), before);
    QCOMPARE(web->isValid(), 0);
    QCOMPARE(web->setProperty(BStr(QStringLiteral("k")).get(), BStr(QStringLiteral("w")).get()), QS_E_DISPOSED);
    QsPtr<IKCellPosition> position = anchor.query<IKCellPosition>();
    int out[6];
    QCOMPARE(position->getCellPosition(out), QS_E_DISPOSED);
  }
  QCOMPARE(QsHost::liveObjects(), baseline);

  h.host->faults().fail(QStringLiteral("IQsShapes::addWebExtension"));
  QVERIFY(!addWeb(data.get()));
  QsPtr<IQsShape> shape = addWeb(data.get());
  h.host->faults().fail(QStringLiteral("IKShapeModelAccess::queryModel"));
  QVERIFY(!modelOf(shape.get()));
  QsPtr<IKWebExtension> web = webOf(shape.get());
  h.host->faults().fail(QStringLiteral("IKWebExtension::drawingObject"));
  QsPtr<IKDrawingObject> drawing;
  QCOMPARE(web->drawingObject(drawing.put()), E_FAIL);
  h.host->faults().yieldNull(QStringLiteral("IKWebExtensionHost::bindingService"), 1);
  QVERIFY(!bindingOf(web.get()));
  QCOMPARE(h.host->log().count(QStringLiteral("IQsShapes::addWebExtension")), 3);
}

QTEST_GUILESS_MAIN(TestQsomWebShapes)
#include "tst_qsom_webshapes.moc"
