#pragma once
// Every host operation starts with one of these macros: it counts the call, applies an
// injected fault, refuses calls on entities that left the model, and tracks the
// outermost call, at whose end deferred data events fire.

#include <oleaut/qscom.h>

#include <QString>

namespace qshost {

class HostCore;

// An operation's name and its slot in the call counts, made once per call site so that a
// call counts without hashing its name.
class OpName
{
public:
  explicit OpName(const QString& name);
  const QString& name() const { return m_name; }
  int slot() const { return m_slot; }

  // The slot of a name already counted somewhere, or -1.
  static int slotOf(const QString& name);
  static const QString& nameAt(int slot);

private:
  QString m_name;
  int m_slot;
};

class HostCall
{
public:
  HostCall(HostCore* core, const OpName& op);
  HostCall(HostCore* core, const char* name);
  ~HostCall();
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

  // True when the call must answer result() at once.
  bool decided() const { return m_decided; }
  HRESULT result() const { return m_result; }

private:
  HostCore* m_core;
  bool m_decided = false;
  HRESULT m_result = S_OK;
};

} // namespace qshost

// The name is made once per call site: cell reads call these a million times.
#define QS_OP(NAME)                                                   \
  static const ::qshost::OpName qsOpName_{QStringLiteral(NAME)};      \
  ::qshost::HostCall qsCall_(this->opCore(), qsOpName_);              \
  if (qsCall_.decided())                                              \
    return qsCall_.result();

#define QS_OP_LIVE(NAME) \
  QS_OP(NAME)            \
  if (this->opGone())    \
    return QS_E_DISPOSED;

#define QS_OP_OUT(NAME, OUT) \
  if (!(OUT))                \
    return E_POINTER;        \
  *(OUT) = {};               \
  QS_OP(NAME)

#define QS_OP_LIVE_OUT(NAME, OUT) \
  if (!(OUT))                     \
    return E_POINTER;             \
  *(OUT) = {};                    \
  QS_OP_LIVE(NAME)
