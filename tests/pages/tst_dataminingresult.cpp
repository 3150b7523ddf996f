// The data-mining answer as the field-list bridge reads it: the envelope, the cipher text,
// the states it leads to, the page's answer and the usage events, for the current analysis
// and for the quiet decoding of another one.

#include "FakeAnalysis.h"

#include "analysis/model/AnalysisState.h"
#include "frame/KPayloadCipher.h"
#include "pages/DataminingAnswer.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/KxQsFieldListJsApi.h"
#include "pages/SmartchartPageUrls.h"
#include "recognition/AnswerDocument.h"
#include "recognition/GzipCodec.h"

#include <hostshell/HostTestMain.h>
#include <qor/KDcInfoC.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxWebPage.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <memory>

#include <zlib.h>

Q_DECLARE_METATYPE(HRESULT)

namespace {

void setAddonSetting(const QString& key, const QString& value)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  settings.setValue(key, value);
}

QByteArray freshKey()
{
  QByteArray key(32, '\0');
  for (char& byte : key)
    byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
  return key;
}

// The answer text with %C replaced by the cipher of the gzipped payload and %P by the cipher
// of the payload as it is (not compressed).
QJsonDocument answerOf(QByteArray text, const QByteArray& payload)
{
  QByteArray compressed;
  gzipCompress(payload, compressed);
  text.replace("%C", encryptPayload(compressed).toLatin1());
  text.replace("%P", encryptPayload(payload).toLatin1());
  return QJsonDocument::fromJson(text);
}

QStringList failReasons()
{
  QStringList reasons;
  for (const KDcInfoC::Event& event : Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_fail")))
    reasons << event.props.value(QStringLiteral("fail_reason"));
  return reasons;
}

QByteArray resultText(const zazirod::KxPageCallback& callback)
{
  const QJsonObject answer = QJsonDocument::fromJson(callback.text.toUtf8()).object();
  return QJsonDocument(answer.value(QLatin1String("result")).toObject()).toJson(QJsonDocument::Compact);
}

const QByteArray kTables = R"([{"label":"Table1"}])";

// A gzip stream of a JSON array padded with `blanks` spaces, deflated piece by piece so the
// plain text never exists in memory: a few hundred kilobytes that inflate past any cap.
QByteArray inflationBomb(qint64 blanks)
{
  z_stream stream{};
  deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  QByteArray out;
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  const auto feed = [&](const QByteArray& piece, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
    stream.avail_in = uInt(piece.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = uInt(buffer.size());
      deflate(&stream, flush);
      out.append(buffer.constData(), buffer.size() - int(stream.avail_out));
    } while (stream.avail_out == 0);
  };
  feed(kTables, Z_NO_FLUSH);
  const QByteArray spaces(1 << 20, ' ');
  for (qint64 fed = 0; fed < blanks; fed += spaces.size())
    feed(spaces, Z_NO_FLUSH);
  feed(QByteArray(), Z_FINISH);
  deflateEnd(&stream);
  return out;
}

} // namespace

class TestDataminingResult : public QObject
{
  Q_OBJECT

  std::unique_ptr<InstalledManager> m_managed;
  std::unique_ptr<KQsSmartchartWebWidget> m_widget;
  FakeSmartAnalysis m_analysis;

  KxQsFieldListJsApi* bridge() const { return qobject_cast<KxQsFieldListJsApi*>(m_widget->jsApi()); }

private slots:
  void initTestCase()
  {
    setAddonSetting(QStringLiteral("pageHost"), QStringLiteral("https://pages.test"));
    setAddonSetting(QStringLiteral("payloadKey"), QString::fromLatin1(freshKey().toHex()));
  }

  void init()
  {
    m_managed = std::make_unique<InstalledManager>();
    m_analysis = FakeSmartAnalysis();
    m_widget = std::make_unique<KQsSmartchartWebWidget>(nullptr, Host::instance()->mainWindow(), FieldListPage, 0);
    m_widget->init(tavio::smartchartPageUrl(FieldListPage), QStringLiteral("tavio"), true, 0);
    QTRY_COMPARE(m_widget->finishedLoadCount(), 1);
    m_widget->page()->call(QStringLiteral("startDataAnalysis"), {}, QStringLiteral("onStatus"));
    m_widget->page()->clearRecords();
    Host::instance()->usageEvents()->clear();
  }

  void cleanup()
  {
    m_widget.reset();
    m_managed.reset();
  }

  void currentAnalysis_data()
  {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<HRESULT>("applyResult");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("fails");
    QTest::addColumn<int>("quietState");

    const QByteArray success = R"({"msg":"Analysis table success.","status":true})";
    const QByteArray failed = R"({"msg":"Analysis table failed.","status":false})";
    const QStringList clean{QStringLiteral("cleandata_fail")};
    QTest::newRow("passed") << QByteArray(R"({"isPass":true,"msg":"ok","data":{"datamining_cipher":"%C"}})") << kTables
                            << S_OK << 0 << success << QStringList() << 0;
    QTest::newRow("no isPass counts as passed") << QByteArray(R"({"data":{"datamining_cipher":"%C"}})") << kTables
                                                << S_OK << 0 << success << QStringList() << 0;
    QTest::newRow("pivot-source key only") << QByteArray(R"({"data":{"dataminingpivottable_cipher":"%C"}})")
                                           << kTables << S_OK << 0 << success << QStringList() << 0;
    QTest::newRow("null key falls back to the pivot-source key")
        << QByteArray(R"({"data":{"datamining_cipher":null,"dataminingpivottable_cipher":"%C"}})") << kTables << S_OK
        << 0 << success << QStringList() << 0;
    QTest::newRow("not passed") << QByteArray(R"({"isPass":false,"msg":"too many cells"})") << kTables << S_OK << 2
                                << QByteArray(R"({"isMoreCell":true,"msg":"parse result failed. msg from server:too many cells","status":false})")
                                << QStringList{QStringLiteral("oversized")} << 2;
    QTest::newRow("not an object") << QByteArray("[1,2]") << kTables << S_OK << 1
                                   << QByteArray(R"({"msg":"parse result failed. msg from server:","status":false})")
                                   << clean << 1;
    QTest::newRow("no cipher") << QByteArray(R"({"isPass":true,"data":{}})") << kTables << S_OK << 3 << failed << clean
                               << 3;
    QTest::newRow("cipher not a string") << QByteArray(R"({"data":{"datamining_cipher":12}})") << kTables << S_OK << 3
                                         << failed << clean << 3;
    QTest::newRow("cipher garbage") << QByteArray(R"({"data":{"datamining_cipher":"!!not base64!!"}})") << kTables
                                    << S_OK << 3 << failed << clean << 3;
    QTest::newRow("payload not compressed") << QByteArray(R"({"data":{"datamining_cipher":"%P"}})") << kTables << S_OK
                                            << 3 << failed << clean << 3;
    QTest::newRow("payload not JSON") << QByteArray(R"({"data":{"datamining_cipher":"%C"}})") << QByteArray("[{oops")
                                      << S_OK << 4 << failed << clean << 4;
    QTest::newRow("payload an object") << QByteArray(R"({"data":{"datamining_cipher":"%C"}})")
                                       << QByteArray(R"({"label":"Table1"})") << S_OK << 4 << failed << clean << 4;
    QTest::newRow("payload empty") << QByteArray(R"({"msg":"no table","data":{"datamining_cipher":"%C"}})")
                                   << QByteArray("[]") << S_OK << 5
                                   << QByteArray(R"({"msg":"parse result failed. msg from server:no table","status":false})")
                                   << clean << 5;
    QTest::newRow("model fails") << QByteArray(R"({"data":{"datamining_cipher":"%C"}})") << kTables << E_FAIL << 6
                                 << failed << clean << 6;
    QTest::newRow("model build cancelled") << QByteArray(R"({"data":{"datamining_cipher":"%C"}})") << kTables
                                           << E_ABORT << 0 << failed << clean << 6;
  }
  void currentAnalysis()
  {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, payload);
    QFETCH(HRESULT, applyResult);
    QFETCH(int, state);
    QFETCH(QByteArray, result);
    QFETCH(QStringList, fails);
    m_analysis.applyResult = applyResult;
    int callbacksAtReceiveData = -1;
    connect(bridge(), &KxQsFieldListJsApi::ReceiveData, this,
            [&] { callbacksAtReceiveData = m_widget->page()->callbacks().size(); });

    const HRESULT hr = bridge()->parseDataminingResult(answerOf(answer, payload), &m_analysis, true);

    QCOMPARE(m_analysis.stateValue, state);
    const QList<zazirod::KxPageCallback> sent = m_widget->page()->callbacks();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().function, QStringLiteral("onStatus"));
    QCOMPARE(resultText(sent.first()), result);
    QCOMPARE(failReasons(), fails);
    const bool built = state == 0 && applyResult == S_OK;
    QCOMPARE(hr, built ? S_OK : (applyResult == E_ABORT ? E_ABORT : E_FAIL));
    // The model is built only from a decoded, non-empty array, for the analysis made current.
    const bool decoded = state == 0 || state == 6;
    QCOMPARE(m_analysis.applied.size(), decoded ? 1 : 0);
    if (decoded) {
      QCOMPARE(QJsonDocument(m_analysis.applied.first()).toJson(QJsonDocument::Compact), kTables);
      QCOMPARE(m_managed->manager.current, &m_analysis);
    }
    // ReceiveData comes before the page's answer, and only for a built model.
    QCOMPARE(callbacksAtReceiveData, built ? 0 : -1);
    const QList<KDcInfoC::Event> starts = Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_start"));
    QCOMPARE(starts.size(), built ? 1 : 0);
    if (built)
      QCOMPARE(starts.first().props.value(QStringLiteral("entry")), QStringLiteral("ribbon"));
  }

  void quietDecoding_data() { currentAnalysis_data(); }
  void quietDecoding()
  {
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, payload);
    QFETCH(HRESULT, applyResult);
    QFETCH(int, quietState);
    m_analysis.applyResult = applyResult;
    QSignalSpy received(bridge(), &KxQsFieldListJsApi::ReceiveData);

    const HRESULT hr = bridge()->parseDataminingResult(answerOf(answer, payload), &m_analysis, false);

    QCOMPARE(m_analysis.stateValue, quietState);
    QCOMPARE(hr, quietState == 0 ? S_OK : E_FAIL);
    // Nobody hears of it but the analysis: no answer, no signal, not made current, and
    // every failure (a refused table too) is a failed cleaning.
    QVERIFY(m_widget->page()->callbacks().isEmpty());
    QCOMPARE(received.size(), 0);
    QCOMPARE(m_managed->manager.current, nullptr);
    QCOMPARE(failReasons(), quietState == 0 ? QStringList() : QStringList{QStringLiteral("cleandata_fail")});
    QVERIFY(Host::instance()->usageEvents()->events(QStringLiteral("xo_qs_analyse_start")).isEmpty());
  }

  // A payload that inflates past 256 MiB is as undecodable as a corrupt one.
  void inflationBombIsUndecodable()
  {
    const QJsonDocument answer = QJsonDocument::fromJson(
        R"({"data":{"datamining_cipher":")" + encryptPayload(inflationBomb(MaxInflatedAnswerBytes)).toLatin1() + R"("}})");
    QJsonArray tables;
    QCOMPARE(pages::openDataminingAnswer(answer, tables), int(AnalysisDecodeFailed));
    QVERIFY(tables.isEmpty());
    // The same payload a little shorter decodes.
    const QJsonDocument smaller = QJsonDocument::fromJson(
        R"({"data":{"datamining_cipher":")" + encryptPayload(inflationBomb(1 << 20)).toLatin1() + R"("}})");
    QCOMPARE(pages::openDataminingAnswer(smaller, tables), int(AnalysisAccepted));
  }

  // A payload past the JSON limits, or one Qt's parser would leak on, is as undecodable as a
  // corrupt one; at the limit it decodes.
  void payloadRefusedBeforeTheParse_data()
  {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("state");
    QTest::newRow("64 levels") << QByteArray(MaxAnswerDepth, '[') + QByteArray(MaxAnswerDepth, ']')
                               << int(AnalysisAccepted);
    QTest::newRow("65 levels") << QByteArray(MaxAnswerDepth + 1, '[') + QByteArray(MaxAnswerDepth + 1, ']')
                               << int(AnalysisDecodeFailed);
    QTest::newRow("one item past ten million")
        << '[' + QByteArray("0,").repeated(int(MaxAnswerArrayItems)) + "0]" << int(AnalysisDecodeFailed);
    QTest::newRow("a key repeated after an array") << QByteArray(R"([{"k":[1],"k":2}])") << int(AnalysisDecodeFailed);
  }
  void payloadRefusedBeforeTheParse()
  {
    QFETCH(QByteArray, payload);
    QFETCH(int, state);
    QJsonArray tables;
    QCOMPARE(pages::openDataminingAnswer(answerOf(R"({"data":{"datamining_cipher":"%C"}})", payload), tables), state);
    QCOMPARE(tables.isEmpty(), state != AnalysisAccepted);
  }

  void withoutAnalysis()
  {
    const QJsonDocument answer = answerOf(R"({"msg":"m","data":{"datamining_cipher":"%C"}})", kTables);
    QCOMPARE(bridge()->parseDataminingResult(answer, nullptr, true), E_FAIL);
    QCOMPARE(resultText(m_widget->page()->callbacks().first()),
             QByteArray(R"({"msg":"parse result failed. msg from server:m","status":false})"));
    QCOMPARE(decodeDataminingCipher(answer, nullptr), E_FAIL);
    QCOMPARE(failReasons(), (QStringList{QStringLiteral("cleandata_fail"), QStringLiteral("cleandata_fail")}));
  }
};

QS_HOST_TEST_MAIN(TestDataminingResult)
#include "tst_dataminingresult.moc"
