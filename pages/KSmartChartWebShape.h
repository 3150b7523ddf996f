#pragma once
// Chart web shapes: web-extension shapes whose page draws a report part's chart from data
// stored in the shape. One object per process makes them for the chart writer and remembers,
// per main window, the chart web shape the user has selected.

#include <oleaut/qscom.h>
#include <qsom/IKWebExtension.h>
#include <qsom/IQsNotifySource.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class KMainWindow;
class KxMainWindow;
class KxQsRangeAntLine;
struct IQsShape;

// Watchers owned by the object, never counted; nothing registers them with the host.
class KSmartChartWatcher : public vul::KFakeUnknown<IKCoreNotify>
{
public:
  int OnCoreNotify(qorNotify*) override { return 1; }
};

class KSmartChartSelChangeNotify : public vul::KFakeUnknown<IKSelDataChangeNotify>
{
public:
  int onSelDataChanged(IKCoreObject*) override { return 0; }
};

class KSmartChartWebShape : public QObject
{
  Q_OBJECT
public:
  // Built on the first call, which also refreshes the current shape once.
  static KSmartChartWebShape& instance();
  ~KSmartChartWebShape() override;

  // A new chart web shape on the active sheet showing chartData, bound to the selected range;
  // with a reference, or null when no shape could be made.
  IKWebExtension* insertChartShape(const QString& chartData, bool showConclusion);
  // The one selected chart web shape of the window, with a reference; null otherwise.
  IKWebExtension* selectedChartShape(KxMainWindow* window) const;
  // Forgets closed windows and records the current window's selected shape, telling the change.
  void refreshCurrentShape();

signals:
  void currentChartWebShapeChange(KWebShapeChanged change);
  void webExtensionDestory(KWebShapeDestroy destroy);
  void webExtensionResized(KWebShapeChanged change);
  void webExtensionUpdateSnapshot(KWebShapeChanged change);
  void webExtensionLoadError(KWebShapeLoadError error);

private:
  KSmartChartWebShape() = default;

  KSmartChartWatcher m_watcher;
  KSmartChartSelChangeNotify m_selectionWatcher;
  // The current shape per window, compared only: no reference is held. A list, so a window
  // that went (its guard turned null) cannot disturb the lookup of the others.
  struct WindowShape
  {
    QPointer<KMainWindow> window;
    IKWebExtension* shape = nullptr;
  };
  std::vector<WindowShape> m_currentShapes;
  // The range overlay, made only by a selection path nothing registers.
  QPointer<KxQsRangeAntLine> m_rangeAntLine;
};

// The shape's page address for a new chart web shape: the "charturl" setting or the "webshape"
// page, then "?showConclusion=true|false"; empty when there is neither.
QString chartWebShapeAddress(bool showConclusion);
// A web-extension shape of that id on the active sheet (spreadsheet applications only), with
// a reference; null when any step fails.
IKWebExtension* createWebExtensionShape(const QString& extensionId, const QString& address);
// The valid web extension of a shape whose model is not freed, with a reference; else null.
IKWebExtension* webExtensionOfShape(IQsShape* shape);
void setWebShapeProperty(IKWebExtension* webExtension, const QString& name, const QString& value);
// Binds "data_source" to the selected range; false when a step is missing.
bool setShapeDataSource(IKWebExtension* webExtension);
