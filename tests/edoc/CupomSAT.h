#pragma once
// The CF-e SAT coupons' fixture: the point-of-sale fixture with point of sale 1 of company 1 as a
// SAT device at the fake SAT service on 127.0.0.1 (port 0), the parameters the SAT client asks
// for, and the demo's coupons 28001 (anonymous, cash 50.00 with 10.00 change) and 28002 (to a
// rural property, card and cash) moved to it. The cookie values are the settings SAT/*.
#include "edoc/U_SAT.h"
#include "fakes/SatPeer.h"
#include "tests/edoc/CupomNFCe.h"

namespace {

const QString kSenhaSAT = QStringLiteral("s@t&1 ç");

class CupomSAT : public CupomNFCe {
protected:
    void SetUp() override {
        CupomNFCe::SetUp();
        core::Settings s;
        s.setValue(QStringLiteral("SAT/Cnpj"), QStringLiteral("11222333000181"));
        s.setValue(QStringLiteral("SAT/Grupo"), QStringLiteral("loja"));
        s.setValue(QStringLiteral("SAT/Usuario"), QStringLiteral("caixa sat"));
        s.setValue(QStringLiteral("SAT/Senha"), kSenhaSAT);
        sat.start();
        sql(QStringLiteral("INSERT INTO palun_pdv.pdv (sequencial_pdv, codigo_empresa, descricao, ativo, sat_porta, sat_ip, sat_serie, sat_versao,"
                           " sat_sign_ac, forma_impressao, nfce_impressora)"
                           " VALUES (1, 1, 'Caixa SAT', 1, :1, '127.0.0.1', '900', '0.07', 'ASSINATURA-AC', 'E', 'Bematech MP-4200')"),
            {QString::number(sat.port())});
        sql(QStringLiteral("UPDATE palun_pdv.parametros SET sat_delimitador = '|', cnpj_software_house = '16716114000172' WHERE codigo_empresa = 1"));
        sql(QStringLiteral("INSERT INTO palun_pdv.modelo_documento_efd (id_modelo_documento, codigo, descricao) VALUES (90059, '59', 'CF-e SAT')"));
        sql(QStringLiteral("DELETE FROM palun_pdv.parametro_empresa"));
        sql(QStringLiteral("INSERT INTO palun_pdv.parametro_empresa (codigo_empresa, sat_id_modelo_documento) VALUES (1, 90059)"));
        sql(QStringLiteral("UPDATE palun_pdv.cupom SET sequencial_pdv = 1, id_modelo_documento = 90059, chave_acesso = NULL,"
                           " criacao_data = TO_DATE('09/03/2026 08:00:00', 'DD/MM/YYYY HH24:MI:SS'), valor_aproximado_tributos = 7.65"
                           " WHERE id_cupom IN (28001, 28002)"));
    }
    void TearDown() override {
        sat.stop();
        CupomNFCe::TearDown();
    }
    int envios() const { return static_cast<int>(sat.envios().size()); }

    fakes::SatPeer sat{QStringLiteral("11222333000181"), QStringLiteral("loja"), QStringLiteral("caixa sat"), kSenhaSAT};
};

}  // namespace
