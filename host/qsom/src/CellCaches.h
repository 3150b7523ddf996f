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
#include <unordered_map>
#include <utility>
#include <vector>

namespace qshost {

class CellCaches
{
public:
  const QsToken* valueToken(int sheetId, int r, int c, const qsmodel::CellValue& v);
  const IQsCellFormat* formatRecord(int formatId, const qsmodel::CellFormat& f);
  void invalidate(int sheetId)
  {
    m_tokens.remove(sheetId);
    m_lastTokens = nullptr;
  }
  void invalidateAll()
  {
    m_tokens.clear();
    m_lastTokens = nullptr;
  }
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
  // The tokens of one row by column, in the order read (by column when read left to right).
  using RowTokens = std::vector<std::pair<int, const QsToken*>>;
  // A deque never moves what it holds, so the tokens handed out stay put while it grows.
  struct SheetTokens
  {
    std::unordered_map<int, RowTokens> byRow;
    std::deque<OwnedToken> tokens;
    // The row read last: reads go along rows.
    int lastRow = -1;
    RowTokens* last = nullptr;
  };
  SheetTokens& sheetTokens(int sheetId);
  struct OwnedFormat
  {
    IQsCellFormat record;
    QsFontRec font;
    std::u16string numFmt;
    std::u16string fontName;
  };
  QHash<int, std::shared_ptr<SheetTokens>> m_tokens;
  int m_lastSheet = 0;
  SheetTokens* m_lastTokens = nullptr;
  std::vector<std::unique_ptr<OwnedFormat>> m_formats; // by format id
  QHash<int, std::shared_ptr<qsmodel::MergeIndex>> m_merges;
  // The sheet whose merged areas were asked for last: reads go along a sheet.
  int m_lastMergeSheet = 0;
  qsmodel::MergeIndex* m_lastMerges = nullptr;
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
