#pragma once
// Web-extension shapes: a shape whose page is shown in the sheet, with a store of string
// properties, data bindings to ranges, and the drawing object through which it is placed.

#include "IKCoreObject.h"

#include <oleaut/oleauto.h>

#include <QMetaType>
#include <QString>

struct IKWebExtension;
struct IKDrawingObject;

// The model behind a shape, reached through IKShapeModelAccess; borrowed while the shape
// object it came from lives.
class AbstractModel
{
public:
  static const IID& interfaceId()
  {
    static const IID id(QStringLiteral("{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1110}"));
    return id;
  }
  virtual ~AbstractModel() = default;
  // The host let go of the shape's content.
  virtual bool isFree() = 0;
  // False for pictures and charts.
  virtual bool isWebExtension() = 0;
  // The shape's web extension with a reference; false and null when it has none.
  virtual bool webExtension(IKWebExtension** out) = 0;
};

// A shape's model; out receives an AbstractModel* (not reference counted).
struct IKShapeModelAccess : IUnknown
{
  QS_INTERFACE(IKShapeModelAccess, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1111}")
  virtual HRESULT queryModel(REFIID iid, void** out) = 0;
};

// Where a placed shape lies, in cells (0-based): [0] sheet index, [1] first row, [2] first
// column, [3] last row, [4] last column, [5] 0.
struct IKCellPosition : IUnknown
{
  QS_INTERFACE(IKCellPosition, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1112}")
  virtual HRESULT getCellPosition(int out[6]) = 0;
};

// Places a drawing object. QIs to IKCellPosition.
struct IKShapeAnchor : IUnknown
{
  QS_INTERFACE(IKShapeAnchor, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1113}")
  // The rectangle in twentieths of a point from the sheet's origin; flags are recorded.
  virtual HRESULT setRect(IKDrawingObject* drawing, const RECT& twips, int flags) = 0;
};

struct IKDrawingObject : IUnknown
{
  QS_INTERFACE(IKDrawingObject, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1114}")
  virtual HRESULT anchor(IKShapeAnchor** out) = 0;
};

// Bindings of a web extension to ranges of its workbook.
struct IKBindingService : IUnknown
{
  QS_INTERFACE(IKBindingService, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1115}")
  // range: VT_UNKNOWN holding a range; value: a VT_BSTR naming it ("Sheet!A1:B2").
  virtual HRESULT createDataSource(VARIANT range, VARIANT* value) = 0;
  // value: a data source made by createDataSource.
  virtual HRESULT setBinding(BSTR name, VARIANT value, int reserved) = 0;
};

// A web extension's host services; QI of IKWebExtension.
struct IKWebExtensionHost : IUnknown
{
  QS_INTERFACE(IKWebExtensionHost, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1116}")
  // QIs to IKBindingService; null when the extension has none.
  virtual HRESULT bindingService(IUnknown** out) = 0;
};

struct IKWebExtension : IUnknown
{
  QS_INTERFACE(IKWebExtension, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1117}")
  virtual int isValid() = 0;
  virtual HRESULT extensionId(BSTR* out) = 0;
  virtual HRESULT drawingObject(IKDrawingObject** out) = 0;
  // UTF-16 strings; getProperty answers S_FALSE (and null) when the property is absent.
  virtual HRESULT setProperty(BSTR name, BSTR value) = 0;
  virtual HRESULT getProperty(BSTR name, BSTR* value) = 0;
};

// The drawing objects a view has selected.
struct IKShapeRange : IUnknown
{
  QS_INTERFACE(IKShapeRange, IUnknown, "{6b0e51f2-3a43-4a0e-9c1e-0d2f6a7b1118}")
  virtual HRESULT count(int* out) = 0;
  // Borrowed while the shape range lives.
  virtual HRESULT itemModel(int index0, AbstractModel** out) = 0;
};

// Arguments of the signals about chart web shapes: the extension, borrowed.
struct KWebShapeChanged
{
  IKWebExtension* shape = nullptr;
};

struct KWebShapeDestroy
{
  IKWebExtension* shape = nullptr;
};

struct KWebShapeLoadError
{
  IKWebExtension* shape = nullptr;
  QString message;
};

Q_DECLARE_METATYPE(KWebShapeChanged)
Q_DECLARE_METATYPE(KWebShapeDestroy)
Q_DECLARE_METATYPE(KWebShapeLoadError)
