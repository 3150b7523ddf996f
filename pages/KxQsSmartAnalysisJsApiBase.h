#pragma once
// Base of the bridges of the analysis pages (field list, field map, interpretation): the
// analysis of the bridge's window, the stored page callbacks, the status answer, and the
// calls the add-on makes into the page.

#include "pages/KxQsSmartJsApiBase.h"

#include <oleaut/qscom.h>
#include <oleaut/qsptr.h>
#include <qsom/IQsWorksheet.h>

#include <QPointer>
#include <QString>

class ISmartAnalysis;
#include <qor/KxMainWindow.h>
class QNetworkAccessManager;

class KxQsSmartAnalysisJsApiBase : public KxQsSmartJsApiBase
{
  Q_OBJECT
public:
  KxQsSmartAnalysisJsApiBase(KxWebViewJsApiRunner* runner, KxMainWindow* mainWindow);
  ~KxQsSmartAnalysisJsApiBase() override;

  KxMainWindow* mainWindow() const { return m_mainWindow.data(); }
  // The analysis of the active sheet of the bridge's window; null when the window, its
  // view, its sheet or the sheet's analysis is missing.
  ISmartAnalysis* windowAnalysis() const;
  // That analysis, else the analysis manager's current one.
  ISmartAnalysis* windowAnalysisOrCurrent() const;
  // The active sheet of the bridge's window; null when absent.
  QsPtr<IKWorksheet> windowActiveSheet() const;

  // "fieldmap", "recommend" or "analysis".
  QString getPanelType(ISmartAnalysis* analysis) const;

  QString analysisStatusCallback() const { return m_analysisStatusCallback; }
  qint64 requestStartTime() const { return m_requestStartTime; }
  bool isFirstPick() const { return m_firstPick; }
  quint8 lastPageFlags() const { return m_lastPageFlags; }

  // Page functions the add-on calls.
  void refreshPage();
  void repaintWindow();
  void resizePage();
  // Sends the five page status keys unless flags equal the flags sent last.
  void setPageEnabled(int flags);
  // Has the host run its sign-in.
  void login();
  // Sends the used fields to the page function the page registered (also an empty name).
  virtual void pushUsedFields();

signals:
  void FieldDataChanged(BOOL changed);
  void loadSucceed();

public slots:
  // Leaves the page function ("callback") that learns how the analysis went.
  void startDataAnalysis(KxWebViewJSContext& context);
  void loadWebWidgetSucceed(KxWebViewJSContext& context);
  // "fieldNameList": the names of the window's analysis in field-list order, null for none.
  void fetchFieldNameList(KxWebViewJSContext& context);
  // The page closes itself: the field list its dock, the other pages the field map.
  void closeFieldListOrGraph(KxWebViewJSContext& context);
  // Answers the analysis-status callback for an analysis state.
  void getAnalysisStatus(qint32 state);
  // Tells the page the host's theme ("themeChanged").
  void onSkinChanged();

  // Field edits and the fields in use; each bridge calls the workers with its own flags.
  virtual void insertDataField(KxWebViewJSContext& context);
  virtual void deleteDataField(KxWebViewJSContext& context);
  virtual void replaceDataField(KxWebViewJSContext& context);
  virtual void fetchUsedFields(KxWebViewJSContext& context);
  // Stores "updateCallback" as the page function of used-field pushes, answers "callback",
  // and pushes at once.
  void registerUpdateUsedFields(KxWebViewJSContext& context);
  // The add-on's call after the host's pivot table may have changed: reloads the areas and
  // pushes the used fields, unless the analysis is writing into the workbook.
  void onReloadUsedFields();

protected:
  // What closing the page does; the field-map command closes the map.
  virtual void closeOwnPage();

  // fieldListPage keeps the user's selection, fieldGraphPage tells the host the book
  // changed, quiet leaves out the per-field usage event.
  void doInsertDataField(KxWebViewJSContext& context, bool fieldListPage, bool fieldGraphPage, bool quiet);
  void doDeleteDataField(KxWebViewJSContext& context, bool fieldListPage, bool fieldGraphPage, bool quiet);
  void doReplaceDataField(KxWebViewJSContext& context, bool fieldListPage, bool fieldGraphPage, bool quiet);
  // fieldGraphPage lists the used fields in their order of arrival, else the placed fields
  // in field-list order; only fieldListPage lists the filter fields.
  void doFetchUsedFields(KxWebViewJSContext& context, bool fieldListPage, bool fieldGraphPage);
  void sendUsedFields(bool fieldListPage, bool fieldGraphPage);

  QNetworkAccessManager* m_networkAccess = nullptr;
  QString m_analysisStatusCallback;
  QString m_understandDataCallback;
  QString m_usedFieldsCallback;
  qint64 m_requestStartTime = 0;
  QPointer<KxMainWindow> m_mainWindow;
  bool m_firstPick = true;
  quint8 m_lastPageFlags = 0;

private:
  // The window's analysis, or null with the failure answered.
  ISmartAnalysis* analysisForEdit(KxWebViewJSContext& context);
  void answerEdit(KxWebViewJSContext& context, ISmartAnalysis* analysis);
};

// Whether the active workbook's name cannot be used: empty or unreadable, longer than 218
// UTF-16 units, or holding one of \ / : ? " < > | [ ]. False without core or workbook.
bool isBookNameInvalid();
