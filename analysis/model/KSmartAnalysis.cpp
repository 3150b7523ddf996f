/*
 * Holds one analysis of a table: its measured data, the current analysis sheet, the field-graph
 * sheet and the flags its pages read. Recognition builds a request from the sheet or pivot source,
 * and once table data is set, the field queries read from it. Layout, search and report calls work
 * on the current record, while recognition results and pivot work go to helpers created for a
 * single call. The records belong to the table data; the pointers to them kept here must be
 * cleared before a record is removed, which is the task of forgetSheet.
 */
#include "KSmartAnalysis.h"

#include "FilterInfo.h"
#include "KDateField.h"
#include "RolledBackTransaction.h"
#include "SheetNames.h"

#include "analysis/apply/RecognitionResultApplier.h"
#include "analysis/fieldmap/KFieldMap.h"
#include "analysis/pivot/ExistingPivotBinder.h"
#include "analysis/pivot/PivotBinding.h"
#include "analysis/pivot/PivotEdits.h"
#include "analysis/understand/KRecommendUnderstand.h"
#include "analysis/understand/KUnderstand.h"
#include "recognition/identify/HResultException.h"
#include "recognition/identify/ISmartAnalysisListener.h"
#include "recognition/identify/KIdentifyTable.h"

#include <oleaut/oleholders.h>
#include <qsom/IKWindow.h>
#include <qsom/IQsApplication.h>

#include <algorithm>

namespace {

constexpr int kFieldListItems = 50;
constexpr int kFieldsKeptInListOrder = 10;

// The application comes back as a plain IUnknown and is then queried for the interface needed
// here.
QsPtr<IQsApplication> applicationOfSheet(IKWorksheet* sheet)
{
  QsPtr<IUnknown> app;
  if (QsPtr<IQsWorksheet> qsSheet = qsWorksheet(sheet))
    qsSheet->getApplication(app.put());
  return app.query<IQsApplication>();
}

// A cell of the active window is being edited; deleting a sheet then would break the edit.
bool cellEditingInWindowOf(IKWorksheet* sheet)
{
  QsPtr<IQsApplication> app = applicationOfSheet(sheet);
  QsPtr<IKMainWindow> window;
  // A missing window, document or edit context counts as not editing. It is the application's
  // active window that is asked, whichever sheet it shows.
  if (!app || FAILED(app->getActiveWindow(window.put())) || !window)
    return false;
  QsPtr<IKDocument> document;
  if (FAILED(window->getActiveDocument(document.put())) || !document)
    return false;
  QsPtr<IUnknown> context;
  if (FAILED(document->getEditContext(0, context.put())) || !context)
    return false;
  QsPtr<IQsCellEditState> editState = context.query<IQsCellEditState>();
  return editState && editState->isEditing() != 0;
}

// The sheet's 0-based index, or fallback when it has no core sheet to ask.
int sheetIndexOf(IKWorksheet* sheet, int fallback)
{
  QsPtr<IQsWorksheet> qsSheet = qsWorksheet(sheet);
  QsPtr<IQsCoreSheet> core;
  if (!qsSheet || FAILED(qsSheet->getCoreSheet(core.put())) || !core)
    return fallback;
  int index = fallback;
  return SUCCEEDED(core->getSheetIndex(&index)) ? index : fallback;
}

} // namespace

KSmartAnalysis::KSmartAnalysis(IKWorksheet* sheet) : m_originSheet(QsPtr<IKWorksheet>::share(sheet))
{
  QsPtr<IQsWorkbook> book = workbookOfSheet(sheet);
  // When the object cannot be created, m_appLogic stays null and the analysis is constructed all
  // the same.
  if (SUCCEEDED(_applogic_CreateObject(CLSID_QsAppLogic(), qsIidOf<IQsAppLogic>(), m_appLogic.putVoid()))
      && m_appLogic)
    m_appLogic->init(book.get());
}

KSmartAnalysis::~KSmartAnalysis()
{
  // Moving the listener into a local holds it for the duration of the cancel call.
  if (const ListenerPtr<ISmartAnalysisListener> listener = std::move(m_listener))
    listener->cancel();
  m_currentRecord = nullptr;
  // The user is taken back to the earlier sheet before the field-graph sheet is deleted.
  if (QsPtr<IQsWorksheet> before = std::move(m_sheetBeforeFieldGraph))
    before->activate(0);
  // The member is cleared before the deletion, so a forgetSheet call arriving during it finds no
  // field-graph record here. While a cell is being edited the sheet is left in the workbook.
  if (AnalysisSheetRecord* record = std::exchange(m_fieldGraphRecord, nullptr)) {
    QsPtr<IQsWorksheet> graphSheet = qsWorksheet(record->sheet());
    if (graphSheet && !cellEditingInWindowOf(graphSheet.get()))
      graphSheet->deleteSheet(0);
  }
  // Released only now, because the record used above belongs to the table data.
  m_tableData.reset();
  m_sourceRange.reset();
  m_sourceSheet.reset();
  m_originSheet.reset();
  m_appLogic.reset();
}

void KSmartAnalysis::setTableData(std::unique_ptr<AnalysisTableData> tableData)
{
  // The first table data stays for the life of the analysis; a later one is dropped, so record and
  // field pointers already handed out remain valid.
  if (!m_tableData)
    m_tableData = std::move(tableData);
}

std::vector<IKWorksheet*> KSmartAnalysis::analysisSheets() const
{
  std::vector<IKWorksheet*> sheets;
  if (m_tableData) {
    for (const auto& record : m_tableData->records()) {
      if (record)
        sheets.push_back(record->sheet());
    }
  }
  return sheets;
}

KDataField* KSmartAnalysis::fieldByName(const QString& name) const
{
  return m_tableData ? m_tableData->fields().findByName(name) : nullptr;
}

// --- recognition ---

bool KSmartAnalysis::identifyTables(QJsonObject& request)
{
  // The export yields to the event loop and may outlive this analysis there (its listener
  // is then cancelled and the export stops): nothing of this object is touched after it.
  const bool pivotSource = m_pivotSource != 0;
  try {
    // A pivot source exports from its stored sheet and range, any other analysis from the sheet it
    // was started on.
    if (pivotSource) {
      KIdentifyPivotTableSource identification(m_sourceSheet.get(), m_sourceRange.get());
      identification.exportJson(request, m_listener.get());
    } else {
      KIdentifyTable identification(m_originSheet.get(), IdentifyModeSheet);
      identification.exportJson(request, m_listener.get());
    }
  } catch (const HResultException&) {
    // A sheet the export cannot read leaves nothing to send.
    request = QJsonObject();
  }
  return pivotSource;
}

// --- analysis sheets ---

bool KSmartAnalysis::hasAnalysisSheet()
{
  return m_currentRecord != nullptr;
}

HRESULT KSmartAnalysis::selectAnalysisSheet(IKWorksheet* sheet)
{
  if (!m_tableData || !sheet)
    return S_FALSE;
  const int index = sheetIndexOf(sheet, 0);
  // The fallbacks differ on purpose: 0 for the sheet asked for, -1 for a source that cannot be
  // found. An unknown source, or the source sheet itself, returns S_OK and leaves the current
  // record as it is. With the source at index 2, a sheet at index 3 goes on to the search below.
  const int sourceIndex = sourceSheet() ? sheetIndexOf(sourceSheet(), -1) : -1;
  if (index == sourceIndex || sourceIndex < 0)
    return S_OK;
  for (const auto& record : m_tableData->records()) {
    if (record && record->sheet() == sheet) {
      m_currentRecord = record.get();
      m_sheetSwitched = 1;
      return S_OK;
    }
  }
  // The sheet is neither the source nor one of the recorded analysis sheets.
  return E_FAIL;
}

HRESULT KSmartAnalysis::newAnalysisSheet()
{
  if (!m_tableData)
    return S_FALSE;
  IKWorksheet* source = m_tableData->sourceSheet();
  QsPtr<IQsWorksheet> qsSource = qsWorksheet(source);
  if (!m_tableData->workbook() || !qsSource || !m_tableData->sourceRange())
    return E_FAIL;
  QsPtr<IQsSheets> sheets;
  if (FAILED(m_tableData->workbook()->getWorksheets(sheets.put())) || !sheets)
    return E_FAIL;
  const int position = sheetIndexOf(source, 0) + 1;
  QsPtr<IQsWorksheet> added;
  // Set before the add: the host announces and activates the sheet inside it, and the user
  // interface follows from that announcement. A refused add leaves nothing to announce.
  const int pendingBefore = m_newSheetPending;
  m_newSheetPending = 1;
  if (FAILED(sheets->add(Variant::fromInt(position).get(), Variant().get(), Variant().get(), Variant().get(),
                         added.put()))
      || !added) {
    // Puts back the earlier value instead of 0, so an announcement that was already pending is not
    // lost. After a successful add the flag stays set until setNewSheetPending clears it.
    m_newSheetPending = pendingBefore;
    return E_FAIL;
  }
  QString name = QStringLiteral("分析");
  setUniqueSheetName(added.get(), m_tableData->workbook(), name, true);
  QsPtr<IQsRangeSelection> selection;
  if (SUCCEEDED(added->getSelectionRanges(selection.put())) && selection)
    selection->setOption(0, 0);
  m_currentRecord = m_tableData->addSheetRecord(added.get());
  // Stays set until fieldListJson has handed out the list.
  m_sheetSwitched = 1;
  // Sent last, when the sheet has its name and its record is current, so a handler that asks this
  // object sees the finished state.
  notifyBookChanged();
  return S_OK;
}

void KSmartAnalysis::activateAnalysisSheet()
{
  QsPtr<IQsWorksheet> sheet = qsWorksheet(analysisSheet());
  QsPtr<IQsWorkbook> book = workbookOfSheet(sheet.get());
  QsPtr<IQsWorksheet> active;
  if (!sheet || !book)
    return;
  book->getActiveSheet(active.put());
  // A sheet that is already active is not activated again.
  if (active != sheet)
    sheet->activate(0);
}

void KSmartAnalysis::notifyBookChanged()
{
  notifyBookChangedOf(sourceSheet());
}

void KSmartAnalysis::notifyBookChangedOf(IKWorksheet* sheet)
{
  QsPtr<IQsApplication> app = applicationOfSheet(sheet);
  QsPtr<IQsBookChangeNotifier> notifier;
  // Without an application or a notifier the change simply goes unannounced.
  if (!app || FAILED(app->getBookChangeNotifier(notifier.put())) || !notifier)
    return;
  if (QsPtr<IQsWorkbook> book = workbookOfSheet(sheet))
    notifier->bookChanged(book.get());
}

HRESULT KSmartAnalysis::openFieldGraphSheet()
{
  if (!m_tableData || !sourceSheet())
    return S_FALSE;
  if (QsPtr<IQsApplication> app = applicationOfSheet(sourceSheet())) {
    // The active sheet has to be remembered before newAnalysisSheet runs, because the host
    // activates the new sheet while adding it.
    QsPtr<IQsWorksheet> active;
    app->getActiveSheet(active.put());
    // Opening again from the field-graph sheet itself keeps the way back to the sheet before.
    const bool onGraphSheet = m_fieldGraphRecord && active.get() == m_fieldGraphRecord->sheet();
    if (!onGraphSheet)
      m_sheetBeforeFieldGraph = std::move(active);
  }
  // At most one field-graph sheet exists per analysis: a second opening keeps the one there is,
  // without activating it here.
  if (m_fieldGraphRecord)
    return S_OK;
  const HRESULT hr = newAnalysisSheet();
  // newAnalysisSheet has just made the new record current, so both pointers now name the same
  // record.
  if (SUCCEEDED(hr))
    m_fieldGraphRecord = m_currentRecord;
  return hr;
}

HRESULT KSmartAnalysis::closeFieldGraphSheet()
{
  if (!m_fieldGraphRecord)
    return S_FALSE;
  // Moved out first, since forgetSheet may reset the member. Activating before the deletion brings
  // the user back to where the field graph was opened.
  if (QsPtr<IQsWorksheet> before = std::move(m_sheetBeforeFieldGraph))
    before->activate(0);
  QsPtr<IQsWorksheet> graphSheet = qsWorksheet(m_fieldGraphRecord->sheet());
  HRESULT hr = S_OK;
  if (graphSheet) {
    // The record is dropped before the host deletes the sheet, so handlers running during the
    // deletion no longer find it. The local pointer keeps the sheet object alive after its record
    // is gone.
    forgetSheet(graphSheet.get());
    hr = graphSheet->deleteSheet(0);
  }
  // Also covers a record whose sheet gave no worksheet interface, where forgetSheet was not
  // called.
  m_fieldGraphRecord = nullptr;
  return hr;
}

IKWorksheet* KSmartAnalysis::fieldGraphSheet(bool detach)
{
  if (!m_fieldGraphRecord)
    return nullptr;
  IKWorksheet* sheet = m_fieldGraphRecord->sheet();
  if (detach) {
    // The record goes with forgetSheet; the caller, who deletes the sheet, keeps it alive.
    forgetSheet(sheet);
    m_fieldGraphRecord = nullptr;
  }
  return sheet;
}

HRESULT KSmartAnalysis::forgetSheet(IKWorksheet* sheet)
{
  // Both record pointers are compared and cleared before removeSheetRecords below; afterwards they
  // would point at a destroyed record.
  if (m_currentRecord && m_currentRecord->sheet() == sheet)
    m_currentRecord = nullptr;
  if (m_fieldGraphRecord && m_fieldGraphRecord->sheet() == sheet)
    m_fieldGraphRecord = nullptr;
  // A sheet that goes away is not to be activated when the field graph closes.
  if (sheet && m_sheetBeforeFieldGraph.get() == sheet)
    m_sheetBeforeFieldGraph.reset();
  if (m_tableData) {
    m_tableData->removeSheetRecords(sheet);
    // The last remaining record takes over when the current one went: of A, B and C, removing the
    // current C makes B current. If another sheet was removed, the current record stays.
    if (!m_currentRecord && !m_tableData->records().empty()) {
      m_currentRecord = m_tableData->records().back().get();
      m_sheetSwitched = 1;
    }
    // When the source itself goes, the table data stays, and with it the measured fields; only its
    // link to the sheet is dropped.
    if (sheet && m_tableData->sourceSheet() == sheet)
      m_tableData->forgetSource();
  }
  if (sheet && m_sourceSheet.get() == sheet) {
    m_sourceSheet.reset();
    m_sourceRange.reset();
  }
  return S_OK;
}

// --- fields ---

HRESULT KSmartAnalysis::fieldListJson(QJsonArray& out)
{
  if (!m_tableData)
    return S_FALSE;
  std::vector<KDataField*> fields = m_tableData->fields().pointers();
  // Ten fields keep the table's order; from the eleventh on the list is arranged by weight and in
  // groups.
  if (fields.size() > kFieldsKeptInListOrder)
    fields = orderFieldsForDisplay(fields);
  for (const KDataField* field : fields) {
    QJsonObject json;
    field->toJson(json, kFieldListItems);
    out.append(json);
  }
  // Having the list delivered is what ends the switched state set when another sheet became
  // current.
  m_sheetSwitched = 0;
  return S_OK;
}

HRESULT KSmartAnalysis::fieldJson(const QString& name, QJsonObject& out)
{
  if (!m_tableData)
    return S_FALSE;
  const KDataField* field = fieldByName(name);
  if (!field)
    return E_FAIL;
  // The negative limit lists all items, unlike the field list, which stops at 50 per field.
  field->toJson(out, -1);
  return S_OK;
}

QStringList KSmartAnalysis::fieldNames()
{
  QStringList names;
  if (m_tableData) {
    for (const KDataField* field : m_tableData->fields().pointers())
      names << field->name();
  }
  return names;
}

int KSmartAnalysis::fieldItemCount(const QString& name)
{
  // An unknown or numeric field gives 0. For a date field the raw values are counted, not the
  // groups its JSON may show.
  const auto* field = dynamic_cast<const KStringField*>(fieldByName(name));
  return field ? field->items().size() : 0;
}

HRESULT KSmartAnalysis::sortFieldItems(const QString& name, int order, QJsonObject& out)
{
  if (!m_tableData)
    return S_FALSE;
  KDataField* field = fieldByName(name);
  if (!field)
    return E_FAIL;
  // Numeric fields have no items to sort; their JSON is returned unchanged. For the others, any
  // order but 0 sorts descending.
  if (auto* textField = dynamic_cast<KStringField*>(field))
    textField->sortItems(order != 0);
  field->toJson(out, kFieldListItems);
  return S_OK;
}

HRESULT KSmartAnalysis::resetFieldOrder()
{
  if (!m_tableData)
    return S_FALSE;
  // Resets the items within each field; the order of the fields themselves is not touched.
  for (KDataField* field : m_tableData->fields().pointers())
    field->sortDefault();
  return S_OK;
}

int KSmartAnalysis::recommendedFieldIndex(const QString& name)
{
  if (!m_tableData)
    return -1;
  std::vector<KDataField*> ranked = m_tableData->fields().pointers();
  // The position is that in the plain ranking by weight, without the grouping of the display
  // order. For weights 0.2, 0.9 and 0.9 the three fields get 2, 0 and 1, as equal weights keep
  // their table order.
  std::stable_sort(ranked.begin(), ranked.end(), greaterByPredValue);
  for (size_t i = 0; i < ranked.size(); ++i) {
    if (ranked[i]->name() == name)
      return static_cast<int>(i);
  }
  return -1;
}

HRESULT KSmartAnalysis::fieldTypeNames(const QString& name, QString& type1, QString& type2)
{
  if (!m_tableData)
    return S_FALSE;
  const KDataField* field = fieldByName(name);
  const KFieldMap* map = m_tableData->fieldMap();
  if (!field || !map)
    return E_FAIL;
  type1 = field->typeName();
  QString group;
  map->findField(name, group);
  // The pages read a field outside the map's groups as the one character of code 1.
  type2 = group.isEmpty() ? QString(QChar(1)) : group;
  return S_OK;
}

bool KSmartAnalysis::hasFields()
{
  return m_tableData && !m_tableData->fields().isEmpty();
}

int KSmartAnalysis::fieldCount()
{
  return m_tableData ? m_tableData->fields().size() : 0;
}

int KSmartAnalysis::rowCount()
{
  return m_tableData ? m_tableData->rowCount() : 0;
}

int KSmartAnalysis::cellCount()
{
  return m_tableData ? m_tableData->cellCount() : 0;
}

int KSmartAnalysis::tableCount()
{
  return m_tableCount;
}

QString KSmartAnalysis::tableLabel()
{
  return m_tableData ? m_tableData->label() : QString();
}

// --- the current analysis sheet's field-list state ---

QStringList KSmartAnalysis::placedFieldNames()
{
  QStringList names;
  if (m_tableData && m_currentRecord) {
    // Walking the table's fields gives the names in table order, not in the order in which they
    // were placed.
    for (const KDataField* field : m_tableData->fields().pointers()) {
      if (m_currentRecord->isFieldPlaced(field->name()))
        names << field->name();
    }
  }
  return names;
}

QStringList KSmartAnalysis::pageFieldNames()
{
  QStringList names;
  if (m_tableData && m_currentRecord) {
    // The record reads its areas on demand; they must be loaded before the filters are looked at.
    if (!m_currentRecord->areasLoaded())
      m_currentRecord->loadAreas();
    const auto& filters = m_currentRecord->filters();
    for (const KDataField* field : m_tableData->fields().pointers()) {
      if (std::find(filters.begin(), filters.end(), field) != filters.end())
        names << field->name();
    }
  }
  return names;
}

void KSmartAnalysis::pivotAreaFieldNames(QStringList& rows, QStringList& columns, QStringList& values)
{
  if (m_currentRecord)
    m_currentRecord->areaFieldNames(rows, columns, values);
}

QStringList KSmartAnalysis::usedFieldNames()
{
  QStringList names;
  if (m_tableData && m_currentRecord) {
    for (const KDataField* field : m_currentRecord->usedFields())
      names << field->name();
  }
  return names;
}

int KSmartAnalysis::numFieldUsedTypes(std::vector<std::pair<QString, QString>>& out)
{
  out.clear();
  if (!m_currentRecord)
    return 0;
  for (const KDataField* field : m_currentRecord->values()) {
    // A text field counted in the values has no numeric usage type.
    if (const auto* number = dynamic_cast<const KNumberField*>(field))
      out.emplace_back(field->name(), aggregateName(number->currentAggregate()));
  }
  return static_cast<int>(out.size());
}

bool KSmartAnalysis::hasDimensionFields()
{
  if (m_currentRecord && !m_currentRecord->areasLoaded())
    m_currentRecord->loadAreas();
  // Only rows and columns count here: a layout of values or page filters alone has no dimension
  // fields.
  return m_currentRecord && (!m_currentRecord->rows().empty() || !m_currentRecord->columns().empty());
}

bool KSmartAnalysis::isAnalysisEmpty()
{
  return !m_currentRecord || m_currentRecord->isEmpty();
}

QString KSmartAnalysis::findField()
{
  return m_currentRecord ? m_currentRecord->searchText() : QString();
}

void KSmartAnalysis::setFindField(const QString& text)
{
  if (m_currentRecord)
    m_currentRecord->setSearchText(text);
}

bool KSmartAnalysis::isOnlyUsed()
{
  return m_currentRecord && m_currentRecord->onlyUsed() != 0;
}

void KSmartAnalysis::setOnlyUsed(int value)
{
  if (m_currentRecord)
    m_currentRecord->setOnlyUsed(value);
}

bool KSmartAnalysis::isRecommend(bool forSource)
{
  // Without table data, or without a current record in the other case, the answer is true, while
  // the setter then does nothing.
  if (forSource)
    return m_tableData ? m_tableData->isRecommend() != 0 : true;
  return m_currentRecord ? m_currentRecord->recommend() != 0 : true;
}

void KSmartAnalysis::setRecommend(int value, bool forSource)
{
  if (forSource) {
    if (m_tableData)
      m_tableData->setRecommend(value);
  } else if (m_currentRecord) {
    m_currentRecord->setRecommend(value);
  }
}

// --- reports ---

ISmartUnderstand* KSmartAnalysis::sheetUnderstanding()
{
  if (!m_currentRecord)
    return nullptr;
  // Built at the first request and handed to the record, which returns the same object until
  // deleteSheetUnderstanding is called.
  if (!m_currentRecord->understanding())
    m_currentRecord->setUnderstanding(
      std::make_unique<KUnderstand>(QsPtr<IUnknown>::share(m_currentRecord->sheet())));
  return m_currentRecord->understanding();
}

void KSmartAnalysis::deleteSheetUnderstanding()
{
  if (m_currentRecord)
    m_currentRecord->deleteUnderstanding();
}

bool KSmartAnalysis::hasSheetUnderstanding()
{
  return m_currentRecord && m_currentRecord->understanding();
}

ISmartUnderstand* KSmartAnalysis::recommendUnderstanding()
{
  return m_tableData ? m_tableData->recommendations() : nullptr;
}

HRESULT KSmartAnalysis::buildUnderstandRequest(QJsonObject& request)
{
  if (!m_currentRecord)
    return 1;
  try {
    return m_currentRecord->buildUnderstandRequest(request);
  } catch (const HResultException& error) {
    // A layout range the workbook's limits do not hold: nothing is read.
    return FAILED(error.hresult()) ? error.hresult() : E_FAIL;
  }
}

// --- field map and filter view (pivot edits and binding: analysis/pivot/) ---

HRESULT KSmartAnalysis::fieldMapJson(QJsonObject& out)
{
  const KFieldMap* map = m_tableData ? m_tableData->fieldMap() : nullptr;
  if (!map)
    return S_FALSE;
  map->toJson(out);
  return S_OK;
}

HRESULT KSmartAnalysis::fieldMapNodeJson(const QString& name, QJsonObject& out)
{
  const KFieldMap* map = m_tableData ? m_tableData->fieldMap() : nullptr;
  if (!map)
    return S_FALSE;
  return map->nodeJson(name, out);
}

// Serves two kinds of click. For a numeric field the entry names a statistic, the pivot table is
// switched to it and out stays empty. For a text or date field the source is filtered to the entry
// and the other fields, measured then, are appended to out.
HRESULT KSmartAnalysis::computeFilterInfo(const QString& fieldName, const QString& item, QJsonArray& out)
{
  if (!m_tableData)
    return S_FALSE;
  KDataField* field = fieldByName(fieldName);
  if (!field)
    return E_FAIL;
  try {
    if (auto* number = dynamic_cast<KNumberField*>(field)) {
      // A number that is not in the layout has no pivot function to change; the click is accepted
      // without effect.
      if (!m_currentRecord || !m_currentRecord->isFieldPlaced(fieldName))
        return S_OK;
      const int function = pivotFunctionOfEntry(item);
      // The host is changed first and the field only after that succeeded, so the stored aggregate
      // does not run ahead of the pivot table.
      const HRESULT hr = m_currentRecord->setDataFieldFunction(number, function);
      if (FAILED(hr))
        return hr;
      // Later pivot writes keep the chosen function; the default one stays as measured.
      number->setCurrentAggregate(function);
      return S_OK;
    }
    IKWorksheet* source = m_tableData->sourceSheet();
    // Once the source sheet has been forgotten nothing can be filtered, and the caller gets an
    // empty list instead of an error.
    if (!source)
      return S_OK;
    QsPtr<IQsWorkbook> book = workbookOfSheet(source);
    // Has to live until the measurement has returned, since its end is what restores the filters
    // changed there.
    RolledBackTransaction transaction(book.get());
    // Without a transaction the filters could not be put back: measure nothing.
    if (!transaction.isOpen())
      return E_FAIL;
    return m_tableData->filterAndMeasure(field, item, out);
  } catch (const HResultException& e) {
    return e.hresult();
  }
}

// --- sheets and flags ---

IKWorksheet* KSmartAnalysis::analysisSheet()
{
  return m_currentRecord ? m_currentRecord->sheet() : nullptr;
}

IKWorksheet* KSmartAnalysis::sourceSheet()
{
  // As soon as table data exists its sheet is the answer, even when that is null after the source
  // was forgotten; the stored sheet serves only the time before.
  return m_tableData ? m_tableData->sourceSheet() : m_sourceSheet.get();
}

IKWorksheet* KSmartAnalysis::originSheet()
{
  return m_originSheet.get();
}

bool KSmartAnalysis::isCleanedCopy(int* checkStep)
{
  // The step is written for a cleaned copy only. Otherwise the caller's variable keeps its value,
  // and a null pointer is accepted in both cases.
  if (m_cleanedCopy && checkStep)
    *checkStep = m_checkStep;
  return m_cleanedCopy != 0;
}

bool KSmartAnalysis::isPivotSource()
{
  return m_pivotSource != 0;
}

void KSmartAnalysis::setContentInserted(bool inserted)
{
  m_contentInserted = inserted ? 1 : 0;
}

bool KSmartAnalysis::isContentInserted()
{
  return m_contentInserted != 0;
}

bool KSmartAnalysis::isNewSheetPending()
{
  return m_newSheetPending != 0;
}

void KSmartAnalysis::setNewSheetPending(bool pending)
{
  m_newSheetPending = pending ? 1 : 0;
}

int KSmartAnalysis::state()
{
  return m_state;
}

void KSmartAnalysis::setState(int state)
{
  m_state = state;
}

void KSmartAnalysis::setListener(ISmartAnalysisListener* listener)
{
  // Null is ignored, so a listener cannot be cleared through this call; that takes removeListener.
  if (listener)
    m_listener = ListenerPtr<ISmartAnalysisListener>::share(listener);
}

void KSmartAnalysis::removeListener(ISmartAnalysisListener* listener)
{
  // Only the listener now set can be removed: a late call from a replaced one leaves its successor
  // in place.
  if (listener && listener == m_listener.get())
    m_listener.reset();
}

bool KSmartAnalysis::isFieldGraphShown()
{
  return m_fieldGraphShown != 0;
}

void KSmartAnalysis::setFieldGraphShown(bool shown)
{
  m_fieldGraphShown = shown ? 1 : 0;
}

void KSmartAnalysis::setSpareFlag(int value)
{
  m_spareFlag = value;
}

int KSmartAnalysis::spareFlag()
{
  return m_spareFlag;
}

void KSmartAnalysis::setFieldMapFirstShow(bool first)
{
  m_fieldMapFirstShow = first ? 1 : 0;
}

bool KSmartAnalysis::isFieldMapFirstShow()
{
  return m_fieldMapFirstShow != 0;
}

void KSmartAnalysis::setExited(bool exited)
{
  m_exited = exited ? 1 : 0;
}

bool KSmartAnalysis::isExited()
{
  return m_exited != 0;
}

bool KSmartAnalysis::isFieldListShown()
{
  return m_fieldListShown != 0;
}

void KSmartAnalysis::setFieldListShown(bool shown)
{
  m_fieldListShown = shown ? 1 : 0;
}

bool KSmartAnalysis::isWriting()
{
  return m_writing != 0;
}

bool KSmartAnalysis::isRecognizeStarted()
{
  return m_recognizeStarted != 0;
}

void KSmartAnalysis::setRecognizeStarted(bool started)
{
  m_recognizeStarted = started ? 1 : 0;
}

// --- helpers working on this analysis ---

HRESULT KSmartAnalysis::applyRecognizeResult(const QJsonArray& tables)
{
  // The helper lives for this one call and works on this object, so whatever must last has to be
  // stored here and not in the helper.
  return RecognitionResultApplier(*this).apply(tables);
}

void KSmartAnalysis::bindPivotSource()
{
  ExistingPivotBinder(*this).bindPivotSource();
}

void KSmartAnalysis::adoptExistingPivots(const RANGE& source)
{
  ExistingPivotBinder(*this).adoptExistingPivots(source);
}

bool KSmartAnalysis::syncPivotTable()
{
  return PivotBinding(*this).syncPivotTable();
}

bool KSmartAnalysis::findReplacementPivot(IQsPivotTable** out)
{
  return PivotBinding(*this).findReplacementPivot(out);
}

HRESULT KSmartAnalysis::reloadPivotFields(bool* changed)
{
  return PivotBinding(*this).reloadPivotFields(changed);
}

bool KSmartAnalysis::isPivotModified()
{
  return PivotBinding(*this).isPivotModified();
}

HRESULT KSmartAnalysis::clearPivotModified()
{
  return PivotBinding(*this).clearPivotModified();
}

HRESULT KSmartAnalysis::addField(const QString& name, bool toPageArea, bool restoreSelection, bool notifyBookChanged)
{
  // In this method and the next two, notifyBookChanged is the flag parameter, which hides the
  // member function of that name; it is passed on here, not called.
  return PivotEdits(*this).addField(name, toPageArea, restoreSelection, notifyBookChanged);
}

HRESULT KSmartAnalysis::removeField(const QString& name, bool restoreSelection, bool notifyBookChanged)
{
  return PivotEdits(*this).removeField(name, restoreSelection, notifyBookChanged);
}

HRESULT KSmartAnalysis::replaceFields(const QStringList& names, bool restoreSelection, bool notifyBookChanged)
{
  return PivotEdits(*this).replaceFields(names, restoreSelection, notifyBookChanged);
}

HRESULT KSmartAnalysis::applyRecommendedLayout(const QString& chartName)
{
  return PivotEdits(*this).applyRecommendedLayout(chartName);
}

HRESULT KSmartAnalysis::refreshPivotTable()
{
  return PivotEdits(*this).refreshPivotTable();
}
