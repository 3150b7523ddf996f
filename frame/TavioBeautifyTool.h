#pragma once
// The add-on's AI beautify tool for the host: every operation answers that there is
// nothing to do.

#include <qor/KAiBeautifyTool.h>

#include <memory>

class TavioInterface : public IQsAiBeautifyTool
{
public:
  int op(int arg) override;

private:
  int m_value = 0;
};

class TavioBeautifyTool : public KAiBeautifyTool
{
public:
  TavioBeautifyTool();
  ~TavioBeautifyTool() override;

  // The same interface object on every call, created on the first.
  IQsAiBeautifyTool* getInterface() override;
  int query1() override;
  int query2() override;
  int query3() override;
  void notify(int arg) override;
  int value() const override;
  int setValue(int v) override;

private:
  int m_storedValue = 0;
  std::unique_ptr<TavioInterface> m_beautifyInterface;
};
