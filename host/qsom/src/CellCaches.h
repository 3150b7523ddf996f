#pragma once
// What the cell service hands out by pointer: value tokens (valid until their sheet
// changes) and format records (valid for the workbook's life; format ids never change).

#include "model/QsModel.h"

#include <qsom/IQsCore.h>

#include <QHash>

#include <memory>
#include <string>

namespace qshost {

class CellCaches
{
public:
  const QsToken* valueToken(int sheetId, int r, int c, const qsmodel::CellValue& v);
  const IQsCellFormat* formatRecord(int formatId, const qsmodel::CellFormat& f);
  void invalidate(int sheetId) { m_tokens.remove(sheetId); }
  void invalidateAll() { m_tokens.clear(); }

private:
  struct OwnedToken
  {
    QsToken token;
    BSTR text = nullptr;
    ~OwnedToken();
  };
  struct OwnedFormat
  {
    IQsCellFormat record;
    QsFontRec font;
    std::u16string numFmt;
    std::u16string fontName;
  };
  QHash<int, QHash<quint64, std::shared_ptr<OwnedToken>>> m_tokens;
  QHash<int, std::shared_ptr<OwnedFormat>> m_formats;
};

// Fills a token with a value (a text token borrows text). Numbers are double tokens;
// integral ones become int tokens when asked (the evaluator's counts).
void fillToken(QsToken* t, const qsmodel::CellValue& v, BSTR text, bool integralAsInt = false);
// Tokens made for the caller (references, results), freed by DestroyExecToken.
QsToken* newExecToken();
QsToken* newMatrixToken(int rows, int cols);
bool destroyExecToken(QsToken* t);
std::int32_t errorScode(qsmodel::CellError e);

} // namespace qshost
