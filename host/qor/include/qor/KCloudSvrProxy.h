#pragma once
// The signed-in state of the suite's cloud account.

#include <QObject>

struct KVexoUserInfo
{
  bool logined = false;
};

class KCloudSvrProxy : public QObject
{
  Q_OBJECT
public:
  explicit KCloudSvrProxy(QObject* parent = nullptr);

  bool isSignedIn() const { return m_signedIn; }
  // Host side: signs the user in or out and emits loginStatusChanged().
  void setSignedIn(bool signedIn);

signals:
  void loginStatusChanged();

private:
  bool m_signedIn = false;
};

class KUserService : public QObject
{
  Q_OBJECT
public:
  explicit KUserService(KCloudSvrProxy* proxy, QObject* parent = nullptr);

  KVexoUserInfo currentUser() const;

private:
  KCloudSvrProxy* m_proxy;
};
