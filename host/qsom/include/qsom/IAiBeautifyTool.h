#pragma once

// The AI beautify tool the add-on hands to the host. The host only stores the pointer.
struct IQsAiBeautifyTool
{
  virtual int op(int arg) = 0;
  virtual ~IQsAiBeautifyTool() = default;
};

struct IAiBeautifyTool
{
  virtual ~IAiBeautifyTool() = default;
  virtual IQsAiBeautifyTool* getInterface() = 0;
  virtual int query1() = 0;
  virtual int query2() = 0;
  virtual int query3() = 0;
  virtual void notify(int arg) = 0;
  virtual int value() const = 0;
  virtual int setValue(int v) = 0;
};
