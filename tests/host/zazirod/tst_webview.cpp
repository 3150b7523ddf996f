// The web-view stand-in: page calls dispatched by name, answers kept in the call's context,
// the page origin rule, loading and the bridge's lifetime, JSON conversions.

#include <zazirod/ConvertJsonHelper.h>
#include <zazirod/KxCommonJsApi.h>
#include <zazirod/KxCommonJsApiHelper.h>
#include <zazirod/KxCommonWebWidget.h>
#include <zazirod/KxWebPage.h>
#include <zazirod/KxWebViewJsApiRunner.h>
#include <zazirod/PageOrigin.h>

#include <json/value.h>

#include <QApplication>
#include <QtTest>

#include <memory>

using zazirod::KxCommonJsApi;
using zazirod::KxCommonWebWidget;
using zazirod::KxPageAnswer;

namespace {

const QString kOrigin = QStringLiteral("https://pages.test:8443");
const QString kPage = QStringLiteral("https://pages.test:8443/app/index.html#/field");

class TestBridge : public KxCommonJsApi
{
  Q_OBJECT
public:
  explicit TestBridge(KxWebViewJsApiRunner* runner) : KxCommonJsApi(runner) {}
  QString pageOrigin() const override { return kOrigin; }

  QStringList calls;

public slots:
  void echo(KxWebViewJSContext& context)
  {
    calls << QStringLiteral("echo");
    Json::Value result(Json::objectValue);
    result["status"] = true;
    result["value"] = parseContextArgs(context).value(QStringLiteral("value")).toString().toStdString();
    setResult(context, result);
  }
  void silent(KxWebViewJSContext&) { calls << QStringLiteral("silent"); }
  void later(KxWebViewJSContext& context)
  {
    calls << QStringLiteral("later");
    callbackToJS(context.getValue(QStringLiteral("callback")).toString(), QStringLiteral("{\"done\":true}"), true);
  }
  void withInt(int) { calls << QStringLiteral("withInt"); }
  void noArgs() { calls << QStringLiteral("noArgs"); }
  void byValue(KxWebViewJSContext) { calls << QStringLiteral("byValue"); }
  void twoArgs(KxWebViewJSContext&, int) { calls << QStringLiteral("twoArgs"); }

signals:
  void signalOp(KxWebViewJSContext& context);

protected slots:
  void guarded(KxWebViewJSContext&) { calls << QStringLiteral("guarded"); }

private slots:
  void hidden(KxWebViewJSContext&) { calls << QStringLiteral("hidden"); }
};

class TestWidget : public KxCommonWebWidget
{
  Q_OBJECT
public:
  using KxCommonWebWidget::KxCommonWebWidget;

  KxCommonJsApi* createJsApi() override
  {
    ++factoryCalls;
    if (!m_bridge)
      m_bridge = new TestBridge(jsApiRunner());
    return m_bridge;
  }
  TestBridge* bridge() const { return m_bridge; }

  int factoryCalls = 0;
  QList<bool> finished;
  // What the bridge looked like when init returned.
  bool bridgeAtInitReturn = false;

protected:
  void onPageLoadFinished(bool ok) override { finished << ok; }

private:
  QPointer<TestBridge> m_bridge;
};

// A factory that builds a fresh bridge on every call.
class CarelessWidget : public KxCommonWebWidget
{
  Q_OBJECT
public:
  KxCommonJsApi* createJsApi() override { return new TestBridge(jsApiRunner()); }
};

} // namespace

class TestWebView : public QObject
{
  Q_OBJECT

private slots:
  void cleanup() { KxCommonWebWidget::setLoadFinishHeld(false); }

  void dispatchesPublicContextSlotsOnly_data()
  {
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("dispatched");
    QTest::newRow("public slot") << "silent" << true;
    QTest::newRow("unknown name") << "missing" << false;
    QTest::newRow("empty name") << "" << false;
    QTest::newRow("full signature as name") << "silent(KxWebViewJSContext&)" << false;
    QTest::newRow("other parameter") << "withInt" << false;
    QTest::newRow("no parameter") << "noArgs" << false;
    QTest::newRow("context by value") << "byValue" << false;
    QTest::newRow("more parameters") << "twoArgs" << false;
    QTest::newRow("signal") << "signalOp" << false;
    QTest::newRow("protected slot") << "guarded" << false;
    QTest::newRow("private slot") << "hidden" << false;
    QTest::newRow("QObject slot") << "deleteLater" << false;
  }
  void dispatchesPublicContextSlotsOnly()
  {
    QFETCH(QString, op);
    QFETCH(bool, dispatched);
    TestWidget widget;
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    int signalled = 0;
    connect(widget.bridge(), &TestBridge::signalOp, this, [&](KxWebViewJSContext&) { ++signalled; });

    const KxPageAnswer answer = widget.page()->call(op);
    QCOMPARE(answer.dispatched, dispatched);
    QCOMPARE(widget.bridge()->calls.size(), dispatched ? 1 : 0);
    QCOMPARE(signalled, 0);
    QVERIFY(!answer.answered);
    QCOMPARE(widget.page()->answers().size(), 1);
  }

  void callsFromOtherThreadsAreRefused()
  {
    TestWidget widget;
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    KxPageAnswer answer;
    answer.dispatched = true;
    std::unique_ptr<QThread> thread(QThread::create([&] { answer = widget.page()->call(QStringLiteral("silent")); }));
    thread->start();
    QVERIFY(thread->wait(60000));  // generous: a busy machine may start the thread late
    QVERIFY(!answer.dispatched);
    QVERIFY(widget.bridge()->calls.isEmpty());
  }

  void answerIsStoredInTheContext()
  {
    TestWidget widget;
    widget.init(kPage, QStringLiteral("tavio"), true, 0);

    KxWebViewJSContext context;
    context.setArgs({{QStringLiteral("value"), QStringLiteral("abc")}});
    QVERIFY(!context.hasResult());
    const KxPageAnswer answer = widget.page()->call(QStringLiteral("echo"), context);
    QVERIFY(answer.dispatched && answer.answered);
    QVERIFY(context.hasResult());
    QCOMPARE(QString::fromStdString(context.result()["value"].asString()), QStringLiteral("abc"));
    QCOMPARE(context.originWidget(), &widget);

    // A slot that answers nothing leaves the call without a result, unlike any answer.
    KxWebViewJSContext unanswered;
    const KxPageAnswer none = widget.page()->call(QStringLiteral("silent"), unanswered);
    QVERIFY(none.dispatched);
    QVERIFY(!none.answered);
    QVERIFY(!unanswered.hasResult());
    QVERIFY(widget.page()->callbacks().isEmpty());

    // Another bridge may answer a context it was handed.
    TestBridge other(nullptr);
    other.setResult(unanswered, Json::Value(true));
    QVERIFY(unanswered.hasResult());
  }

  void missingArgumentReadsEmpty()
  {
    TestBridge bridge(nullptr);
    KxWebViewJSContext context;
    context.setArgs({{QStringLiteral("a"), 1}});
    const QVariantMap args = bridge.parseContextArgs(context);
    QCOMPARE(args.value(QStringLiteral("a")).toInt(), 1);
    QVERIFY(!args.value(QStringLiteral("b")).isValid());
    QVERIFY(args.value(QStringLiteral("b")).toString().isEmpty());
    QCOMPARE(context.getValue(QStringLiteral("callback"), QString()).toString(), QString());
  }

  void callbacksAreRecordedInOrder()
  {
    TestWidget widget;
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    widget.page()->call(QStringLiteral("later"), {}, QStringLiteral("first"));
    widget.page()->call(QStringLiteral("later"), {}, QString());
    widget.bridge()->callbackToJS(QStringLiteral("refreshPage"), QString(), true);

    const QList<zazirod::KxPageCallback> calls = widget.page()->callbacks();
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[0].function, QStringLiteral("first"));
    QCOMPARE(calls[0].text, QStringLiteral("{\"done\":true}"));
    QCOMPARE(calls[1].function, QString()); // an empty name is accepted
    QCOMPARE(calls[2].function, QStringLiteral("refreshPage"));
    QCOMPARE(widget.page()->callbacks(QStringLiteral("refreshPage")).size(), 1);
    QCOMPARE(widget.page()->takeCallbacks().size(), 3);
    QVERIFY(widget.page()->callbacks().isEmpty());
  }

  void pageOrigin_data()
  {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("under");
    QTest::newRow("same origin") << kPage << kOrigin << true;
    QTest::newRow("origin with slash") << kPage << kOrigin + "/" << true;
    QTest::newRow("host case") << "https://PAGES.test:8443/x" << kOrigin << true;
    QTest::newRow("default port both ways") << "https://pages.test/x" << "https://pages.test:443" << true;
    QTest::newRow("plain http") << "http://pages.test:8443/x" << kOrigin << false;
    QTest::newRow("other port") << "https://pages.test:9443/x" << kOrigin << false;
    QTest::newRow("default port") << "https://pages.test/x" << kOrigin << false;
    QTest::newRow("other host") << "https://evil.test:8443/x" << kOrigin << false;
    QTest::newRow("sub-domain") << "https://evil.pages.test:8443/x" << kOrigin << false;
    QTest::newRow("suffix") << "https://pages.test.evil:8443/x" << kOrigin << false;
    QTest::newRow("user info") << "https://pages.test:8443@evil.test/x" << kOrigin << false;
    QTest::newRow("file") << "file:///pages.test/x" << kOrigin << false;
    QTest::newRow("relative") << "/app/index.html" << kOrigin << false;
    QTest::newRow("empty page") << "" << kOrigin << false;
    QTest::newRow("no origin") << kPage << "" << false;
    QTest::newRow("http origin") << "http://pages.test:8443/x" << "http://pages.test:8443" << false;
  }
  void pageOrigin()
  {
    QFETCH(QString, page);
    QFETCH(QString, origin);
    QFETCH(bool, under);
    QCOMPARE(zazirod::isPageUnderOrigin(page, origin), under);
  }

  void foreignPageGetsNothing()
  {
    TestWidget widget;
    widget.init(QStringLiteral("https://evil.test/index.html"), QStringLiteral("tavio"), true, 0);
    KxWebViewJSContext context;
    const KxPageAnswer answer = widget.page()->call(QStringLiteral("echo"), context);
    QVERIFY(!answer.dispatched);
    QVERIFY(!context.hasResult());
    QVERIFY(widget.bridge()->calls.isEmpty());

    // A trusted page that navigates away neither calls the bridge nor hears from it.
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    QVERIFY(widget.page()->call(QStringLiteral("silent")).dispatched);
    widget.page()->navigate(QStringLiteral("https://evil.test/steal.html"));
    QVERIFY(!widget.page()->call(QStringLiteral("later"), {}, QStringLiteral("cb")).dispatched);
    widget.bridge()->callbackToJS(QStringLiteral("refreshPage"), QStringLiteral("secret"), true);
    QVERIFY(widget.page()->callbacks().isEmpty());
    QCOMPARE(widget.page()->droppedCallbacks(), 1);
    QCOMPARE(widget.bridge()->calls, QStringList{QStringLiteral("silent")});
  }

  void initCreatesTheBridgeAtOnceAndKeepsIt()
  {
    TestWidget widget;
    QVERIFY(!widget.jsApi());
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    QVERIFY(widget.jsApi());
    QCOMPARE(widget.jsApi(), widget.bridge());
    QCOMPARE(widget.jsApi()->parent(), &widget);
    QCOMPARE(widget.factoryCalls, 1);
    // The end of the load comes from the event loop, not from inside init.
    QVERIFY(widget.finished.isEmpty());
    QTRY_COMPARE(widget.finished, QList<bool>{true});

    KxCommonJsApi* first = widget.jsApi();
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    QCOMPARE(widget.jsApi(), first);
    QTRY_COMPARE(widget.finished.size(), 2);
    widget.reload(widget.url(), QStringLiteral("tavio"));
    QTRY_COMPARE(widget.finished.size(), 3);
    QCOMPARE(widget.jsApi(), first);
    QCOMPARE(widget.loadCount(), 3);
    QCOMPARE(widget.name(), QStringLiteral("tavio"));
  }

  void strayBridgesOfACarelessFactoryAreFreed()
  {
    CarelessWidget widget;
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    QPointer<KxCommonJsApi> first = widget.jsApi();
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    QCOMPARE(widget.jsApi(), first.data());
    QCOMPARE(widget.findChildren<TestBridge*>().size(), 1);
  }

  void heldLoadsEndOnRequest()
  {
    KxCommonWebWidget::setLoadFinishHeld(true);
    TestWidget widget;
    widget.init(kPage, QStringLiteral("tavio"), true, 0);
    QCoreApplication::processEvents();
    QVERIFY(widget.finished.isEmpty());
    QCOMPARE(widget.pendingLoadCount(), 1);
    QVERIFY(widget.finishLoad(false));
    QCOMPARE(widget.finished, QList<bool>{false});
    QVERIFY(!widget.finishLoad(true));
  }

  void widgetOwnsItsBridge()
  {
    auto widget = std::make_unique<TestWidget>();
    widget->init(kPage, QStringLiteral("tavio"), true, 0);
    QPointer<KxCommonJsApi> bridge = widget->jsApi();
    QVERIFY(KxCommonWebWidget::liveWidgets().contains(widget.get()));
    // A load still pending when the widget goes must not reach it.
    widget.reset();
    QVERIFY(bridge.isNull());
    QCoreApplication::processEvents();
    QVERIFY(KxCommonWebWidget::liveWidgets().isEmpty());
  }

  void topLevelWindowFollowsTheWidget()
  {
    QWidget window;
    auto* widget = new TestWidget(&window);
    widget->init(kPage, QStringLiteral("tavio"), true, 0);
    QCOMPARE(widget->jsApi()->topLevelWindow(), &window);

    TestBridge detached(widget->jsApiRunner());
    delete widget;
    QCOMPARE(detached.topLevelWindow(), nullptr);
    detached.callbackToJS(QStringLiteral("x"), QString(), true); // no web view: nothing, no crash
    QCOMPARE(TestBridge(nullptr).topLevelWindow(), nullptr);
  }

  void loginIsRecorded()
  {
    TestBridge bridge(nullptr);
    const int before = KxCommonJsApi::loginRequestCount();
    KxWebViewJSContext context;
    bridge.login(context);
    QCOMPARE(KxCommonJsApi::loginRequestCount(), before + 1);
  }

  void broadcastReachesTheOtherPages()
  {
    TestWidget sender;
    TestWidget receiver;
    TestWidget foreign;
    sender.init(kPage, QStringLiteral("tavio"), true, 0);
    receiver.init(kPage, QStringLiteral("tavio"), true, 0);
    foreign.init(QStringLiteral("https://evil.test/"), QStringLiteral("tavio"), true, 0);

    zazirod::KxCommonJsApiHelper helper;
    KxWebViewJSContext context;
    context.setArgs({{QStringLiteral("type"), QStringLiteral("hello")}});
    helper.boardcastCustomMessage(sender.jsApi(), context);

    QCOMPARE(helper.messages().size(), 1);
    QCOMPARE(helper.messages()[0].sender.data(), sender.jsApi());
    QCOMPARE(receiver.page()->customMessages().size(), 1);
    QCOMPARE(receiver.page()->customMessages()[0].value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    QVERIFY(sender.page()->customMessages().isEmpty());
    QVERIFY(foreign.page()->customMessages().isEmpty());
  }

  // A page that broadcasts in a loop leaves only the latest messages behind.
  void broadcastsInALoopKeepTheLatest()
  {
    TestWidget sender;
    TestWidget receiver;
    sender.init(kPage, QStringLiteral("tavio"), true, 0);
    receiver.init(kPage, QStringLiteral("tavio"), true, 0);

    zazirod::KxCommonJsApiHelper helper;
    const int sent = 1000;
    for (int i = 0; i < sent; ++i) {
      KxWebViewJSContext context;
      context.setArgs({{QStringLiteral("n"), i}});
      helper.boardcastCustomMessage(sender.jsApi(), context);
    }

    QCOMPARE(helper.messageCount(), sent);
    QCOMPARE(helper.messages().size(), int(zazirod::KxCommonJsApiHelper::KeptMessages));
    QCOMPARE(helper.messages().last().args.value(QStringLiteral("n")).toInt(), sent - 1);
    const QList<QVariantMap> received = receiver.page()->customMessages();
    QCOMPARE(received.size(), int(zazirod::KxWebPage::KeptCustomMessages));
    QCOMPARE(received.first().value(QStringLiteral("n")).toInt(), sent - received.size());
    QCOMPARE(received.last().value(QStringLiteral("n")).toInt(), sent - 1);
  }

  void contextIsARegisteredMetaType()
  {
    QVERIFY(registerWebViewJSContextType() > 0);
    QCOMPARE(QMetaType::type("KxWebViewJSContext"), qMetaTypeId<KxWebViewJSContext>());
    KxWebViewJSContext context;
    context.setValue(QStringLiteral("callback"), QStringLiteral("cb"));
    const QVariant boxed = QVariant::fromValue(context);
    QCOMPARE(boxed.value<KxWebViewJSContext>().getValue(QStringLiteral("callback")).toString(), QStringLiteral("cb"));
  }

  void variantMapSerialize_data()
  {
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QVariantMap() << "{}";
    QTest::newRow("invalid is null") << QVariantMap{{"a", QVariant()}} << "{\"a\":null}";
    QTest::newRow("nested invalid") << QVariantMap{{"r", QVariantMap{{"msg", QVariant()}}}} << "{\"r\":{\"msg\":null}}";
    QTest::newRow("answer") << QVariantMap{{"callstatus", "ok"}, {"result", QVariantMap{{"status", false}, {"msg", "No network."}}}}
                            << "{\"callstatus\":\"ok\",\"result\":{\"msg\":\"No network.\",\"status\":false}}";
    QTest::newRow("list and text") << QVariantMap{{"l", QVariantList{1, "字"}}} << "{\"l\":[1,\"字\"]}";
  }
  void variantMapSerialize()
  {
    QFETCH(QVariantMap, map);
    QFETCH(QString, text);
    QCOMPARE(ConvertJsonHelper::variantMapSerialize(map), text);
  }

  void jsonToVariant()
  {
    Json::Value value(Json::objectValue);
    value["n"] = Json::Value();
    value["i"] = 3;
    value["d"] = 2.5;
    value["b"] = true;
    value["s"] = "月份";
    value["a"].append(1);
    value["a"].append("x");
    value["o"]["k"] = "v";

    const QVariantMap map = ConvertJsonHelper::jsonToVariant(value).toMap();
    QVERIFY(map.contains(QStringLiteral("n")));
    QVERIFY(map.value(QStringLiteral("n")).isNull());
    QCOMPARE(map.value(QStringLiteral("i")).userType(), int(QMetaType::Double));
    QCOMPARE(map.value(QStringLiteral("i")).toDouble(), 3.0);
    QCOMPARE(map.value(QStringLiteral("d")).toDouble(), 2.5);
    QCOMPARE(map.value(QStringLiteral("b")).toBool(), true);
    QCOMPARE(map.value(QStringLiteral("s")).toString(), QStringLiteral("月份"));
    QCOMPARE(map.value(QStringLiteral("a")).toList(), (QVariantList{1.0, QStringLiteral("x")}));
    QCOMPARE(map.value(QStringLiteral("o")).toMap().value(QStringLiteral("k")).toString(), QStringLiteral("v"));
    // Back to text, null stays null.
    QCOMPARE(ConvertJsonHelper::variantMapSerialize({{QStringLiteral("n"), map.value(QStringLiteral("n"))}}),
             QStringLiteral("{\"n\":null}"));
  }
};

QTEST_MAIN(TestWebView)
#include "tst_webview.moc"
