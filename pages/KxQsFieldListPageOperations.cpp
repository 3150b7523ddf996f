// The field-list page's reads of one field, its filter view, the item order, its switches,
// and the ways out of the page (field map, close, exit); part of KxQsFieldListJsApi.
#include "pages/KxQsFieldListJsApi.h"

#include "analysis/model/AnalysisState.h"
#include "frame/AnalysisWindows.h"
#include "frame/HostDocumentQueries.h"
#include "frame/KTavioClock.h"
#include "frame/KTavioUtils.h"
#include "frame/KxQsSmartCommands.h"
#include "frame/KxSmartChartCommand.h"
#include "pages/FieldPageJson.h"
#include "pages/KQsSmartchartFieldlistPane.h"
#include "pages/KQsSmartchartWebWidget.h"
#include "pages/PageAnswers.h"
#include "recognition/ISmartAnalysis.h"

#include <qsom/IQsWorksheet.h>

#include <json/value.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

const char* const kFilterFailed = "analysis filter failed.";
const char* const kResetFailed = "reset data unit statistics failed.";
const char* const kSheetNotFound = "sheet not found.";
const char* const kFieldGraphNotFound = "field graph not found.";

// A text argument; a missing key reads as empty, a value of another type is refused.
bool readText(const QVariantMap& args, const char* key, QString& out)
{
  const QVariant value = args.value(QLatin1String(key));
  // Written before the type check, so after a refusal out may hold converted text that the caller
  // must not use. A missing key passes with an empty text, and callers that need a value test for
  // that themselves.
  out = value.toString();
  return !value.isValid() || pages::isText(value);
}

// A boolean argument; a missing key reads as false, a value of another type is refused.
bool readBool(const QVariantMap& args, const char* key, bool& out)
{
  const QVariant value = args.value(QLatin1String(key));
  out = value.toBool();
  // The conversion alone would be too generous: the text "true" converts to true, yet it is
  // refused here because the variant is not a boolean.
  return !value.isValid() || pages::isBool(value);
}

Json::Value fieldAnswer(const QJsonObject& field)
{
  Json::Value answer = pages::successAnswer();
  answer["field"] = pages::pageFieldObject(field);
  return answer;
}

} // namespace

ISmartAnalysis* KxQsFieldListJsApi::analysisWithFields() const
{
  ISmartAnalysis* analysis = windowAnalysis();
  return analysis && analysis->hasFields() ? analysis : nullptr;
}

// The failure is sent from here, so a caller that gets null has to return without answering a
// second time.
ISmartAnalysis* KxQsFieldListJsApi::analysisOrAnswer(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis)
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
  return analysis;
}

void KxQsFieldListJsApi::fetchField(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisOrAnswer(context);
  if (!analysis)
    return;
  QString name;
  // readText lets a missing key through, so the test for an empty name is what refuses it.
  if (!readText(parseContextArgs(context), "field", name) || name.isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  QJsonObject field;
  // A field that exists but would be left out of the list gets the same failure as an unknown one,
  // which keeps this answer in line with fetchFieldList.
  if (FAILED(analysis->fieldJson(name, field)) || !pages::isListedField(field)) {
    setResult(context, pages::failureAnswer(pages::kGetFieldFailed));
    return;
  }
  setResult(context, fieldAnswer(field));
}

void KxQsFieldListJsApi::fetchFilterInfo(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisOrAnswer(context);
  if (!analysis)
    return;
  const QVariantMap args = parseContextArgs(context);
  QString name, item;
  if (!readText(args, "field", name) || !readText(args, "item", item) || name.isEmpty() || item.isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  QJsonArray fields;
  if (FAILED(analysis->computeFilterInfo(name, item, fields))) {
    setResult(context, pages::failureAnswer(kFilterFailed));
    return;
  }
  // Starts as null and becomes an array at the first append. When no field passes the test below,
  // the page therefore gets "fieldsList" as null, whereas fetchFieldList sends an empty array in
  // that case.
  Json::Value list(Json::nullValue);
  for (const QJsonValue& field : fields) {
    if (pages::isListedField(field.toObject()))
      list.append(pages::pageFieldObject(field.toObject()));
  }
  Json::Value answer = pages::successAnswer();
  answer["fieldsList"] = list;
  setResult(context, answer);
}

void KxQsFieldListJsApi::fieldStringCountSort(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisOrAnswer(context);
  if (!analysis)
    return;
  const QVariantMap args = parseContextArgs(context);
  QString name, sortType;
  // Only the field name has to be present. A missing sortType reads as empty and gives order 0
  // below, and so does "descending" in lower case; "Descending" gives 1.
  if (!readText(args, "fieldName", name) || !readText(args, "sortType", sortType) || name.isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  // Only the page's exact word sorts descending.
  const int order = sortType == QLatin1String("Descending") ? 1 : 0;
  QJsonObject field;
  if (FAILED(analysis->sortFieldItems(name, order, field)) || !pages::isListedField(field)) {
    setResult(context, pages::failureAnswer(pages::kFieldNotFound));
    return;
  }
  setResult(context, fieldAnswer(field));
}

void KxQsFieldListJsApi::resetState(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisOrAnswer(context);
  if (!analysis)
    return;
  if (FAILED(analysis->resetFieldOrder())) {
    setResult(context, pages::failureAnswer(kResetFailed));
    return;
  }
  setResult(context, pages::successAnswer());
}

void KxQsFieldListJsApi::checkSourceData(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisWithFields();
  if (!analysis)
    return;
  // A call without "toSource" keeps this false and so goes to the analysis sheet.
  bool toSource = false;
  if (!readBool(parseContextArgs(context), "toSource", toSource)) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  // The click is posted before the sheet is activated, so it counts even when the activation
  // fails; going to the analysis sheet posts nothing.
  if (toSource) {
    QHash<QString, QString> props = makeUsageProps(QStringLiteral("module"), QStringLiteral("data"));
    postUsageEvent(QStringLiteral("xo_qs_analyse_pageclick"), props);
  }
  IKWorksheet* chosen = toSource ? analysis->sourceSheet() : analysis->analysisSheet();
  const QsPtr<IQsWorksheet> sheet = qs_cast<IQsWorksheet>(chosen);
  // A sheet that can't be had through this interface and one that refuses to activate give the
  // page the same failure.
  if (!sheet || FAILED(sheet->activate(0))) {
    setResult(context, pages::failureAnswer(kSheetNotFound));
    return;
  }
  setResult(context, pages::successAnswer());
}

void KxQsFieldListJsApi::checkFieldSort(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisWithFields();
  if (!analysis)
    return;
  bool isRecommend = false;
  if (!readBool(parseContextArgs(context), "isRecommend", isRecommend)) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  const QsPtr<IKWorksheet> active = windowActiveSheet();
  // The switch is passed on together with the kind of sheet in view. The sheets are compared by
  // pointer, so another sheet, or no active sheet at all, counts as not being the source.
  const bool forSource = active && active.get() == analysis->sourceSheet();
  analysis->setRecommend(isRecommend ? 1 : 0, forSource);
  setResult(context, pages::successAnswer());
}

void KxQsFieldListJsApi::checkOnlyUsedField(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisWithFields();
  if (!analysis)
    return;
  bool isOnlyUsed = false;
  if (!readBool(parseContextArgs(context), "isOnlyUsed", isOnlyUsed)) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  analysis->setOnlyUsed(isOnlyUsed ? 1 : 0);
  setResult(context, pages::successAnswer());
}

void KxQsFieldListJsApi::setFindFieldName(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisWithFields();
  if (!analysis)
    return;
  // Unlike the field names elsewhere, an empty text is accepted here and passed on, so the page
  // can send a search box that was emptied.
  QString text;
  if (!readText(parseContextArgs(context), "findFieldName", text)) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  analysis->setFindField(text);
  setResult(context, pages::successAnswer());
}

void KxQsFieldListJsApi::changeToFieldGraph(KxWebViewJSContext& context)
{
  KxQsSmartFieldGraph* command = fieldGraphCommand(mainWindow());
  if (!command) {
    setResult(context, pages::failureAnswer(kFieldGraphNotFound));
    return;
  }
  // The command reports nothing back that is looked at here; the success answer only says that it
  // was found and called.
  command->onClickedFromFieldList();
  setResult(context, pages::successAnswer());
}

void KxQsFieldListJsApi::closeOwnPage()
{
  // Only the dock is ours to hide, whatever else holds the widget.
  QWidget* holder = owningWidget() ? owningWidget()->parentWidget() : nullptr;
  // Climbs from the widget's parent to the nearest dock of this type. If there is none the holder
  // ends up null, nothing is hidden, and the analysis keeps its shown flag.
  while (holder && !qobject_cast<KQsSmartchartFieldlistPane*>(holder))
    holder = holder->parentWidget();
  if (!holder)
    return;
  holder->hide();
  if (ISmartAnalysis* analysis = windowAnalysis())
    analysis->setFieldListShown(false);
}

void KxQsFieldListJsApi::exitSmartAnalysis(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = analysisOrAnswer(context);
  if (!analysis)
    return;
  QHash<QString, QString> props{
      {QStringLiteral("remaining_time"), tavio::secondsText(takeFieldListRemainingTime(mainWindow()))},
      {QStringLiteral("if_login"), isLoggedIn() ? QStringLiteral("1") : QStringLiteral("0")}};
  const int state = analysis->state();
  // In these two states the event goes out without an end_way key; in the other states it carries
  // "cutoff".
  if (state != AnalysisNothingToSend && state != AnalysisBadBookName)
    props.insert(QStringLiteral("end_way"), QStringLiteral("cutoff"));
  postUsageEvent(QStringLiteral("xo_qs_analyse_end"), props);
  // Set before the idle check below, because processRecognizeResult reads this mark when it
  // finishes and closes the analysis on the strength of it.
  analysis->setExited(true);
  // The page is answered before the closing starts, since the closing may destroy this bridge and
  // its page.
  setResult(context, pages::successAnswer());
  // While a result is handled, its end closes the analysis.
  if (!m_idle)
    return;
  // Watches whether the bridge outlives the closing. If it does not, its destructor has already
  // dropped the runner and the member must not be touched again.
  const QPointer<KxQsFieldListJsApi> self(this);
  if (KxSmartChartCommand* controller = smartChartCommand(mainWindow()))
    closeSmartAnalysis(controller, true);
  if (self)
    dropCurrentRunner();
}
