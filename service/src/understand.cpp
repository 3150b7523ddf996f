#include "standin/payload.h"

namespace standin {

QJsonObject understandPayload(const QJsonObject&, const ContentOptions&)
{
    return QJsonObject{{QStringLiteral("reportDictList"), QJsonArray()}};
}

}  // namespace standin
