/*
 * Runs slip tests against a local peer and records the programs the code under test would launch.
 * The base set-up comes first because it points the settings at a temporary file, which
 * `configura` then writes; the peer starts before that because its address is needed for the
 * settings. The same constants build the peer and fill the settings, so both sides agree on token
 * and CNPJs.
 */
#pragma once
// The slip service's fake on 127.0.0.1 (port 0) with the settings that point the client at it,
// on the manager's fixture (a fresh demo database and scripted dialogs).
#include "fakes/PlugBoletoPeer.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/Settings.h"
#include "tests/edoc/GerenciadorEDoc.h"
#include "tests/support/Programas.h"

namespace {

const QString kTokenPlugBoleto = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kCnpjSH = QStringLiteral("11222333000181");
const QString kCnpjCedente = QStringLiteral("44555666000172");

class ServicoBoletos : public GerenciadorEDoc {
protected:
    void SetUp() override {
        GerenciadorEDoc::SetUp();
        peer.start();
        configura(peer.baseUrl());
        // Arguments are joined by spaces, so one that contains a space reads like two in
        // `programas`.
        gravador.emplace([this](const QString& p, const QStringList& a) {
            programas << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override {
        // The recorder goes first: its callback appends to `programas`, which is declared later
        // and so destroyed before it.
        gravador.reset();
        peer.stop();
        GerenciadorEDoc::TearDown();
    }
    static void configura(const QString& endereco) {
        core::Settings s;
        s.setValue(QStringLiteral("PlugBoleto/Endereco"), endereco);
        s.setValue(QStringLiteral("PlugBoleto/EnderecoDownload"), endereco);
        s.setValue(QStringLiteral("PlugBoleto/Token"), kTokenPlugBoleto);
        s.setValue(QStringLiteral("PlugBoleto/CnpjSH"), kCnpjSH);
        s.setValue(QStringLiteral("PlugBoleto/CnpjCedente"), kCnpjCedente);
        s.setValue(QStringLiteral("PlugBoleto/EsperaMs"), 0);
    }
    int conta(const QString& texto, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), texto, valores).toInt();
    }
    QString valor(const QString& texto, const QList<db::Variant>& valores = {}) {
        return db::selectValue(banco->conn(), texto, valores).toString();
    }

    fakes::PlugBoletoPeer peer{kCnpjSH, kTokenPlugBoleto, kCnpjCedente};
    std::optional<testing_support::ProgramasGravados> gravador;
    QStringList programas;
};

}  // namespace
