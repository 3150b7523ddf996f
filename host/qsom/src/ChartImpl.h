#pragma once
// Shapes and charts over the value model (model/ChartModel.h). Every object is transient:
// it names its sheet and shape (and series) by id and answers "disposed" once they left
// the model, so a rollback that removes a chart disposes its objects.

#include "Impl.h"
#include "model/ChartModel.h"

#include <qsom/IKWebExtension.h>
#include <qsom/IQsChart.h>
#include <qsom/IQsShapes.h>

#include <functional>
#include <memory>

namespace qshost {

const qsmodel::ShapeData* findShape(const SheetImpl* sheet, int shapeId);
// Changes one shape (the sheet's shapes are copied on write); false when it is gone.
bool editShape(SheetImpl* sheet, int shapeId, const std::function<void(qsmodel::ShapeData&)>& change);
// Adds a shape at the end of the sheet's list; answers its id (the name is made here).
int addShape(SheetImpl* sheet, qsmodel::ShapeData shape);

QsPtr<IQsShapes> makeShapes(SheetImpl* sheet);
QsPtr<IQsShape> makeShape(SheetImpl* sheet, int shapeId);
QsPtr<IQsChart> makeChart(SheetImpl* sheet, int shapeId);
// The model of a shape and the drawing objects a view has selected (WebExtension.cpp).
std::unique_ptr<AbstractModel> makeShapeModel(SheetImpl* sheet, int shapeId);
QsPtr<IKShapeRange> makeShapeRange(SheetImpl* sheet, const QVector<int>& shapeIds);

// One series per numeric column of the block around the source cell.
QVector<qsmodel::SeriesData> seriesAround(SheetImpl* sheet, int row, int col, int* nextSeriesId);

} // namespace qshost
