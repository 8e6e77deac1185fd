/*
 * Turns one staged note into the bar-separated text records of an outside NF-e emitter and stores
 * that text as a file and as a database copy. textoNota takes the note's data from the current row
 * of its header, then walks the reference rows and the item rows, passing each group of columns
 * through valores and registro. The fields have no names in the output, so the order of the
 * columns in each list is the layout itself. Building, naming, writing and copying do not call one
 * another and share no state: a caller hands the result of one to the next.
 */
#include "items/U_NFe_Arquivo.h"

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

namespace nfe_arquivo {

namespace {

const QChar kFimRegistro(13);

// A column's text as the layout takes it: an empty value is a single blank.
QString valor(const db::DataSet& ds, const QString& coluna) {
    // Only a truly empty text becomes a blank; a value made of spaces goes out as it is. The blank
    // keeps the field visible between its bars, so an empty column gives "| |" and not "||".
    const QString t = ds.FieldByName(coluna).AsString();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// The result has one entry for each column asked for, in the order asked, so no later field shifts
// when a column is empty.
QStringList valores(const db::DataSet& ds, std::initializer_list<const char*> colunas) {
    QStringList l;
    for (const char* c : colunas) l << valor(ds, QLatin1String(c));
    return l;
}

// ICMS group fields after orig, by the situation.
QStringList camposIcms(const db::DataSet& i) {
    // The situation is compared as text here, so "00" matches but "0" does not. Trimming lets a
    // padded column value match.
    const QString cst = i.FieldByName(QStringLiteral("CST")).AsString().trimmed();
    const auto em = [&cst](std::initializer_list<const char*> l) {
        for (const char* c : l)
            if (cst == QLatin1String(c)) return true;
        return false;
    };
    // Each list starts with CST because textoNota puts only orig before it: orig 0 with situation
    // "41" gives the fields 0|41|.
    if (em({"00"})) return valores(i, {"CST", "modBC", "vBC", "pICMS", "vICMS"});
    if (em({"10"}))
        return valores(i, {"CST", "modBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"});
    if (em({"20", "51"})) return valores(i, {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"});
    if (em({"30"})) return valores(i, {"CST", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"});
    if (em({"40", "41", "50"})) return valores(i, {"CST"});
    if (em({"60"})) return valores(i, {"CST", "vBCST", "vICMSST"});
    if (em({"70", "90"}))
        return valores(i, {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST",
                           "vICMSST"});
    return {};  // outside the layout's table: the record holds orig alone
}

// The two contributions follow the same rules with different column names. Each instance below
// lists its names in the order of these members, so the order of the members matters to both.
struct ColunasContribuicao {
    const char *cst, *base, *aliquota, *valor, *quantidade, *aliquotaProduto;
};
const ColunasContribuicao kPis{"CST_PIS", "vBC_PIS", "pPIS", "vPIS", "qBCProd", "vAliqProd"};
// The situation column is spelled CST_CONFINS, here and where textoNota decides on S07; both
// places must match the name in the item query.
const ColunasContribuicao kCofins{"CST_CONFINS", "vBC_COFINS", "pCOFINS", "vCOFINS", "qBCProd_COFINS", "vAliqProd_COFINS"};

// Reads a situation as a number, so "07" and "7" are the same case. toInt gives 0 on failure, and
// 0 is a real IPI situation; answering -1 instead keeps an empty or non-numeric column from being
// taken for it.
int situacao(const db::DataSet& i, const char* coluna) {
    bool ok = false;
    const int s = i.FieldByName(QLatin1String(coluna)).AsString().trimmed().toInt(&ok);
    return ok ? s : -1;
}

QStringList camposContribuicao(const db::DataSet& i, const ColunasContribuicao& c) {
    // 1 and 2 are described by base and rate, 3 by quantity and amount per unit, and 4 and 6 to 9
    // by the situation alone. For 99 only the value goes here, since textoNota writes base and
    // rate in a following record. Other values, including the -1 of an unreadable column, give no
    // fields, and the record is then just its name.
    switch (situacao(i, c.cst)) {
    case 1: case 2: return valores(i, {c.cst, c.base, c.aliquota, c.valor});
    case 3: return valores(i, {c.cst, c.quantidade, c.aliquotaProduto, c.valor});
    case 4: case 6: case 7: case 8: case 9: return valores(i, {c.cst});
    case 99: return valores(i, {c.cst, c.valor});
    default: return {};
    }
}

QString semProibidos(QString t) {
    for (QChar c : QStringLiteral("\\/:*?\"<>|")) t.remove(c);
    return t;
}

// For the other types the reference rows are not read even if a dataset is passed, and adicional
// stays exactly as received.
bool temReferencias(const QString& tpnf) {
    return tpnf == QLatin1String("A") || tpnf == QLatin1String("DE") || tpnf == QLatin1String("DS");
}

}  // namespace

QString registro(const QString& nome, const QStringList& campos) {
    // The bar follows each field instead of separating them, so a record without fields still ends
    // in one: registro("M") gives "M|" and the carriage return, and registro("X", {"0"}) gives
    // "X|0|" and the carriage return.
    QString r = nome + QLatin1Char('|');
    for (const QString& c : campos) r += c + QLatin1Char('|');
    return r + kFimRegistro;
}

QString textoNota(const db::DataSet& n, db::DataSet& itens, db::DataSet* referencias, const QString& tpnf, const QString& numero,
                  QString& adicional) {
    QString t;
    t += registro(QStringLiteral("A"), valores(n, {"versao", "id"}));
    QStringList b = valores(n, {"cUF", "cNF", "natOp", "indPag", "mod_nfe", "serie"});
    // numero is placed between serie and dEmi because the position identifies the field. It comes
    // from the caller and not from the row, so that a renumbered note carries its new number.
    b << numero;
    b += valores(n, {"dEmi", "dSaiEnt", "tpNF", "cMunFG", "tpImp", "tpEmis", "cDV", "tpAmb", "finNFe", "procEmi", "verProc"});
    t += registro(QStringLiteral("B"), b);

    if (temReferencias(tpnf) && referencias) {
        QString cabecalho, observacoes;
        bool primeira = true;
        // First rewinds the dataset, so its position before the call does not matter; afterwards
        // it stands at the end.
        for (referencias->First(); !referencias->Eof(); referencias->Next()) {
            if (primeira) {
                // The first reference row alone chooses the heading for all of them. If no case
                // matches, as with type "A" and a tipo other than "D" or "C", the heading stays
                // empty and only the observations are added.
                const QString tipo = referencias->FieldByName(QStringLiteral("tipo")).AsString().trimmed();
                if (tpnf == QLatin1String("DS")) cabecalho = QStringLiteral("Entrada devolução referente a:");
                else if (tpnf == QLatin1String("A") && tipo == QLatin1String("D")) cabecalho = QStringLiteral("Saída devolução referente a:");
                else if (tipo == QLatin1String("C")) cabecalho = QStringLiteral("Nota Complementar referente a:");
                primeira = false;
            }
            // A reference that has its own NF-e key is written by that key; one without it is
            // identified by state, period, CNPJ, model, series and number.
            if (!referencias->FieldByName(QStringLiteral("refNFe")).AsString().trimmed().isEmpty())
                t += registro(QStringLiteral("B13"), valores(*referencias, {"refNFe"}));
            else
                t += registro(QStringLiteral("B14"), valores(*referencias, {"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"}));
            if (tpnf != QLatin1String("DE")) observacoes += referencias->FieldByName(QStringLiteral("observacao")).AsString();
        }
        // The trims avoid stray blanks when either part is empty: "X" with a heading "H:" and
        // observations "12" becomes "X H:12". The cut at 4344 characters applies to adicional
        // alone, before infCpl is put in front of it. The caller sees the new adicional, still
        // with its accents, since RemoveAcentos is applied only to the record text.
        if (!primeira)
            adicional = (adicional.trimmed() + QLatin1Char(' ') + (cabecalho + observacoes).trimmed()).trimmed().left(4344);
        else
            adicional = adicional.trimmed();
    }

    t += registro(QStringLiteral("C"), valores(n, {"xNome", "xFant", "IE", "IEst", "IM", "CNAE"}));
    t += registro(QStringLiteral("C02"), valores(n, {"CNPJ"}));
    t += registro(QStringLiteral("C05"),
                  valores(n, {"xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone"}));
    t += registro(QStringLiteral("E"), valores(n, {"xNomedest", "IEdest", "ISUF"}));
    // The column supplies the end of the record's name: "02" makes it E02. TAG_N, TAG_O07_O08,
    // TAG_Q and TAG_S below work the same way, so those names depend on the item query agreeing
    // with the situation columns.
    t += registro(QStringLiteral("E") + n.FieldByName(QStringLiteral("TAG_E02_03")).AsString().trimmed(), valores(n, {"CNPJdest"}));
    t += registro(QStringLiteral("E05"), valores(n, {"xLgrdest", "nrodest", "xCpldest", "xBairrodest", "cMundest", "xMundest", "UFdest",
                                                     "CEPdest", "cPaisdest", "xPaisdest", "fonedest"}));

    for (itens.First(); !itens.Eof(); itens.Next()) {
        const db::DataSet& i = itens;
        t += registro(QStringLiteral("H"), valores(i, {"nItem", "infAdProd"}));
        t += registro(QStringLiteral("I"), valores(i, {"cProd", "cEAN", "xProd", "NCM", "EX_TIPI", "genero", "CFOP", "uCom", "qCom",
                                                       "vUnCom", "vProd", "cEANtrib", "uTrib", "qTrib", "vUnTrib", "vFrete", "vSeg",
                                                       "vDesc"}));
        t += registro(QStringLiteral("M"));
        t += registro(QStringLiteral("N"));
        t += registro(QStringLiteral("N") + i.FieldByName(QStringLiteral("TAG_N")).AsString().trimmed(),
                      valores(i, {"orig"}) + camposIcms(i));
        if (i.FieldByName(QStringLiteral("CRIA_TAG_O")).AsString().trimmed() == QLatin1String("SIM")) {
            t += registro(QStringLiteral("O"), valores(i, {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"}));
            const QString tag = i.FieldByName(QStringLiteral("TAG_O07_O08")).AsString().trimmed();
            // The IPI value belongs only to the record whose suffix is "07"; with another suffix
            // the situation stands alone.
            t += registro(QStringLiteral("O") + tag, tag == QLatin1String("07") ? valores(i, {"CST_IPI", "vIPI"}) : valores(i, {"CST_IPI"}));
            const int ipi = situacao(i, "CST_IPI");
            // Base and rate of the IPI follow only for these four situations. The value 0 here
            // means a real "00", because situacao answers -1 for an empty column.
            if (ipi == 0 || ipi == 49 || ipi == 50 || ipi == 99) t += registro(QStringLiteral("O10"), valores(i, {"vBCIPI", "pIPI"}));
        }
        t += registro(QStringLiteral("Q"));
        t += registro(QStringLiteral("Q") + i.FieldByName(QStringLiteral("TAG_Q")).AsString().trimmed(), camposContribuicao(i, kPis));
        if (situacao(i, "CST_PIS") == 99) t += registro(QStringLiteral("Q07"), valores(i, {"vBC_PIS", "pPIS"}));
        if (situacao(i, "CST_PIS") != 7) {
            t += registro(QStringLiteral("R"), valores(i, {"vPIS"}));
            t += registro(QStringLiteral("R02"), valores(i, {"vBC_PIS", "pPIS"}));
        }
        t += registro(QStringLiteral("S"));
        t += registro(QStringLiteral("S") + i.FieldByName(QStringLiteral("TAG_S")).AsString().trimmed(), camposContribuicao(i, kCofins));
        if (situacao(i, "CST_CONFINS") == 99) t += registro(QStringLiteral("S07"), valores(i, {"vBC_COFINS", "pCOFINS"}));
    }

    t += registro(QStringLiteral("W"));
    t += registro(QStringLiteral("W02"), valores(n, {"vBC_ICMS", "vICMS", "vBCST_ICMS", "vST", "vProd", "vFrete", "vSeg", "vDesc", "vII",
                                                     "vIPI", "vPIS", "vCOFINS", "vOutro", "vNF"}));
    t += registro(QStringLiteral("X"), valores(n, {"modFrete"}));
    QStringList x03 = valores(n, {"xNome_TRANS", "IE_TRANS", "xEnder_TRANS", "UF_TRANS", "xMun_TRANS"});
    // Index 1 is IE_TRANS in the list above. The word ISENTO, in upper or lower case, is replaced
    // by the single blank that valor uses for an empty column.
    if (x03[1].trimmed().compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0) x03[1] = QStringLiteral(" ");
    t += registro(QStringLiteral("X03"), x03);
    // Here the column's content stands where a record name normally goes, and registro adds just
    // the closing bar and the carriage return. The column must therefore bring the record's name
    // along with its number.
    t += registro(valor(n, QStringLiteral("CPF_CNPJ_TRANS")));
    t += registro(QStringLiteral("X18"), valores(n, {"placa", "UF_placa", "RNTC"}));
    t += registro(QStringLiteral("X26"), valores(n, {"qVol", "esp", "marca", "nVol", "pesoL", "pesoB"}));
    // infCpl and adicional share one field with no separator: "ABC" and "X" give "ABCX". With an
    // empty infCpl the blank from valor comes first, giving " X".
    t += registro(QStringLiteral("Z"), {valor(n, QStringLiteral("infAdFisco")), valor(n, QStringLiteral("infCpl")) + adicional});
    return RemoveAcentos(t);
}

QString nomeArquivo(qint64 menor, qint64 maior, const QString& usuario, core::TDateTime quando, const QString& romaneio) {
    // Both numbers are filled in before the user's name is appended, so a percent sign in that
    // name is not taken as a placeholder. Notes 10 to 12 of user A/B start the name as
    // "NFe_10-12_AB_"; in the time pattern, nn stands for the minutes.
    QString nome = QStringLiteral("NFe_%1-%2_").arg(menor).arg(maior) + semProibidos(usuario) + QLatin1Char('_') +
                   core::FormatDateTime(QStringLiteral("ddmmyyyyhhnnss"), quando);
    // The test is for a null string, not an empty one: the default argument leaves the suffix out,
    // while an empty but non-null load would give "(Romaneio_)".
    if (!romaneio.isNull()) nome += QStringLiteral("(Romaneio_") + semProibidos(romaneio) + QLatin1Char(')');
    return nome + QStringLiteral(".txt");
}

QString gravaArquivo(const QString& pasta, const QString& nome, const QString& conteudo) {
    const QString caminho = QDir(pasta).filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw core::Exception(QStringLiteral(" - Erro ao salvar o arquivo: ") + nome + QLatin1Char('\r') + QStringLiteral("Verifique se o caminho ") +
                              pasta + QStringLiteral(" está acessível.") + QLatin1Char('\r') + f.errorString());
    // Latin-1 uses one byte for each character, so characters outside it cannot be kept in the
    // file.
    QStringEncoder ansi(QStringConverter::Latin1);
    const QByteArray bytes = ansi.encode(conteudo);
    // Writes are buffered, so a full disk or a lost network folder may show up only at the flush.
    // Checking it here turns that into an exception; the destructor that closes the file could not
    // report it.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw core::Exception(QStringLiteral(" - Erro ao salvar o arquivo: ") + nome + QLatin1Char('\r') + QStringLiteral("Verifique se o caminho ") +
                              pasta + QStringLiteral(" está acessível.") + QLatin1Char('\r') + f.errorString());
    return caminho;
}

void gravaCopiaBanco(const QString& tpnf, double sequencial, const QString& texto) {
    // Notes of types "F", "A" and "DE" are keyed by the outgoing note's sequential, all others by
    // the incoming note's. Table and key column must be switched together.
    const bool saida = tpnf == QLatin1String("F") || tpnf == QLatin1String("A") || tpnf == QLatin1String("DE");
    const QString tabela = saida ? QStringLiteral("PALUN_MAT.ARQUIVO_TEXTO_NFE") : QStringLiteral("PALUN_MAT.ARQUIVO_TEXTO_NFE_ENTRADA");
    const QString chave = saida ? QStringLiteral("SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
    // The update comes first and the insert runs only when it touched no row, so repeating a note
    // replaces its text. Table and column names cannot be bind variables, hence arg; the values
    // are bound. The COMMIT inside the block also ends whatever transaction is open in the same
    // session.
    consultas::Consulta q(QStringLiteral("BEGIN /*PRG #8110*/\n"
                                   "  UPDATE %1 SET NFE = :NOTA, DATA_CRIACAO = SYSDATE, USUARIO_CRIACAO = USER WHERE %2 = :SEQUENCIAL_NOTA;\n"
                                   "  IF SQL%ROWCOUNT = 0 THEN\n"
                                   "    INSERT INTO %1 (%2, NFE, DATA_CRIACAO, USUARIO_CRIACAO) VALUES (:SEQUENCIAL_NOTA, :NOTA, SYSDATE, USER);\n"
                                   "  END IF;\n"
                                   "  COMMIT;\n"
                                   "END;")
                        .arg(tabela, chave));
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA")).setAsFloat(sequencial);
    q.ParamByName(QStringLiteral("NOTA")).setAsString(QStringLiteral("NOTA FISCAL|1|") + kFimRegistro + texto);
    q.ExecSQL();
}

}  // namespace nfe_arquivo
