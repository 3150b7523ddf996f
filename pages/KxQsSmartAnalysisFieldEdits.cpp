// The field edits of the analysis pages and the fields in use they are told about; part of
// KxQsSmartAnalysisJsApiBase.
#include "pages/KxQsSmartAnalysisJsApiBase.h"

#include "frame/KTavioUtils.h"
#include "pages/PageAnswers.h"
#include "pages/PageUsageEvents.h"
#include "recognition/ISmartAnalysis.h"

#include <zazirod/ConvertJsonHelper.h>

#include <json/value.h>

namespace {

// An empty list is sent as null.
Json::Value textArray(const QStringList& texts)
{
  if (texts.isEmpty())
    return Json::Value(Json::nullValue);
  Json::Value out(Json::arrayValue);
  for (const QString& text : texts)
    out.append(text.toStdString());
  return out;
}

// Compares interface pointers. With no active sheet the result is false, so callers go on as if
// the source sheet were not showing. The analysis is dereferenced once there is a sheet, so it
// must not be null.
bool isSourceSheetOf(ISmartAnalysis* analysis, IKWorksheet* sheet)
{
  return sheet && sheet == analysis->sourceSheet();
}

// The used-fields answer of a page; false with the failure message in answer.
bool usedFieldsAnswer(ISmartAnalysis* analysis, IKWorksheet* activeSheet, bool fieldListPage, bool fieldGraphPage,
                      Json::Value& answer)
{
  if (!analysis) {
    answer = pages::failureAnswer(pages::kNoAnalysis);
    return false;
  }
  const bool isSource = isSourceSheetOf(analysis, activeSheet);
  QStringList fields, pageFields;
  Json::Value numFields(Json::nullValue);
  // On the source sheet nothing is collected, so fields, pageFields and numFields all go out as
  // null and isSource tells the page why.
  if (!isSource) {
    fields = fieldGraphPage ? analysis->usedFieldNames() : analysis->placedFieldNames();
    // One empty name fails the whole answer instead of sending a list with a gap; a null QString
    // compares equal to an empty one, so both are caught.
    if (fields.contains(QString())) {
      answer = pages::failureAnswer(pages::kGetFieldFailed);
      return false;
    }
    if (fieldListPage) {
      for (const QString& name : analysis->pageFieldNames()) {
        if (name.isEmpty()) {
          answer = pages::failureAnswer(pages::kGetFieldFailed);
          return false;
        }
        // A name already in fields is not repeated here: fields A, B with page names B, C gives
        // pageFields C.
        if (!fields.contains(name))
          pageFields << name;
      }
    }
    std::vector<std::pair<QString, QString>> used;
    analysis->numFieldUsedTypes(used);
    for (const auto& [name, type] : used) {
      Json::Value entry(Json::objectValue);
      entry["name"] = name.toStdString();
      entry["numUsedType"] = type.toStdString();
      // The first append turns the null value into an array, so without entries numFields stays
      // null, just as textArray does for empty lists.
      numFields.append(entry);
    }
  }
  answer = pages::successAnswer();
  answer["fields"] = textArray(fields);
  answer["pageFields"] = textArray(pageFields);
  answer["numFields"] = numFields;
  answer["isSource"] = isSource;
  answer["isRecommend"] = analysis->isRecommend(isSource);
  // With both lists empty the answer is false without asking the analysis, which is always the
  // case on the source sheet.
  answer["isOnlyUsed"] = !(fields.isEmpty() && pageFields.isEmpty()) && analysis->isOnlyUsed();
  answer["findField"] = analysis->findField().toStdString();
  return true;
}

} // namespace

// On null the failure has already been answered, so callers just return and must not answer a
// second time.
ISmartAnalysis* KxQsSmartAnalysisJsApiBase::analysisForEdit(KxWebViewJSContext& context)
{
  ISmartAnalysis* analysis = windowAnalysis();
  if (!analysis)
    setResult(context, pages::failureAnswer(pages::kNoAnalysis));
  return analysis;
}

// Finishes a successful edit: the answer, then whether the analysis sheet shows anything.
void KxQsSmartAnalysisJsApiBase::answerEdit(KxWebViewJSContext& context, ISmartAnalysis* analysis)
{
  setResult(context, pages::successAnswer());
  emit FieldDataChanged(!analysis->isAnalysisEmpty());
}

void KxQsSmartAnalysisJsApiBase::insertDataField(KxWebViewJSContext& context)
{
  // The flags say field-list page, not field-graph page, and not quiet, so the pick is reported as
  // a usage event.
  doInsertDataField(context, true, false, false);
}

void KxQsSmartAnalysisJsApiBase::deleteDataField(KxWebViewJSContext& context)
{
  doDeleteDataField(context, true, false, false);
}

void KxQsSmartAnalysisJsApiBase::replaceDataField(KxWebViewJSContext& context)
{
  doReplaceDataField(context, true, false, false);
}

void KxQsSmartAnalysisJsApiBase::fetchUsedFields(KxWebViewJSContext& context)
{
  doFetchUsedFields(context, true, false);
}

void KxQsSmartAnalysisJsApiBase::pushUsedFields()
{
  sendUsedFields(true, false);
}

// Arguments are checked before anything changes, so a bad request creates no sheet. Then the sheet
// is made if needed, the field is added, usage is reported and the page is answered; every failing
// step answers for itself and returns.
void KxQsSmartAnalysisJsApiBase::doInsertDataField(KxWebViewJSContext& context, bool fieldListPage,
                                                   bool fieldGraphPage, bool quiet)
{
  ISmartAnalysis* analysis = analysisForEdit(context);
  if (!analysis)
    return;
  const QVariantMap args = parseContextArgs(context);
  const QVariant field = args.value(QStringLiteral("field"));
  const QVariant isPage = args.value(QStringLiteral("isPage"));
  // isPage is optional: when absent it reads as false further down, but when present with another
  // type the request is refused.
  if (!pages::isText(field) || field.toString().isEmpty() || (isPage.isValid() && !pages::isBool(isPage))) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  const QString name = field.toString();
  // Counts a pick that starts a new analysis. The flag is cleared at once so the next pick does
  // not send it again, and the event goes out before the sheet and field are tried.
  if (!analysis->hasAnalysisSheet() && m_firstPick) {
    QHash<QString, QString> props{{QStringLiteral("module"), QStringLiteral("new")},
                                  {QStringLiteral("new_from"), QStringLiteral("pickfield")}};
    postUsageEvent(QStringLiteral("xo_qs_analyse_pageclick"), props);
    m_firstPick = false;
  }
  // Fields are not placed while the source sheet is showing: a new analysis sheet is requested
  // first. The short circuit matters, since on any other sheet newAnalysisSheet must not run.
  if (isSourceSheetOf(analysis, windowActiveSheet().get()) && FAILED(analysis->newAnalysisSheet())) {
    setResult(context, pages::failureAnswer(pages::kNewSheetFailed));
    return;
  }
  if (FAILED(analysis->addField(name, isPage.toBool(), fieldListPage, fieldGraphPage))) {
    setResult(context, pages::failureAnswer(pages::kFieldNotFound));
    return;
  }
  // Reported after the edit, so it describes the analysis with the new field in it; a failed
  // addField returns before this.
  reportPivotStructure(analysis);
  // quiet holds back this pick event only; the structure report above is sent either way.
  if (!quiet)
    reportFieldPick(name, analysis, QStringLiteral("add"), QString());
  answerEdit(context, analysis);
}

// Works by name alone: there is no isPage argument and no new sheet is requested, whichever sheet
// is active.
void KxQsSmartAnalysisJsApiBase::doDeleteDataField(KxWebViewJSContext& context, bool fieldListPage,
                                                   bool fieldGraphPage, bool quiet)
{
  ISmartAnalysis* analysis = analysisForEdit(context);
  if (!analysis)
    return;
  const QVariant field = parseContextArgs(context).value(QStringLiteral("field"));
  if (!pages::isText(field) || field.toString().isEmpty()) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  const QString name = field.toString();
  if (FAILED(analysis->removeField(name, fieldListPage, fieldGraphPage))) {
    setResult(context, pages::failureAnswer(pages::kFieldNotFound));
    return;
  }
  reportPivotStructure(analysis);
  if (!quiet)
    reportFieldPick(name, analysis, QStringLiteral("remove"), QString());
  answerEdit(context, analysis);
}

// Hands the whole list over in one call instead of adding and removing names one by one. Neither
// the structure nor a field pick is reported here, so quiet changes nothing.
void KxQsSmartAnalysisJsApiBase::doReplaceDataField(KxWebViewJSContext& context, bool fieldListPage,
                                                    bool fieldGraphPage, bool /*quiet: no usage event*/)
{
  ISmartAnalysis* analysis = analysisForEdit(context);
  if (!analysis)
    return;
  const QVariant fields = parseContextArgs(context).value(QStringLiteral("fields"));
  if (!pages::isTextList(fields)) {
    setResult(context, pages::failureAnswer(pages::kParamsError));
    return;
  }
  if (FAILED(analysis->replaceFields(fields.toStringList(), fieldListPage, fieldGraphPage))) {
    setResult(context, pages::failureAnswer(pages::kReplaceFailed));
    return;
  }
  answerEdit(context, analysis);
}

void KxQsSmartAnalysisJsApiBase::doFetchUsedFields(KxWebViewJSContext& context, bool fieldListPage,
                                                   bool fieldGraphPage)
{
  Json::Value answer;
  // The returned bool can be ignored because a failure, a null analysis included, also fills the
  // answer.
  usedFieldsAnswer(windowAnalysis(), windowActiveSheet().get(), fieldListPage, fieldGraphPage, answer);
  setResult(context, answer);
}

void KxQsSmartAnalysisJsApiBase::sendUsedFields(bool fieldListPage, bool fieldGraphPage)
{
  Json::Value answer;
  usedFieldsAnswer(windowAnalysis(), windowActiveSheet().get(), fieldListPage, fieldGraphPage, answer);
  // callstatus is ok even when the answer inside is a failure, so success has to be read from
  // result.
  const QVariantMap wrapped{{QStringLiteral("callstatus"), QStringLiteral("ok")},
                            {QStringLiteral("result"), ConvertJsonHelper::jsonToVariant(answer)}};
  // Whatever name is stored, an empty one too: the page registered it.
  callbackToJS(m_usedFieldsCallback, ConvertJsonHelper::variantMapSerialize(wrapped), true);
}

void KxQsSmartAnalysisJsApiBase::registerUpdateUsedFields(KxWebViewJSContext& context)
{
  // Two names are involved: callback receives the one answer to this registration, while
  // updateCallback is stored for the later pushes. Without a callback the call ends here and the
  // stored name is kept.
  const QVariant callback = context.getValue(QStringLiteral("callback"), QString());
  if (!pages::isText(callback) || callback.toString().isEmpty())
    return;
  const QVariant update = parseContextArgs(context).value(QStringLiteral("updateCallback"));
  // A missing or non-text updateCallback replaces an earlier name with an empty one, and the
  // registration is answered as a parameter error.
  m_usedFieldsCallback = pages::isText(update) ? update.toString() : QString();
  answerCallback(callback.toString(), m_usedFieldsCallback.isEmpty()
                                        ? pages::resultMap(false, QString::fromLatin1(pages::kParamsError))
                                        : pages::resultMap(true, QStringLiteral("Understand start success.")));
  // The call is virtual, so a derived bridge that overrides it sends its own choice of fields. It
  // follows the registration answer, giving the page a first list without waiting for a change.
  pushUsedFields();
}

void KxQsSmartAnalysisJsApiBase::onReloadUsedFields()
{
  ISmartAnalysis* analysis = windowAnalysis();
  // While the analysis is writing, neither the reload nor the push happens, and the page keeps the
  // list it last received.
  if (!analysis || analysis->isWriting())
    return;
  // Must come before the push, which reads the field names from the analysis again.
  analysis->reloadPivotFields(nullptr);
  pushUsedFields();
}
