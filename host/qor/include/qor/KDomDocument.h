#pragma once

#include <QDomDocument>
#include <QString>

// A DOM document read from a file.
class KDomDocument : public QDomDocument
{
public:
  // Reads and parses the file at path; false (and an empty document) when it cannot be
  // read or is not well-formed XML.
  bool setContent(const QString& path);
};
