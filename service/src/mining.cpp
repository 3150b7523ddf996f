#include "standin/payload.h"

namespace standin {

namespace {

qint64 sumCellCounts(const QJsonArray& tables, const QString& wrapper)
{
    qint64 sum = 0;
    for (const QJsonValue& entry : tables) {
        const QJsonObject table = wrapper.isEmpty() ? entry.toObject() : entry.toObject().value(wrapper).toObject();
        sum += static_cast<qint64>(table.value(QStringLiteral("cellCount")).toDouble());
    }
    return sum;
}

}  // namespace

qint64 documentCells(const QJsonObject& document)
{
    if (document.value(QStringLiteral("tableList")).isArray())
        return sumCellCounts(document.value(QStringLiteral("tableList")).toArray(), QString());
    if (document.value(QStringLiteral("pivotTableList")).isArray())
        return sumCellCounts(document.value(QStringLiteral("pivotTableList")).toArray(), QStringLiteral("sourceTable"));
    if (document.value(QStringLiteral("pivotTable")).isObject())
        return static_cast<qint64>(
            document.value(QStringLiteral("pivotTable")).toObject().value(QStringLiteral("cellCount")).toDouble());
    return -1;
}

QJsonArray miningPayload(const QJsonObject&, bool, const ContentOptions&)
{
    return QJsonArray();
}

}  // namespace standin
