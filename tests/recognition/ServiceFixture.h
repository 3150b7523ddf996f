#pragma once
// Runs the stand-in analysis service in-process over TLS and configures the add-on for it:
// fresh random keys, the service address and the test CA as an extra trusted certificate.

#include "frame/KPayloadCipher.h"
#include "qor/KDcInfoC.h"
#include "qor/KxSettings.h"
#include "qornet/KCommonHttpAccess.h"
#include "recognition/GzipCodec.h"
#include "zazirod/KPluginsSettings.h"

#include "standin/service.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <memory>

class ServiceFixture
{
public:
  explicit ServiceFixture(standin::CertificateMode certificate = standin::CertificateMode::Trusted)
  {
    KxSettings::setStoreDirectory(m_store.path());
    KDcInfoCDetail::setVersion(QStringLiteral("12.1.0.17"));
    config.signKey = standin::randomKey();
    config.payloadKey = standin::randomKey();
    config.certificate = certificate;
    service = std::make_unique<standin::Service>(config);
    port = service->start(&error);

    KxSettings network;
    network.beginGroup(KCommonHttpAccess::extraCaSettingsGroup());
    network.setValue(KCommonHttpAccess::extraCaSettingsKey(), standin::Service::certificateDir() + "/ca.pem");
    network.endGroup();
    setAddonSetting(QStringLiteral("serviceUrl"), service->baseUrl().toString());
    setAddonSetting(QStringLiteral("signingKey"), QString::fromLatin1(config.signKey.toHex()));
    setAddonSetting(QStringLiteral("payloadKey"), QString::fromLatin1(config.payloadKey.toHex()));
  }

  ~ServiceFixture() { service->stop(); }

  static void setAddonSetting(const QString& key, const QString& value)
  {
    KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("tavio"));
    settings.setValue(key, value);
    settings.endGroup();
  }

  // An answer's "<task>_cipher" decrypted and inflated by the add-on's own functions.
  static QJsonDocument openCipher(const QString& cipher)
  {
    QByteArray plain;
    if (!gzipUncompress(decryptPayload(cipher), plain))
      return QJsonDocument();
    return QJsonDocument::fromJson(plain);
  }

  standin::Config config;
  std::unique_ptr<standin::Service> service;
  quint16 port = 0;
  QString error;

private:
  QTemporaryDir m_store;
};
