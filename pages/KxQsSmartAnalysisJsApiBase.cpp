/*
 * Answers a page's requests about the window's analysis and pushes state to the page through named
 * script callbacks. startDataAnalysis stores the callback name the page gives; it answers at once
 * when the outcome is known, else getAnalysisStatus answers later under that same name and stays
 * silent while none is stored. The analysis and active sheet are looked up from the window when
 * needed instead of being kept, so either can be null.
 */
#include "pages/KxQsSmartAnalysisJsApiBase.h"

#include "analysis/model/AnalysisState.h"
#include "frame/AnalysisWindows.h"
#include "frame/KTavioUtils.h"
#include "frame/KxQsSmartCommands.h"
#include "pages/PageAnswers.h"
#include "recognition/ISmartAnalysis.h"
#include "recognition/ISmartAnalysisManager.h"

#include <oleaut/oleholders.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsWorkbook.h>
#include <zazirod/ConvertJsonHelper.h>

#include <json/value.h>

namespace {

constexpr int kMaxBookNameLength = 218;

// bit is a mask value and not a position, so a further key needs an unused power of two that fits
// in eight bits.
struct PageFlag
{
  const char* key;
  quint8 bit;
};

// The page status keys in the order the page reads them.
constexpr PageFlag kPageFlags[] = {
    {"protectedCurSheet", 1}, {"emptySheet", 2}, {"protectedBook", 4}, {"isEdited", 8}, {"protectedSrcSheet", 16},
};

bool hasForbiddenBookNameCharacter(const QString& name)
{
  static const QString forbidden = QStringLiteral("\\/:?\"<>|[]");
  for (const QChar c : name) {
    if (forbidden.contains(c))
      return true;
  }
  return false;
}

} // namespace

KxQsSmartAnalysisJsApiBase::KxQsSmartAnalysisJsApiBase(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow)
    : KxQsSmartJsApiBase(runner), m_mainWindow(mainWindow)
{
}

KxQsSmartAnalysisJsApiBase::~KxQsSmartAnalysisJsApiBase() = default;

QsPtr<IKWorksheet> KxQsSmartAnalysisJsApiBase::windowActiveSheet() const
{
  return activeSheetOfWindow(m_mainWindow.data());
}

ISmartAnalysis* KxQsSmartAnalysisJsApiBase::windowAnalysis() const
{
  return analysisOfWindow(m_mainWindow.data());
}

ISmartAnalysis* KxQsSmartAnalysisJsApiBase::windowAnalysisOrCurrent() const
{
  return analysisOfWindowOrCurrent(m_mainWindow.data());
}

// The order decides: an open field graph gives fieldmap even while the source sheet is active. A
// null analysis and a missing active sheet both end as analysis.
QString KxQsSmartAnalysisJsApiBase::getPanelType(ISmartAnalysis* analysis) const
{
  if (!analysis)
    return QStringLiteral("analysis");
  if (analysis->isFieldGraphShown())
    return QStringLiteral("fieldmap");
  const QsPtr<IKWorksheet> sheet = windowActiveSheet();
  if (sheet && sheet.get() == analysis->sourceSheet())
    return QStringLiteral("recommend");
  return QStringLiteral("analysis");
}

void KxQsSmartAnalysisJsApiBase::refreshPage()
{
  callbackToJS(QStringLiteral("refreshPage"), QString(), true);
}

void KxQsSmartAnalysisJsApiBase::repaintWindow()
{
  callbackToJS(QStringLiteral("repaintWindow"), QString(), true);
}

void KxQsSmartAnalysisJsApiBase::resizePage()
{
  callbackToJS(QStringLiteral("resizePage"), QString(), true);
}

void KxQsSmartAnalysisJsApiBase::setPageEnabled(int flags)
{
  // Only the low eight bits count, for the comparison with the last push as well, so a change in
  // higher bits sends nothing.
  const quint8 bits = static_cast<quint8>(flags);
  if (bits == m_lastPageFlags)
    return;
  // A change sends every key, not just the changed ones: flags 5 sets protectedCurSheet and
  // protectedBook to true and the other three to false.
  Json::Value status(Json::objectValue);
  for (const PageFlag& flag : kPageFlags)
    status[flag.key] = (bits & flag.bit) != 0;
  callbackToJS(QStringLiteral("setPageEnabled"), QString::fromStdString(status.toStyledString()), true);
  m_lastPageFlags = bits;
}

void KxQsSmartAnalysisJsApiBase::login()
{
  KxWebViewJSContext context;
  zazirod::KxCommonJsApi::login(context);
}

void KxQsSmartAnalysisJsApiBase::startDataAnalysis(KxWebViewJSContext& context)
{
  const QVariant callback = context.getValue(QStringLiteral("callback"), QString());
  if (!pages::isText(callback) || callback.toString().isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  // Stored before the checks below, so that a recognition still running can be answered once it
  // ends.
  m_analysisStatusCallback = callback.toString();

  ISmartAnalysis* analysis = windowAnalysisOrCurrent();
  // Tested before the null check on the analysis, so a bad book name is reported as such even when
  // there is no analysis.
  if (isBookNameInvalid()) {
    QVariantMap result = pages::resultMap(false, QString::fromLatin1(pages::kAnalysisNewFailed));
    result.insert(QStringLiteral("isBookNameError"), true);
    answerCallback(m_analysisStatusCallback, result);
    // The page is answered on every start, but the state guard sends the usage event only on
    // entering this state, not on repeated starts with the same bad name.
    if (analysis && analysis->state() != AnalysisBadBookName) {
      analysis->setState(AnalysisBadBookName);
      QHash<QString, QString> props{{QStringLiteral("fail_reason"), QStringLiteral("bookname_fail")}};
      postUsageEvent(QStringLiteral("xo_qs_analyse_fail"), props);
    }
    return;
  }
  if (!analysis) {
    answerCallback(m_analysisStatusCallback, pages::resultMap(false, QString::fromLatin1(pages::kAnalysisNewFailed)));
    return;
  }
  // Existing fields count as success whatever the state says.
  if (analysis->hasFields()) {
    answerCallback(m_analysisStatusCallback, pages::resultMap(true, QString::fromLatin1(pages::kAnalysisSuccess)));
    return;
  }
  const int state = analysis->state();
  // A finished failure is answered right away: AnalysisRequestFailed, for example, sends noNetwork
  // now.
  if (state != AnalysisAccepted && state != AnalysisNotAnalysed)
    getAnalysisStatus(state);
  // Still running: the recognition result answers the stored callback.
}

void KxQsSmartAnalysisJsApiBase::fetchFieldNameList(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis) {
    setResult(context, pages::failureAnswer(pages::kFieldListEmpty));
    return;
  }
  Json::Value names(Json::nullValue);
  // As the value starts as null and append makes it an array, an analysis without fields sends
  // null.
  for (const QString& name : analysis->fieldNames())
    names.append(name.toStdString());
  Json::Value answer = pages::successAnswer();
  answer["fieldNameList"] = names;
  setResult(context, answer);
}

void KxQsSmartAnalysisJsApiBase::loadWebWidgetSucceed(KxWebViewJSContext&)
{
  emit loadSucceed();
}

void KxQsSmartAnalysisJsApiBase::closeFieldListOrGraph(KxWebViewJSContext& context)
{
  closeOwnPage();
  setResult(context, pages::successAnswer());
}

void KxQsSmartAnalysisJsApiBase::closeOwnPage()
{
  // Without a field graph command there is nothing to close, and closeFieldListOrGraph still
  // answers success.
  if (KxQsSmartFieldGraph* command = fieldGraphCommand(m_mainWindow.data()))
    command->onClosed();
}

void KxQsSmartAnalysisJsApiBase::getAnalysisStatus(qint32 state)
{
  if (m_analysisStatusCallback.isEmpty())
    return;
  QVariantMap result;
  switch (state) {
  case AnalysisAccepted:
    result = pages::resultMap(true, QString::fromLatin1(pages::kAnalysisSuccess));
    break;
  case AnalysisAnswerNotObject:
  case AnalysisDecodeFailed:
  case AnalysisPayloadNotArray:
  case AnalysisNothingToSend:
  case AnalysisModelFailed:
    result = pages::resultMap(false, QString::fromLatin1(pages::kAnalysisFailed));
    break;
  case AnalysisNotAdmitted:
    result = pages::resultMap(false, QStringLiteral("parse result failed."));
    result.insert(QStringLiteral("isMoreCell"), true);
    break;
  case AnalysisRequestFailed:
    result = pages::resultMap(false, QStringLiteral("No network."));
    result.insert(QStringLiteral("noNetwork"), true);
    break;
  // Other states send nothing, AnalysisNotAnalysed and AnalysisBadBookName among them;
  // startDataAnalysis answers a bad book name itself.
  default:
    return;
  }
  answerCallback(m_analysisStatusCallback, result);
}

void KxQsSmartAnalysisJsApiBase::onSkinChanged()
{
  // Without an application instance the theme sent is normal.
  const KxApplication* app = KxApplication::instance();
  const bool dark = app && app->isDarkTheme();
  const QVariantMap theme{{QStringLiteral("theme"), dark ? QStringLiteral("dark") : QStringLiteral("normal")}};
  callbackToJS(QStringLiteral("themeChanged"), ConvertJsonHelper::variantMapSerialize(theme), true);
}

// Looks at the application's active workbook, not at a bridge's window. No application or no
// workbook counts as valid, since there is no name to object to, while a workbook whose name
// cannot be read counts as invalid.
bool isBookNameInvalid()
{
  const KxApplication* app = KxApplication::instance();
  IKApplication* core = app ? app->coreApplication() : nullptr;
  QsPtr<IQsWorkbook> book;
  if (!core || FAILED(core->getActiveWorkbook(book.put())) || !book)
    return false;
  BStr name;
  if (FAILED(book->getName(name.put())))
    return true;
  const QString text = name.toQString();
  // The limit itself is allowed: 218 characters pass, 219 do not. The length is counted in UTF-16
  // units, as QString does.
  return text.isEmpty() || text.size() > kMaxBookNameLength || hasForbiddenBookNameCharacter(text);
}
