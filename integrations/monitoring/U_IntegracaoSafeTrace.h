#pragma once
// The traceability service's send of a loading list's orders: each order's boxes and the raw
// material behind them, down to the animals, as a document that is stored and handed to the
// outside library "DLLSafeTrace.dll" (function "envioXML"), which delivers it and returns the
// service's answer. The real library lies outside the system and is not tested here; the tests
// load a fake one of the same name. No password goes to a log, a stored copy or the notice.
#include <QString>

class QColor;
namespace ui {
class RichLog;
}

// The sender of one document; raises core::Exception with the failure's text.
class ISafeTraceEnvio {
public:
    virtual ~ISafeTraceEnvio() = default;
    virtual QString envioXML(const QString& endereco, const QString& xml, const QString& usuario, const QString& senha) = 0;
};

// "DLLSafeTrace.dll" from the host executable's folder, loaded for each call and released after
// it; the four texts go in the ANSI code page, in the order of the arguments.
class SafeTraceBiblioteca : public ISafeTraceEnvio {
public:
    SafeTraceBiblioteca();
    // Only for the tests' fake library.
    explicit SafeTraceBiblioteca(const QString& pasta);
    QString envioXML(const QString& endereco, const QString& xml, const QString& usuario, const QString& senha) override;

private:
    QString pasta_;
};

// Raises core::Exception on any failure: a missing setting with its message, anything after the
// settings with "Falha no envio do XML. Erro: " and the failure (the list's row then reads "P"
// and a notice is queued for the configured recipient).
void EnviaRomaneioSafeTrace(QString& retorno, bool regerar, double codigoEmpresa, double sequencialRomaneio);
void EnviaRomaneioSafeTrace(QString& retorno, bool regerar, double codigoEmpresa, double sequencialRomaneio, ISafeTraceEnvio& envio);
// As exibirLogMonitoramento.
void exibirLogSafeTrace(ui::RichLog* edit, const QString& texto, const QColor& cor);
