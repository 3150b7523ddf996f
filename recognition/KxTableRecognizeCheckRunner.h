#pragma once
// The admission check: asks the service whether it takes a request of this size, how long
// the client should wait for it and whether it runs as an asynchronous task.

#include "recognition/KxRunnerBase.h"

class KxTableRecognizeCheckRunner : public KxRunnerBase
{
  Q_OBJECT
public:
  explicit KxTableRecognizeCheckRunner(QObject* parent = nullptr);

  void setRequest(qint64 cells, qint64 rangeCells, const QString& taskName, const QString& requestId);

  // GET with the counts and the task.
  void sendRequest() override;
  QNetworkRequest buildRequest() override;

  bool passed() const { return m_passed; }
  bool rangePassed() const { return m_rangePassed; }
  bool admitted() const { return m_passed && m_rangePassed; }
  qint64 cells() const { return m_cells; }
  qint64 rangeCells() const { return m_rangeCells; }
  int grantedTimeoutS() const { return m_grantedTimeoutS; }
  int xtimeS() const { return m_xtimeS; }
  QString tips() const { return m_tips; }
  QString taskName() const { return m_taskName; }
  QString requestId() const { return m_requestId; }
  qint64 serverTimestamp() const { return m_serverTimestamp; }
  bool isAsync() const { return m_async; }

  static QString path() { return QStringLiteral("/api/v1/recog/teval"); }
  static constexpr int TimeoutMs = 15000;

private slots:
  void onCheckRequestDone(RunnerResult result, const QJsonDocument& answer);

private:
  void readAnswer(const QJsonObject& data);

  bool m_passed = false;
  bool m_rangePassed = false;
  qint64 m_cells = 0;
  qint64 m_rangeCells = 0;
  int m_grantedTimeoutS = 0;
  int m_xtimeS = 0;
  QString m_tips;
  QString m_taskName;
  QString m_requestId;
  qint64 m_serverTimestamp = 0;
  bool m_async = false;
};
