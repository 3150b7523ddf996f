#pragma once

// The state of an analysis as the pages read it.
enum AnalysisState : int
{
  AnalysisNotAnalysed = -1,
  AnalysisAccepted = 0,
  AnalysisAnswerNotObject = 1,
  AnalysisNotAdmitted = 2,
  AnalysisDecodeFailed = 3,
  AnalysisPayloadNotArray = 4,
  AnalysisNothingToSend = 5,
  AnalysisModelFailed = 6,
  AnalysisRequestFailed = 7,
  AnalysisBadBookName = 8,
};
