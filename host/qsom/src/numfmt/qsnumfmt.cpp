/*
 * Holds the number-format settings for the whole process and the exported functions that work with
 * them. Each setter changes the one Settings object and raises a generation counter;
 * NumberFormat::cached compares that counter with its own and drops formats parsed under older
 * settings. Formatting and the currency test go through that cache, while _qor_NF_LocalToBuiltin
 * only compares texts.
 */
#include "qsom/qsnumfmt.h"

#include "NFSettings.h"
#include "NumberFormat.h"

#include <QSet>

namespace qsnf {

namespace {

struct Settings
{
  QString currencySymbol = QStringLiteral("¥");
  QString generalName = QStringLiteral("常规");
  std::uint16_t language = 0x804;
};

Settings& settings()
{
  static Settings s;
  return s;
}

// Starts at 1 while NumberFormat::cached starts from 0, so the first lookup on a thread sees a
// change and takes over the current number.
std::uint32_t& generation()
{
  static std::uint32_t g = 1;
  return g;
}

// The host's builtin formats, as their builtin texts.
const QSet<QString>& builtinFormats()
{
  static const QSet<QString> formats{
      QStringLiteral("0"),
      QStringLiteral("0.00"),
      QStringLiteral("#,##0"),
      QStringLiteral("#,##0.00"),
      QStringLiteral("0%"),
      QStringLiteral("0.00%"),
      QStringLiteral("0.00E+00"),
      QStringLiteral("##0.0E+0"),
      QStringLiteral("# ?/?"),
      QStringLiteral("# ?\?/??"),
      QStringLiteral("@"),
      QStringLiteral("yyyy/m/d"),
      QStringLiteral("yyyy-mm-dd"),
      QStringLiteral("yyyy/m/d h:mm"),
      QStringLiteral("yyyy\"年\"m\"月\"d\"日\""),
      QStringLiteral("yyyy\"年\"m\"月\""),
      QStringLiteral("m\"月\"d\"日\""),
      QStringLiteral("m/d/yyyy"),
      QStringLiteral("d-mmm-yy"),
      QStringLiteral("d-mmm"),
      QStringLiteral("mmm-yy"),
      QStringLiteral("m/d/yyyy h:mm"),
      QStringLiteral("h:mm"),
      QStringLiteral("h:mm:ss"),
      QStringLiteral("h:mm AM/PM"),
      QStringLiteral("h:mm:ss AM/PM"),
      QStringLiteral("mm:ss"),
      QStringLiteral("[h]:mm:ss"),
      QStringLiteral("h\"时\"mm\"分\""),
      QStringLiteral("h\"时\"mm\"分\"ss\"秒\""),
      QStringLiteral("#,##0;-#,##0"),
      QStringLiteral("#,##0.00;-#,##0.00"),
  };
  return formats;
}

} // namespace

QString localCurrencySymbol()
{
  return settings().currencySymbol;
}

QString localGeneralName()
{
  return settings().generalName;
}

std::uint16_t currentLanguage()
{
  return settings().language;
}

std::uint32_t settingsGeneration()
{
  return generation();
}

void setLocalCurrencySymbol(const QString& symbol)
{
  settings().currencySymbol = symbol;
  ++generation();
}

void setLocalGeneralName(const QString& name)
{
  settings().generalName = name;
  ++generation();
}

void setCurrentLanguage(std::uint16_t language)
{
  settings().language = language;
  ++generation();
}

void resetSettings()
{
  settings() = Settings();
  // The counter goes up here too instead of returning to 1: a repeated number would let a cache
  // keep formats parsed under other settings.
  ++generation();
}

} // namespace qsnf

// A value that is not finite still succeeds, with "#NUM!" as its text; a null out is the one
// failure reported here.
HRESULT _XNFFormatEx2(double v, const QString& numFmt, bool date1904, QsNFResult* out)
{
  if (!out)
    return E_POINTER;
  const qsnf::NumberFormat format = qsnf::NumberFormat::cached(numFmt);
  QsNFResult result;
  result.kind = static_cast<int>(format.kindFor(v));
  if (result.kind == QsNFKindDateTime) {
    result.flags = QsNFFlagDateTime;
    if (format.hasDatePart())
      result.flags |= QsNFFlagDate;
    if (format.hasTimePart())
      result.flags |= QsNFFlagTime;
  }
  result.text = format.formatNumber(v, date1904);
  *out = result;
  return S_OK;
}

bool _XNF_QS_IsLocalCurrencySymbol(const QString& numFmt)
{
  const QString symbol = qsnf::localCurrencySymbol();
  // An empty symbol would be found in every text, so it is ruled out first. A symbol in any
  // section counts, not just the first.
  return !symbol.isEmpty() && qsnf::NumberFormat::cached(numFmt).literalText().contains(symbol);
}

// With the default settings "常规" gives "General". A listed format comes back trimmed, and a text
// outside the list gives a null string.
QString _qor_NF_LocalToBuiltin(const QString& local)
{
  const QString trimmed = local.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(qsnf::localGeneralName(), Qt::CaseInsensitive) == 0
      || trimmed.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("General");
  return qsnf::builtinFormats().contains(trimmed) ? trimmed : QString();
}

LANGID _qor_GetCurrentLanguage()
{
  return qsnf::currentLanguage();
}
