#pragma once
// The main job of the shell: a whole analysis of one CSV workbook against the stand-in
// cloud service on loopback, and inserts from its interpretation page, printed for the user.

#include <QString>
#include <QTextStream>

class Host;

struct AnalysisDemoOptions
{
  QString csvPath;
  // The script that makes the test certificate authority and the service's certificates.
  QString certScript;
  // How long the recognition may take before the run gives up.
  int timeoutMs = 60000;
};

// Runs the analysis with the module already loaded into host, then plays the interpretation
// page and its inserts; answers the exit code: 0 when all succeeded (or there was nothing
// to insert), 1 when the analysis or an insert failed, 2 when it could not be set up.
int runAnalysisDemo(Host& host, const AnalysisDemoOptions& options, QTextStream& out);
