/*
 * Owns the parts of a report and answers the page's requests by part id. Loading turns each JSON
 * element into a part through the virtual createPart, which lets a derived class supply its own
 * kind of part. Most other methods look the part up with findPart and forward to it. Inserting
 * goes to the part's own writing unless a part writer has been set. Methods differ in how they
 * answer an unknown id: some return S_FALSE, others S_OK without doing anything.
 */
#include "KUnderstand.h"

#include "IReportPartWriter.h"

KUnderstand::KUnderstand(QsPtr<IUnknown> hostSheet) : KUnderstand(std::move(hostSheet), 0) {}

KUnderstand::KUnderstand(QsPtr<IUnknown> hostSheet, int loaded)
    : m_hostSheet(std::move(hostSheet)), m_loaded(loaded)
{
}

KUnderstand::~KUnderstand() = default;

void KUnderstand::setPartWriter(std::shared_ptr<IReportPartWriter> writer)
{
  // Shared ownership keeps the writer alive while it is set here; a null pointer brings back the
  // part's own writing.
  m_writer = std::move(writer);
}

HRESULT KUnderstand::loadParts(IUnknown*, const QJsonArray& reportDictList, QJsonArray& partsJson)
{
  // Ids restart at "mountNode1" with each load, so old parts must go first or findPart would keep
  // finding them. Part pointers obtained earlier are invalid afterwards.
  if (!m_parts.empty())
    clearParts();
  partsFromJson(reportDictList);
  return toJsonArray(partsJson);
}

void KUnderstand::clearParts()
{
  m_parts.clear();
}

void KUnderstand::partsFromJson(const QJsonArray& reportDictList)
{
  // Set even for an empty list, so loaded does not mean that there are parts; isEmpty tells that.
  m_loaded = 1;
  // An element that is not an object still becomes a part, with empty content, so ids keep
  // matching the positions in the list.
  for (int i = 0; i < reportDictList.size(); ++i)
    m_parts.push_back(createPart(i, reportDictList.at(i).toObject()));
}

std::unique_ptr<KReportPart> KUnderstand::createPart(int index, const QJsonObject& part) const
{
  auto created = std::make_unique<KReportPart>(m_hostSheet, reportPartId(index));
  created->fromJson(part);
  return created;
}

// Linear search by exact id. The container keeps ownership, so the pointer is valid only until the
// parts are cleared.
KReportPart* KUnderstand::findPart(const QString& partId) const
{
  for (const std::unique_ptr<KReportPart>& part : m_parts) {
    if (part && part->partId() == partId)
      return part.get();
  }
  return nullptr;
}

HRESULT KUnderstand::toJsonArray(QJsonArray& out) const
{
  for (const std::unique_ptr<KReportPart>& part : m_parts) {
    if (!part)
      continue;
    QJsonObject object;
    // The empty chart type leaves each chart's "chartType" as the service gave it.
    part->toJson(object, QString());
    out.append(object);
  }
  return S_OK;
}

HRESULT KUnderstand::partTableToJson(const QString& partId, QJsonArray& out) const
{
  const KReportPart* part = findPart(partId);
  return part ? part->tableDataToJson(out) : S_FALSE;
}

HRESULT KUnderstand::insertPart(const QString& partId, const QString& chartType, const QString& insertType,
                                bool isNewSheet, QString* newSheetName, bool selectStart)
{
  // The page's first-insert usage event is sent once, whatever this insert finds.
  m_firstInsert = 0;
  const KReportPart* part = findPart(partId);
  if (!part)
    return S_FALSE;
  // Without a set writer the part writes itself; both ways receive the same arguments and their
  // result is returned unchanged.
  if (!m_writer)
    return part->writeToSheet(chartType, insertType, isNewSheet, newSheetName, selectStart);
  return m_writer->writePart(*part, chartType, insertType, isNewSheet, newSheetName, selectStart);
}

bool KUnderstand::isEmpty() const
{
  return m_parts.empty();
}

HRESULT KUnderstand::partToJsonForChartType(const QString& chartType, const QString& partId,
                                            QJsonObject& out) const
{
  const KReportPart* part = findPart(partId);
  if (!part)
    return S_FALSE;
  return part->toJson(out, chartType);
}

int KUnderstand::isFirstInsert() const
{
  return m_firstInsert;
}

int KUnderstand::partCount() const
{
  return static_cast<int>(m_parts.size());
}

QString KUnderstand::partIdAt(int index) const
{
  // With three parts, indexes 0 to 2 are valid; anything else gives a null string rather than an
  // error.
  if (index < 0 || index >= partCount())
    return QString();
  const std::unique_ptr<KReportPart>& part = m_parts[static_cast<size_t>(index)];
  return part ? part->partId() : QString();
}

int KUnderstand::indexOfPart(const QString& partId, QString& chartType, QString& title) const
{
  for (size_t i = 0; i < m_parts.size(); ++i) {
    const KReportPart* part = m_parts[i].get();
    if (!part || part->partId() != partId)
      continue;
    // Reports the service's chart type, not the one the page currently shows. The outputs are
    // written only for the matching part, so they are unchanged when the answer is -1.
    chartType = part->chartData() ? part->chartData()->chartType() : QString();
    title = part->analysisTypeForChart(chartType);
    return static_cast<int>(i);
  }
  return -1;
}

HRESULT KUnderstand::setPartLike(const QString& partId, bool like)
{
  // An unknown id is ignored and still answers S_OK. Only parts that override setLike, such as
  // recommendations, remember the flag.
  if (KReportPart* part = findPart(partId))
    part->setLike(like);
  return S_OK;
}

int KUnderstand::isLoaded() const
{
  return m_loaded;
}

HRESULT KUnderstand::setLoaded()
{
  m_loaded = 1;
  return S_OK;
}

HRESULT KUnderstand::partToJson(const QString& partId, QJsonObject& out) const
{
  // An unknown id leaves out untouched and still answers S_OK, whereas partToJsonForChartType
  // returns S_FALSE for it.
  if (const KReportPart* part = findPart(partId))
    part->toJson(out, QString());
  return S_OK;
}

HRESULT KUnderstand::setPartChartType(const QString& partId, const QString& chartType)
{
  KReportPart* part = findPart(partId);
  // Text parts have no chart to update and are skipped. Only the shown type changes; the service's
  // type stays, and title and conclusion lookups compare against that one.
  if (part && part->chartData())
    part->chartData()->setCurChartType(chartType);
  return S_OK;
}

// Plain report parts have no pivot layout, so the lists stay as the caller passed them.
void KUnderstand::pivotLayoutOfPart(const QString&, QStringList&, QStringList&, QStringList&) const {}

QStringList KUnderstand::nameListOfPart(const QString& partId) const
{
  const KReportPart* part = findPart(partId);
  return part ? part->nameList() : QStringList();
}
