#pragma once
// What the page tests ask of the stand-in host: its documents, a window's active sheet, the
// page-host setting, and a page widget whose page has loaded.

#include "HostDocuments.h"

#include "pages/KQsSmartchartWebWidget.h"
#include "pages/SmartchartPageUrls.h"

#include <hostshell/Host.h>
#include <oleaut/qsptr.h>
#include <qor/KxApplication.h>
#include <qor/KxMainWindow.h>
#include <qsom/IKWindow.h>
#include <qsom/QsHost.h>
#include <zazirod/KPluginsSettings.h>
#include <zazirod/KxWebPage.h>

#include <QTest>

#include <memory>

// A null value removes the setting.
inline void setPageHost(const QString& value)
{
  KPluginsSettings settings;
  settings.beginGroup(QStringLiteral("tavio"));
  if (value.isNull())
    settings.remove(QStringLiteral("pageHost"));
  else
    settings.setValue(QStringLiteral("pageHost"), value);
}

// A widget of the window showing the page of that type, loaded, its records cleared; null
// when the page does not load.
inline std::unique_ptr<KQsSmartchartWebWidget> loadedPageWidget(KxMainWindow* window, int pageType)
{
  auto widget = std::make_unique<KQsSmartchartWebWidget>(nullptr, window, pageType, 0);
  widget->init(tavio::smartchartPageUrl(pageType), QStringLiteral("tavio"), true, 0);
  if (!QTest::qWaitFor([&] { return widget->finishedLoadCount() == 1; }))
    return nullptr;
  widget->page()->clearRecords();
  return widget;
}
