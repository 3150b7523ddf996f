// The page bridges' base operations and the web widget, in the stand-in host: page calls
// reaching slots by name, the page-host origin rule, the status answers, the page calls
// the add-on makes, the workbook-name check, and the widget's bridge and load events.

#include "FakeAnalysis.h"
#include "PageTestHost.h"

#include "analysis/model/AnalysisState.h"
#include "frame/KTavioUtils.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldGraphJsApi.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/KxQsInterpretationJsApi.h"
#include "pages/SmartchartPageUrls.h"

#include <hostshell/HostTestMain.h>
#include <oleaut/oleholders.h>
#include <qor/KDcInfoC.h>
#include <qor/KxApplication.h>
#include <qsom/IQsWorkbook.h>
#include <qsom/QsHost.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxCommonJsApiHelper.h>
#include <zazirod/KxWebPage.h>

#include <json/reader.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEvent>

#include <memory>

using zazirod::KxPageAnswer;

namespace {

// Has no trailing slash, since the expected addresses are built as kPageHost + kPagePath and the
// path brings its own. The explicit port lets the origin rows change scheme, host or port one at a
// time.
const QString kPageHost = QStringLiteral("https://pages.test:8443");
// Ends in "#/", so a page address is this text plus a bare page name: with "field" it ends in
// "index-1.3.5.html#/field".
const QString kPagePath = QStringLiteral("/project/beautify/beautifyqs/qschart/html/index-1.3.5.html#/");

// The {"callstatus": "ok", "result": R} text of an asynchronous answer, as R.
QJsonObject resultOf(const zazirod::KxPageCallback& callback)
{
  // Text that is not a JSON object parses to an empty one, whose "callstatus" reads as an empty
  // string. Broken and refused answers therefore both come out as {}, which fails the comparisons
  // with an expected result.
  const QJsonObject answer = QJsonDocument::fromJson(callback.text.toUtf8()).object();
  if (answer.value(QLatin1String("callstatus")).toString() != QLatin1String("ok"))
    return QJsonObject();
  return answer.value(QLatin1String("result")).toObject();
}

QList<KDcInfoC::Event> failEvents()
{
  return Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_fail"));
}

// Stands in for the controller's and the panes' slots that bridges are connected to by name.
class Listener : public QObject
{
  Q_OBJECT
public:
  // Calls in order of arrival, so one list comparison checks both the arguments and the sequence.
  QStringList heard;

public slots:
  void onFieldDataChanged(BOOL changed) { heard << QStringLiteral("fieldDataChanged %1").arg(changed); }
  void onSendUnderstand() { heard << QStringLiteral("sendUnderstand"); }
  // Takes the context by non-const reference because the signal's signature has to match, and
  // copies out the callback name during the call.
  void exitSmartAnalysis(KxWebViewJSContext& context)
  {
    heard << QStringLiteral("exit %1").arg(context.getValue(QStringLiteral("callback")).toString());
  }
};

} // namespace

// The window and workbook are shared by the whole run, while the manager, the fake analysis, the
// book name and the recorded usage events start afresh for each test. A test that changes any
// other host-wide setting has to put it back itself or have cleanup() do so.
class TestPageBridge : public QObject
{
  Q_OBJECT

  KxMainWindow* m_window = nullptr;
  QsPtr<IQsWorkbook> m_book;
  // Held by pointer so that cleanup() can destroy it between tests. init() builds the new manager
  // before it assigns it, so the old one has to be gone by then.
  std::unique_ptr<InstalledManager> m_managed;
  // A plain member, so its address stays the same when init() assigns a fresh value. The manager
  // is given that address, and a test may go on changing the fake after enterAnalysis().
  FakeSmartAnalysis m_analysis;

  // A field-list widget of the window whose page has loaded.
  std::unique_ptr<KQsSmartchartWebWidget> loadedWidget(int pageType = FieldListPage)
  {
    // The tests count page callbacks from zero on this widget, so the theme push that ends a load
    // must not remain among them. Callers check the result with QVERIFY before they use it.
    return loadedPageWidget(m_window, pageType);
  }

  // The cast gives null for a bridge of another class, so use this with field-list widgets only.
  KxQsFieldListJsApi* fieldList(KQsSmartchartWebWidget* widget)
  {
    return qobject_cast<KxQsFieldListJsApi*>(widget->jsApi());
  }

  // The analysis of the window's sheet is m_analysis.
  void enterAnalysis()
  {
    // The key is the bare sheet pointer, so the entry is found by identity. Until a test calls
    // this, the window has no analysis of its own, which is a case some tests rely on.
    m_managed->manager.bySheet.insert(activeSheetOf(m_window).get(), &m_analysis);
  }

private slots:
  void initTestCase()
  {
    setPageHost(kPageHost);
    m_window = Host::instance()->mainWindow();
    QVERIFY(m_window);
    // The core view may appear only after the event loop has run, so wait for it before opening
    // the workbook.
    QVERIFY(QTest::qWaitFor([&] { return m_window->getActiveCoreView() != nullptr; }));
    QString error;
    // The workbook's name and cells are given as text. The later sheet lookups need this book to
    // stay open, which is why the fixture keeps the holder.
    m_book = documents()->openWorkbook(QStringLiteral("book Sales\n| region | amount |\n| north | 10 |\n"), &error);
    QVERIFY2(m_book, qPrintable(error));
    QVERIFY(activeSheetOf(m_window));
  }

  void init()
  {
    m_managed = std::make_unique<InstalledManager>();
    // Assigning a new fake clears the state, fields, source and field map flag that the previous
    // test may have set.
    m_analysis = FakeSmartAnalysis();
    // Some tests leave a name such as "a:b" behind. startDataAnalysis checks the name first, so a
    // leftover would change the answers of later tests.
    documents()->setBookName(m_book.get(), QStringLiteral("Sales"));
    // Lets a test compare event counts as absolute numbers.
    Host::instance()->usageEvents()->clear();
  }

  // Qt Test runs this after a failed test too. The host-wide settings are therefore put back here
  // and not at the end of a test, where a failed QCOMPARE would already have returned.
  void cleanup()
  {
    m_managed.reset();
    setPageHost(kPageHost);
    // The hold is static and applies to widgets made later. Left on, it would make the next test
    // wait for a load that does not finish.
    zazirod::KxCommonWebWidget::setLoadFinishHeld(false);
    Host::instance()->app()->setDarkTheme(false);
  }

  // Releases the workbook while the test run is still active, rather than in the destructor of the
  // test object.
  void cleanupTestCase() { m_book.reset(); }

  // A row has to be streamed with exactly the types of its columns, hence the int() around the
  // page types.
  void pageAddresses_data()
  {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("pageType");
    QTest::addColumn<QString>("url");
    QTest::newRow("field list") << kPageHost << int(FieldListPage) << kPageHost + kPagePath + "field";
    QTest::newRow("interpretation") << kPageHost << int(InterpretationPage) << kPageHost + kPagePath + "solution";
    QTest::newRow("field map") << kPageHost << int(FieldGraphPage) << kPageHost + kPagePath + "field-chart";
    QTest::newRow("other type") << kPageHost << 3 << "";
    // The slash of the setting must not be doubled: the expected address is the same as for the
    // setting without it.
    QTest::newRow("trailing slash") << kPageHost + "/" << int(FieldListPage) << kPageHost + kPagePath + "field";
    QTest::newRow("no page host") << QString() << int(FieldListPage) << "";
    QTest::newRow("plain http host") << "http://pages.test" << int(FieldListPage) << "";
  }
  void pageAddresses()
  {
    QFETCH(QString, setting);
    QFETCH(int, pageType);
    QFETCH(QString, url);
    setPageHost(setting);
    QCOMPARE(tavio::smartchartPageUrl(pageType), url);
    // The other two addresses are compared only where the setting is usable. They are built from
    // kPageHost even in the trailing slash row, so the dropped slash is checked for them as well.
    if (!url.isEmpty()) {
      QCOMPARE(tavio::webShapePageUrl(), kPageHost + kPagePath + "webshape");
      QCOMPARE(tavio::smartchartPageBaseUrl(), kPageHost + kPagePath);
    }
  }

  void bridgeByPageType_data()
  {
    QTest::addColumn<int>("pageType");
    QTest::addColumn<QString>("bridgeClass");
    QTest::newRow("field list") << int(FieldListPage) << "KxQsFieldListJsApi";
    QTest::newRow("interpretation") << int(InterpretationPage) << "KxQsInterpretationJsApi";
    QTest::newRow("field map") << int(FieldGraphPage) << "KxQsFieldGraphJsApi";
    // Type 3 has no bridge. An empty class name stands for that, and the test derives from it how
    // many theme calls to expect.
    QTest::newRow("none") << 3 << "";
  }
  void bridgeByPageType()
  {
    QFETCH(int, pageType);
    QFETCH(QString, bridgeClass);
    KQsSmartchartWebWidget widget(nullptr, m_window, pageType, 0);
    QCOMPARE(widget.pageTag(), 0);
    widget.init(kPageHost + kPagePath + "field", QStringLiteral("tavio"), true, 0);
    // Reads the class through the meta object, so the exact class is checked; a cast would also
    // accept a derived one. A missing bridge is turned into an empty string to match the "none"
    // row.
    QCOMPARE(widget.jsApi() ? QString::fromLatin1(widget.jsApi()->metaObject()->className()) : QString(), bridgeClass);
    if (auto* bridge = qobject_cast<KxQsSmartAnalysisJsApiBase*>(widget.jsApi()))
      QCOMPARE(bridge->mainWindow(), m_window);
    if (pageType == FieldListPage)
      QCOMPARE(fieldList(&widget)->owningWidget(), &widget);

    // Every load ends with loadFinish; a page with a bridge hears the theme first.
    QList<int> callbacksAtFinish;
    // Notes how many calls the page had received at the moment of loadFinish, or -1 for a failed
    // load. With a bridge the first entry must be 1: a theme pushed after the signal would leave 0
    // here. Connecting after init() is early enough because the load ends later, in the event
    // loop.
    connect(&widget, &KQsSmartchartWebWidget::loadFinish, this,
            [&](bool ok) { callbacksAtFinish << (ok ? widget.page()->callbacks().size() : -1); });
    QTRY_COMPARE(callbacksAtFinish.size(), 1);
    // The multiplier for the counts below. A page with a bridge gets 1 theme call after the first
    // load, 2 after the second and 3 after the theme change; without a bridge each count is 0.
    const int themeCalls = bridgeClass.isEmpty() ? 0 : 1;
    QCOMPARE(callbacksAtFinish.first(), themeCalls);
    QCOMPARE(widget.page()->callbacks(QStringLiteral("themeChanged")).size(), themeCalls);

    // A second init (the field map's owner does that) keeps the bridge.
    zazirod::KxCommonJsApi* bridge = widget.jsApi();
    // The same address is loaded again, so a second loadFinish and a second theme push are due
    // even though the bridge object stays.
    widget.init(widget.url(), QStringLiteral("tavio"), true, 0);
    QCOMPARE(widget.jsApi(), bridge);
    QTRY_COMPARE(callbacksAtFinish.size(), 2);
    QCOMPARE(widget.page()->callbacks(QStringLiteral("themeChanged")).size(), 2 * themeCalls);

    // A theme change reaches the page, and is handled without one.
    Host::instance()->app()->setDarkTheme(true);
    // Read straight after the change without running the event loop, so the push has to happen
    // inside setDarkTheme().
    const QList<zazirod::KxPageCallback> themes = widget.page()->callbacks(QStringLiteral("themeChanged"));
    QCOMPARE(themes.size(), 3 * themeCalls);
    if (themeCalls)
      QCOMPARE(themes.last().text, QStringLiteral("{\"theme\":\"dark\"}"));
  }

  void failedLoadIsPassedOn()
  {
    // Set before the widget is made, so that the load stays open until finishLoad() decides how it
    // ends.
    zazirod::KxCommonWebWidget::setLoadFinishHeld(true);
    KQsSmartchartWebWidget widget(nullptr, m_window, FieldListPage, 0);
    QSignalSpy finished(&widget, &KQsSmartchartWebWidget::loadFinish);
    widget.init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
    // Gives a load that was not held the chance to finish, so the zero that follows means
    // something.
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 0);
    QVERIFY(widget.finishLoad(false));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // The theme is pushed after a failed load too. loadFinish passes the failure on but does not
    // suppress the push.
    QCOMPARE(widget.page()->callbacks().size(), 1);
    QCOMPARE(widget.page()->callbacks().first().text, QStringLiteral("{\"theme\":\"normal\"}"));
  }

  // Each type is run with the same paint event, and only the number of calls it causes differs.
  void onlyTheFieldMapIsToldOfPainting_data()
  {
    QTest::addColumn<int>("pageType");
    QTest::addColumn<int>("repaints");
    QTest::newRow("field list") << int(FieldListPage) << 0;
    QTest::newRow("interpretation") << int(InterpretationPage) << 0;
    QTest::newRow("field map") << int(FieldGraphPage) << 1;
  }
  void onlyTheFieldMapIsToldOfPainting()
  {
    QFETCH(int, pageType);
    QFETCH(int, repaints);
    auto widget = loadedWidget(pageType);
    QVERIFY(widget);
    // Sent directly to the widget, so there is exactly one paint to count and the window need not
    // be visible.
    QPaintEvent paint(QRect(0, 0, 10, 10));
    QCoreApplication::sendEvent(widget.get(), &paint);
    // The total is compared as well as the repaintWindow calls, so that a paint causing some other
    // call would be noticed.
    QCOMPARE(widget->page()->callbacks().size(), repaints);
    QCOMPARE(widget->page()->callbacks(QStringLiteral("repaintWindow")).size(), repaints);
  }

  void reloadKeepsAddressAndBridge()
  {
    auto widget = loadedWidget();
    QVERIFY(widget);
    zazirod::KxCommonJsApi* bridge = widget->jsApi();
    const QString url = widget->url();
    widget->onReloadWidget();
    QCOMPARE(widget->url(), url);
    QCOMPARE(widget->name(), QStringLiteral("tavio"));
    QCOMPARE(widget->jsApi(), bridge);
    // One finish from loadedWidget() and one from the reload. Waiting here also ends the reload
    // before the widget is destroyed.
    QTRY_COMPARE(widget->finishedLoadCount(), 2);
  }

  // The refused rows are methods that C++ code can call or emit on the bridge, plus one unknown
  // name. Being a slot or signal of the object is thus not enough for a page to reach it.
  void pageOperationsByName_data()
  {
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("dispatched");
    QTest::newRow("loadWebWidgetSucceed") << "loadWebWidgetSucceed" << true;
    QTest::newRow("showWindow") << "showWindow" << true;
    QTest::newRow("startDataAnalysis") << "startDataAnalysis" << true;
    QTest::newRow("status answer is the add-on's") << "getAnalysisStatus" << false;
    QTest::newRow("theme push is the add-on's") << "onSkinChanged" << false;
    QTest::newRow("page refresh is the add-on's") << "refreshPage" << false;
    QTest::newRow("page flags are the add-on's") << "setPageEnabled" << false;
    QTest::newRow("sign-in") << "login" << false;
    QTest::newRow("signal") << "FieldDataChanged" << false;
    QTest::newRow("QObject slot") << "deleteLater" << false;
    QTest::newRow("unknown") << "fetchSecrets" << false;
  }
  void pageOperationsByName()
  {
    QFETCH(QString, op);
    QFETCH(bool, dispatched);
    auto widget = loadedWidget();
    QVERIFY(widget);
    KxQsFieldListJsApi* bridge = fieldList(widget.get());
    QSignalSpy loaded(bridge, &KxQsSmartAnalysisJsApiBase::loadSucceed);
    QSignalSpy shown(bridge, &KxQsSmartJsApiBase::showView);
    // The counter is static and other tests raise it, so compare with the value before the call
    // and not with zero.
    const int logins = zazirod::KxCommonJsApi::loginRequestCount();

    const KxPageAnswer answer = widget->page()->call(op, {}, QStringLiteral("cb"));
    QCOMPARE(answer.dispatched, dispatched);
    QCOMPARE(loaded.size(), op == QLatin1String("loadWebWidgetSucceed") ? 1 : 0);
    QCOMPARE(shown.size(), op == QLatin1String("showWindow") ? 1 : 0);
    QCOMPARE(zazirod::KxCommonJsApi::loginRequestCount(), logins);
    // Checked for the refused names only. startDataAnalysis is let through and, as there is no
    // analysis in this test, sends a failure answer that would make the callback list non-empty.
    if (!dispatched) {
      QVERIFY(!answer.answered);
      QVERIFY(widget->page()->callbacks().isEmpty());
      QVERIFY(bridge->analysisStatusCallback().isEmpty());
    }
  }

  // The first three rows differ from the page host in one part each: host name, port or scheme.
  // The last keeps the address the page was loaded from and takes the setting away.
  void pagesOutsideThePageHostGetNothing_data()
  {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("pageUrl");
    QTest::newRow("other host") << kPageHost << "https://evil.test:8443" + kPagePath + "field";
    QTest::newRow("other port") << kPageHost << "https://pages.test:9443" + kPagePath + "field";
    QTest::newRow("plain http") << kPageHost << "http://pages.test:8443" + kPagePath + "field";
    QTest::newRow("no page host set") << QString() << kPageHost + kPagePath + "field";
  }
  void pagesOutsideThePageHostGetNothing()
  {
    QFETCH(QString, setting);
    QFETCH(QString, pageUrl);
    enterAnalysis();
    // A state that would be answered at once. If the call got through, the page would receive a
    // callback, so silence proves the refusal.
    m_analysis.stateValue = AnalysisRequestFailed;
    auto widget = loadedWidget();
    QVERIFY(widget);
    // Changed after loading, because the widget needs a valid page host to get its page at all.
    // The origin is therefore judged at the time of the call and not at the load.
    setPageHost(setting);
    widget->page()->navigate(pageUrl);
    KxQsFieldListJsApi* bridge = fieldList(widget.get());

    const KxPageAnswer answer = widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("cb"));
    QVERIFY(!answer.dispatched);
    QVERIFY(bridge->analysisStatusCallback().isEmpty());
    QCOMPARE(m_analysis.stateValue, int(AnalysisRequestFailed));
    widget->page()->call(QStringLiteral("sendInfoCollect"), {{QStringLiteral("eventName"), QStringLiteral("xo_x")}});
    QVERIFY(Host::instance()->usageEvents()->events().isEmpty());
    // Nor does the add-on's news reach it.
    bridge->refreshPage();
    bridge->onSkinChanged();
    QVERIFY(widget->page()->callbacks().isEmpty());
    // One drop for refreshPage and one for the theme push. The count shows that both were
    // attempted and held back, rather than not sent in the first place.
    QCOMPARE(widget->page()->droppedCallbacks(), 2);
  }

  // Rows with an empty result expect no callback at all, which is different from a failure answer.
  void analysisStatus_data()
  {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("result");
    // QJsonObject writes its keys in alphabetical order, so the expected texts list them that way:
    // "isMoreCell" comes before "msg" and "status".
    QTest::newRow("accepted") << 0 << R"({"msg":"Analysis table success.","status":true})";
    QTest::newRow("not an object") << 1 << R"({"msg":"Analysis table failed.","status":false})";
    QTest::newRow("not admitted") << 2 << R"({"isMoreCell":true,"msg":"parse result failed.","status":false})";
    QTest::newRow("undecodable") << 3 << R"({"msg":"Analysis table failed.","status":false})";
    QTest::newRow("not an array") << 4 << R"({"msg":"Analysis table failed.","status":false})";
    QTest::newRow("nothing to send") << 5 << R"({"msg":"Analysis table failed.","status":false})";
    QTest::newRow("model failed") << 6 << R"({"msg":"Analysis table failed.","status":false})";
    QTest::newRow("no network") << 7 << R"({"msg":"No network.","noNetwork":true,"status":false})";
    QTest::newRow("pending") << -1 << "";
    // State 8 sends nothing from here. The book name answer comes from startDataAnalysis itself,
    // which checks the name on each call.
    QTest::newRow("bad book name") << 8 << "";
    QTest::newRow("unknown") << 42 << "";
  }
  void analysisStatus()
  {
    QFETCH(int, state);
    QFETCH(QString, result);
    auto widget = loadedWidget();
    QVERIFY(widget);
    KxQsFieldListJsApi* bridge = fieldList(widget.get());
    // Without a stored callback there is nobody to answer, so the status is dropped and not kept
    // for later.
    bridge->getAnalysisStatus(0);
    QVERIFY(widget->page()->callbacks().isEmpty()); // no callback stored yet

    enterAnalysis(); // pending: only stores the callback
    widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("onStatus"));
    QCOMPARE(bridge->analysisStatusCallback(), QStringLiteral("onStatus"));
    QVERIFY(widget->page()->callbacks().isEmpty());

    // Called as a C++ slot, the way a connected signal would call it. It uses the callback name
    // that the page's last startDataAnalysis left in the bridge.
    bridge->getAnalysisStatus(state);
    const QList<zazirod::KxPageCallback> sent = widget->page()->callbacks();
    QCOMPARE(sent.size(), result.isEmpty() ? 0 : 1);
    if (!result.isEmpty()) {
      QCOMPARE(sent.first().function, QStringLiteral("onStatus"));
      QCOMPARE(QJsonDocument(resultOf(sent.first())).toJson(QJsonDocument::Compact), result.toUtf8());
    }
  }

  void startDataAnalysis_data()
  {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fields");
    QTest::addColumn<QString>("result");
    QTest::newRow("fields already there") << -1 << true << R"({"msg":"Analysis table success.","status":true})";
    // Existing fields are looked at before the state, so a page opened after a good analysis gets
    // success even with state 7.
    QTest::newRow("fields win over a failed state") << 7 << true << R"({"msg":"Analysis table success.","status":true})";
    QTest::newRow("request failed") << 7 << false << R"({"msg":"No network.","noNetwork":true,"status":false})";
    QTest::newRow("not admitted") << 2 << false << R"({"isMoreCell":true,"msg":"parse result failed.","status":false})";
    QTest::newRow("model failed") << 6 << false << R"({"msg":"Analysis table failed.","status":false})";
    QTest::newRow("still pending") << -1 << false << "";
    // State 0 without fields stays silent here, whereas getAnalysisStatus(0) answers success. The
    // page hears of it later through the stored callback.
    QTest::newRow("accepted, model coming") << 0 << false << "";
  }
  void startDataAnalysis()
  {
    QFETCH(int, state);
    QFETCH(bool, fields);
    QFETCH(QString, result);
    enterAnalysis();
    m_analysis.stateValue = state;
    m_analysis.fields = fields;
    auto widget = loadedWidget();
    QVERIFY(widget);

    const KxPageAnswer answer = widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("cb"));
    QVERIFY(answer.dispatched);
    // The call itself returns no answer, even when the result is known at once. The result always
    // travels through the callback, so the page needs just one way to receive it.
    QVERIFY(!answer.answered);
    const QList<zazirod::KxPageCallback> sent = widget->page()->callbacks();
    QCOMPARE(sent.size(), result.isEmpty() ? 0 : 1);
    if (!result.isEmpty())
      QCOMPARE(QJsonDocument(resultOf(sent.first())).toJson(QJsonDocument::Compact), result.toUtf8());
    // Asking for the status must not change it.
    QCOMPARE(m_analysis.stateValue, state);
    QCOMPARE(fieldList(widget.get())->analysisStatusCallback(), QStringLiteral("cb"));
  }

  void startDataAnalysisNeedsATextCallback_data()
  {
    QTest::addColumn<QVariant>("callback");
    // An invalid variant means that the key is left out of the context altogether, see the
    // isValid() test below.
    QTest::newRow("missing") << QVariant();
    QTest::newRow("empty") << QVariant(QString());
    QTest::newRow("number") << QVariant(12);
    // QVariant can turn some other types into text, but the bridge wants an actual string, so a
    // number is refused and so is a list holding a good name.
    QTest::newRow("list") << QVariant(QVariantList{QStringLiteral("cb")});
  }
  void startDataAnalysisNeedsATextCallback()
  {
    QFETCH(QVariant, callback);
    enterAnalysis();
    // Both this state and the bad book name would have visible effects: an answer, a new state and
    // a usage event. Their absence shows that the callback is checked before anything else.
    m_analysis.stateValue = AnalysisRequestFailed;
    documents()->setBookName(m_book.get(), QStringLiteral("bad[name]"));
    auto widget = loadedWidget();
    QVERIFY(widget);
    KxWebViewJSContext context;
    if (callback.isValid())
      context.setValue(QStringLiteral("callback"), callback);

    // Here the refusal comes back as the direct result of the call, since there is no callback to
    // send it to.
    const KxPageAnswer answer = widget->page()->call(QStringLiteral("startDataAnalysis"), context);
    QVERIFY(answer.answered);
    QCOMPARE(answer.result["status"].asBool(), false);
    QCOMPARE(answer.result["msg"].asString(), std::string("params error"));
    // Nothing changed: no callback stored, no answer sent, the state kept, no event.
    QVERIFY(fieldList(widget.get())->analysisStatusCallback().isEmpty());
    QVERIFY(widget->page()->callbacks().isEmpty());
    QCOMPARE(m_analysis.stateValue, int(AnalysisRequestFailed));
    QVERIFY(failEvents().isEmpty());
  }

  void startDataAnalysisWithABadBookName()
  {
    enterAnalysis();
    // The analysis has fields, which would otherwise mean success. The failure answer shows that
    // the name is checked before the fields.
    m_analysis.fields = true;
    documents()->setBookName(m_book.get(), QStringLiteral("a:b"));
    auto widget = loadedWidget();
    QVERIFY(widget);
    const QByteArray expected = R"({"isBookNameError":true,"msg":"analysis object new failed.","status":false})";

    // Two rounds, because each call must be answered while the state change and the usage event
    // happen on the first one only.
    for (int call = 0; call < 2; ++call) {
      widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("cb"));
      QCOMPARE(widget->page()->callbacks().size(), call + 1);
      QCOMPARE(QJsonDocument(resultOf(widget->page()->callbacks().last())).toJson(QJsonDocument::Compact), expected);
    }
    QCOMPARE(m_analysis.stateValue, int(AnalysisBadBookName));
    // The failure is reported once, when the state first becomes 8.
    const QList<KDcInfoC::Event> fails = failEvents();
    QCOMPARE(fails.size(), 1);
    QCOMPARE(fails.first().props.value(QStringLiteral("fail_reason")), QStringLiteral("bookname_fail"));

    // Without any analysis the page still learns of the name.
    m_managed->manager.bySheet.clear();
    widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("cb"));
    QCOMPARE(QJsonDocument(resultOf(widget->page()->callbacks().last())).toJson(QJsonDocument::Compact), expected);
    QCOMPARE(failEvents().size(), 1);
  }

  void startDataAnalysisWithoutTheWindowsAnalysis()
  {
    auto widget = loadedWidget();
    QVERIFY(widget);
    widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("cb"));
    // Same message as for a bad book name, but without "isBookNameError", since the name is
    // "Sales" here.
    QCOMPARE(QJsonDocument(resultOf(widget->page()->callbacks().last())).toJson(QJsonDocument::Compact),
             QByteArray(R"({"msg":"analysis object new failed.","status":false})"));

    // Only this operation falls back to the manager's current analysis.
    m_analysis.fields = true;
    m_managed->manager.current = &m_analysis;
    widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("cb"));
    QCOMPARE(resultOf(widget->page()->callbacks().last()).value(QLatin1String("status")).toBool(), true);
    // The two lookups differ on purpose: windowAnalysis() keeps to the window's sheet and gives
    // null, and windowAnalysisOrCurrent() takes the manager's current one when the sheet has none.
    QCOMPARE(fieldList(widget.get())->windowAnalysis(), nullptr);
    QCOMPARE(fieldList(widget.get())->windowAnalysisOrCurrent(), &m_analysis);
  }

  void bookName_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("plain") << "Sales" << false;
    // 218 is the longest length accepted, so this row and the next sit on either side of the
    // limit.
    QTest::newRow("218 characters") << QString(218, QLatin1Char('x')) << false;
    QTest::newRow("219 characters") << QString(219, QLatin1Char('x')) << true;
    // Length is counted in UTF-16 units and not in bytes. These 218 characters take 654 bytes in
    // UTF-8 and are still accepted.
    QTest::newRow("218 wide characters") << QString(218, QChar(0x6570)) << false;
    QTest::newRow("empty") << "" << true;
    // One row for each forbidden character, placed in the middle of the name, so a failure names
    // the character.
    for (const QChar c : QStringLiteral("\\/:?\"<>|[]"))
      QTest::newRow(qPrintable(QStringLiteral("with %1").arg(c))) << QStringLiteral("a%1b").arg(c) << true;
    QTest::newRow("other punctuation") << "a-b_c (1).xlsx" << false;
  }
  void bookName()
  {
    QFETCH(QString, name);
    QFETCH(bool, invalid);
    documents()->setBookName(m_book.get(), name);
    // Reads the name back first, so that a failure of the check below cannot come from a name that
    // was never stored.
    BStr stored;
    QVERIFY(SUCCEEDED(m_book->getName(stored.put())));
    QCOMPARE(stored.toQString(), name);
    QCOMPARE(isBookNameInvalid(), invalid);
  }

  void pageFlags()
  {
    auto widget = loadedWidget();
    QVERIFY(widget);
    KxQsFieldListJsApi* bridge = fieldList(widget.get());
    // Flags start out as all clear, so sending 0 first is no change and the page is not called.
    bridge->setPageEnabled(0); // all clear before anything was set: nothing
    QVERIFY(widget->page()->callbacks().isEmpty());

    // 1 + 4 + 16 = 21, the value lastPageFlags() returns below. The second, identical call must
    // add no callback.
    bridge->setPageEnabled(1 | 4 | 16);
    bridge->setPageEnabled(1 | 4 | 16);
    QCOMPARE(widget->page()->callbacks().size(), 1);
    const zazirod::KxPageCallback sent = widget->page()->callbacks().first();
    QCOMPARE(sent.function, QStringLiteral("setPageEnabled"));
    QVERIFY(sent.text.contains(QLatin1Char('\n'))); // the styled, multi-line form
    Json::Value status;
    std::string errors;
    // A named string, because the parser is given pointers into it and it has to live until
    // parse() returns.
    const std::string text = sent.text.toStdString();
    // newCharReader() hands over ownership of the reader, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    QVERIFY(reader->parse(text.data(), text.data() + text.size(), &status, &errors));
    // Checked before the lookups: operator[] on a non-const Json::Value adds a missing key, which
    // would change the size.
    QCOMPARE(status.size(), 5u);
    QCOMPARE(status["protectedCurSheet"].asBool(), true);
    QCOMPARE(status["emptySheet"].asBool(), false);
    QCOMPARE(status["protectedBook"].asBool(), true);
    QCOMPARE(status["isEdited"].asBool(), false);
    QCOMPARE(status["protectedSrcSheet"].asBool(), true);
    QCOMPARE(int(bridge->lastPageFlags()), 21);

    // Zero is sent this time because it differs from the last flags, 21. The page gets the five
    // names again with none of them true.
    bridge->setPageEnabled(0);
    QCOMPARE(widget->page()->callbacks().size(), 2);
    QVERIFY(!widget->page()->callbacks().last().text.contains(QLatin1String("true")));
  }

  void pageCallsOfTheAddOn()
  {
    auto widget = loadedWidget(FieldGraphPage);
    QVERIFY(widget);
    auto* bridge = qobject_cast<KxQsFieldGraphJsApi*>(widget->jsApi());
    bridge->refreshPage();
    bridge->resizePage();
    bridge->repaintWindow();
    Host::instance()->app()->setDarkTheme(true);
    // Pushes the current theme without comparing it with the last one sent, so a repeated theme
    // still causes a call.
    bridge->onSkinChanged();
    QStringList functions;
    QStringList texts;
    for (const zazirod::KxPageCallback& call : widget->page()->callbacks()) {
      functions << call.function;
      texts << call.text;
    }
    // The theme event of setDarkTheme and the direct push both arrive.
    QCOMPARE(functions, (QStringList{"refreshPage", "resizePage", "repaintWindow", "themeChanged", "themeChanged"}));
    QCOMPARE(texts, (QStringList{"", "", "", "{\"theme\":\"dark\"}", "{\"theme\":\"dark\"}"}));
  }

  void loginAsksTheHost()
  {
    auto widget = loadedWidget();
    QVERIFY(widget);
    const int before = zazirod::KxCommonJsApi::loginRequestCount();
    // Called from C++ here. The page itself cannot reach this by name, as the "sign-in" row of
    // pageOperationsByName shows.
    fieldList(widget.get())->login();
    QCOMPARE(zazirod::KxCommonJsApi::loginRequestCount(), before + 1);
  }

  void panelType()
  {
    auto widget = loadedWidget(InterpretationPage);
    QVERIFY(widget);
    auto* bridge = qobject_cast<KxQsInterpretationJsApi*>(widget->jsApi());
    // The answers follow an order of precedence: no analysis or one without a source gives
    // "analysis", a source gives "recommend", and a shown field map wins even while the source is
    // still set.
    QCOMPARE(bridge->getPanelType(nullptr), QStringLiteral("analysis"));
    QCOMPARE(bridge->getPanelType(&m_analysis), QStringLiteral("analysis"));
    m_analysis.source = activeSheetOf(m_window).get();
    QCOMPARE(bridge->getPanelType(&m_analysis), QStringLiteral("recommend"));
    m_analysis.fieldGraphShown = true;
    QCOMPARE(bridge->getPanelType(&m_analysis), QStringLiteral("fieldmap"));
  }

  // The expected text lists the properties sorted by key, with numbers in their text form: 2.5
  // becomes "d=2.5".
  void pageUsageEvents_data()
  {
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QString>("props");
    QTest::newRow("text and number") << QVariantMap{{"eventName", "xo_qs_page"}, {"props", QVariantMap{{"a", "x"}, {"n", 3}, {"d", 2.5}}}}
                                     << "a=x,d=2.5,n=3";
    QTest::newRow("empty value kept") << QVariantMap{{"eventName", "xo_qs_page"}, {"props", QVariantMap{{"e", ""}}}} << "e=";
    QTest::newRow("no props") << QVariantMap{{"eventName", "xo_qs_page"}} << "";
  }
  void pageUsageEvents()
  {
    QFETCH(QVariantMap, args);
    QFETCH(QString, props);
    auto widget = loadedWidget();
    QVERIFY(widget);
    const KxPageAnswer answer = widget->page()->call(QStringLiteral("sendInfoCollect"), args);
    QVERIFY(answer.dispatched && !answer.answered);
    const QList<KDcInfoC::Event> sent = Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_page"));
    QCOMPARE(sent.size(), 1);
    QHash<QString, QString> received = sent.first().props;
    // Its value depends on the plugin in use, so it is left out here and checked by
    // pagePluginVersionIsReplaced.
    received.remove(QStringLiteral("plugin_version"));
    QStringList pairs;
    for (auto it = received.cbegin(); it != received.cend(); ++it)
      pairs << it.key() + "=" + it.value();
    // QHash has no fixed order, so sort before comparing.
    pairs.sort();
    QCOMPARE(pairs.join(QLatin1Char(',')), props);
    QCOMPARE(sent.first().probability, 1);
    QVERIFY(sent.first().immediate);
  }

  // Each row breaks one argument: the name is missing, the name is not text, or the properties are
  // text where a map is needed.
  void pageUsageEventsWithBadArguments_data()
  {
    QTest::addColumn<QVariantMap>("args");
    QTest::newRow("no name") << QVariantMap{{"props", QVariantMap()}};
    QTest::newRow("name not text") << QVariantMap{{"eventName", 5}};
    QTest::newRow("props not a map") << QVariantMap{{"eventName", "xo_qs_page"}, {"props", "a=b"}};
  }
  void pageUsageEventsWithBadArguments()
  {
    QFETCH(QVariantMap, args);
    auto widget = loadedWidget();
    QVERIFY(widget);
    const KxPageAnswer answer = widget->page()->call(QStringLiteral("sendInfoCollect"), args);
    QVERIFY(answer.answered);
    QCOMPARE(answer.result["msg"].asString(), std::string("params error"));
    QVERIFY(Host::instance()->usageEvents()->events().isEmpty());
  }

  void pageUsageEventsWithoutDataCollection()
  {
    auto widget = loadedWidget();
    QVERIFY(widget);
    Host::instance()->app()->setHasDcInfo(false);
    // A numeric event name would get "params error" if it were looked at, so the missing answer
    // shows that the data collection test comes first.
    const KxPageAnswer answer = widget->page()->call(QStringLiteral("sendInfoCollect"), {{"eventName", 5}});
    // Put back before the checks: a failed QVERIFY returns at once, and cleanup() does not restore
    // this flag.
    Host::instance()->app()->setHasDcInfo(true);
    QVERIFY(answer.dispatched && !answer.answered); // not even read
    QVERIFY(Host::instance()->usageEvents()->events().isEmpty());
  }

  void pagePluginVersionIsReplaced()
  {
    auto widget = loadedWidget();
    QVERIFY(widget);
    widget->page()->call(QStringLiteral("sendInfoCollect"),
                         {{"eventName", "xo_qs_page"}, {"props", QVariantMap{{"plugin_version", "9.9"}}}});
    const QString version = pluginVersion();
    const QString sent = Host::instance()->usageEvents()->events().first().props.value(QStringLiteral("plugin_version"));
    // The add-on's version replaces the page's only when there is one. With an empty version the
    // page's "9.9" stays.
    QCOMPARE(sent, version.isEmpty() ? QStringLiteral("9.9") : version);
  }

  void broadcastGoesToTheOtherPages()
  {
    auto sender = loadedWidget();
    auto receiver = loadedWidget(InterpretationPage);
    QVERIFY(sender && receiver);
    const int before = KxQsSmartJsApiBase::customMessageHelper()->messageCount();
    // The operation is found by its name as text, so this spelling has to match the slot's
    // exactly.
    widgetCall(sender.get(), QStringLiteral("boardcastCustomMessage"), {{"type", "fieldsChanged"}});
    // The message counts once, however many pages receive it. The helper is shared between
    // bridges, hence the comparison with the earlier count.
    QCOMPARE(KxQsSmartJsApiBase::customMessageHelper()->messageCount(), before + 1);
    QCOMPARE(receiver->page()->customMessages().size(), 1);
    QCOMPARE(receiver->page()->customMessages().first().value(QStringLiteral("type")).toString(),
             QStringLiteral("fieldsChanged"));
    QVERIFY(sender->page()->customMessages().isEmpty());
  }

  // SIGNAL and SLOT compare type names as text at run time. BOOL and int, or qint32 and int, do
  // not match there even if they are the same type, and a mismatch merely makes connect() return
  // false. That is why each connect is wrapped in QVERIFY.
  void connectionsBySignature()
  {
    auto list = loadedWidget();
    auto interpretation = loadedWidget(InterpretationPage);
    QVERIFY(list && interpretation);
    KxQsFieldListJsApi* listBridge = fieldList(list.get());
    auto* interpretationBridge = qobject_cast<KxQsInterpretationJsApi*>(interpretation->jsApi());
    Listener listener;
    // Spelled as the controller spells them.
    QVERIFY(connect(listBridge, SIGNAL(FieldDataChanged(BOOL)), &listener, SLOT(onFieldDataChanged(BOOL))));
    QVERIFY(connect(listBridge, SIGNAL(ReceiveData()), &listener, SLOT(onSendUnderstand())));
    QVERIFY(connect(listBridge, SIGNAL(parseAnalysis(qint32)), interpretationBridge, SLOT(getAnalysisStatus(qint32))));
    QVERIFY(connect(interpretationBridge, SIGNAL(notifyExit(KxWebViewJSContext&)), &listener,
                    SLOT(exitSmartAnalysis(KxWebViewJSContext&))));

    emit listBridge->FieldDataChanged(1);
    emit listBridge->ReceiveData();
    // The signal takes a non-const reference, so the context has to be a named variable.
    KxWebViewJSContext context;
    context.setValue(QStringLiteral("callback"), QStringLiteral("onExit"));
    emit interpretationBridge->notifyExit(context);
    QCOMPARE(listener.heard, (QStringList{"fieldDataChanged 1", "sendUnderstand", "exit onExit"}));

    enterAnalysis();
    // Stores the callback in the interpretation bridge. With the analysis pending nothing is sent
    // yet, so the single call counted below comes from the signal.
    interpretation->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("onStatus"));
    emit listBridge->parseAnalysis(AnalysisRequestFailed);
    QCOMPARE(interpretation->page()->callbacks(QStringLiteral("onStatus")).size(), 1);
    // The status goes to the page whose bridge is connected, not to the one whose bridge raised
    // the signal.
    QVERIFY(list->page()->callbacks().isEmpty());
  }

  void themeEventWithoutABridgeIsHandled()
  {
    KQsSmartchartWebWidget widget(nullptr, m_window, 3, 0);
    widget.init(kPageHost + kPagePath + "field", QStringLiteral("tavio"), true, 0);
    QEvent theme(static_cast<QEvent::Type>(KxApplication::ThemeChangeEvent));
    // sendEvent() returns what the widget's event handling returned, so true means handled even
    // though there was no bridge to push to.
    QVERIFY(QCoreApplication::sendEvent(&widget, &theme));
    QVERIFY(widget.page()->callbacks().isEmpty());
  }

  void topLevelWindowIsTheHostWindow()
  {
    auto* widget = new KQsSmartchartWebWidget(m_window, m_window, FieldListPage, 0);
    widget->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
    QCOMPARE(widget->jsApi()->topLevelWindow(), m_window);
    // The window is the parent here and would keep the widget alive for the tests that follow, so
    // it is deleted by hand.
    delete widget;
  }

private:
  // Returns void because QVERIFY leaves the function with a plain return. A failure in here is
  // recorded, but the calling test carries on.
  static void widgetCall(KQsSmartchartWebWidget* widget, const QString& op, const QVariantMap& args)
  {
    QVERIFY(widget->page()->call(op, args).dispatched);
  }
};

// The moc include after this is needed because Listener and TestPageBridge declare Q_OBJECT in a
// source file.
QS_HOST_TEST_MAIN(TestPageBridge)
#include "tst_pagebridge.moc"
