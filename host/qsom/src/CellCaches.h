#pragma once
// What the cell service hands out by pointer: value tokens (valid until their sheet's
// values change) and format records (valid for the workbook's life; format ids never
// change); and the index of a sheet's merged areas.

#include "model/QsModel.h"

#include <qsom/IQsCore.h>

#include <QHash>

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace qshost {

class CellCaches
{
public:
  // storedCells: how many cells the sheet holds, the most tokens its cache can reach.
  const QsToken* valueToken(int sheetId, int r, int c, const qsmodel::CellValue& v, int storedCells);
  const IQsCellFormat* formatRecord(int formatId, const qsmodel::CellFormat& f);
  void invalidate(int sheetId) { m_tokens.remove(sheetId); }
  void invalidateAll() { m_tokens.clear(); }
  // The merged area holding (r, c) in the sheet's data, through an index of its areas.
  std::optional<qsmodel::CellRect> mergeAt(int sheetId, const qsmodel::SheetData& data, int r, int c);

private:
  struct OwnedToken
  {
    QsToken token;
    BSTR text = nullptr;
    OwnedToken() = default;
    OwnedToken(const OwnedToken&) = delete;
    OwnedToken& operator=(const OwnedToken&) = delete;
    ~OwnedToken();
  };
  // A deque never moves what it holds, so the tokens handed out stay put while it grows.
  struct SheetTokens
  {
    QHash<qsmodel::CellKey, const QsToken*> byCell;
    std::deque<OwnedToken> tokens;
  };
  struct OwnedFormat
  {
    IQsCellFormat record;
    QsFontRec font;
    std::u16string numFmt;
    std::u16string fontName;
  };
  QHash<int, std::shared_ptr<SheetTokens>> m_tokens;
  QHash<int, std::shared_ptr<OwnedFormat>> m_formats;
  QHash<int, std::shared_ptr<qsmodel::MergeIndex>> m_merges;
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
