/*
 * Checks a supplier's NF-e or CT-e before it is saved; the checks raise a core::Exception with a
 * Portuguese text at the first thing wrong. verificaDocumento parses the document and walks its
 * values and key. verificaProtocolo then reads the same active document for its authorisation, so
 * it has to run second. Two further checks ask the database, about the addressee and about a key
 * already entered. The readers below them load bytes, decode text and turn parser errors into user
 * messages. What they share is the document passed in and the size cap taken from the settings.
 */
#include "xmlimport/ImportacaoValidacao.h"

#include <QDateTime>

#include "frame/Rotinas.h"
#include "frame/U_Consultas.h"
#include "frame/U_Global_Library_Servicos.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Settings.h"
#include "platform/db/Query.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "xmlimport/ImportacaoGravacao.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace importacao {

namespace {

// Opens the messages of verificaValores and verificaChave; envelope, protocol and size failures
// have their own wording.
const QString kInvalido = QStringLiteral("Documento inválido, nada foi importado: ");

// The places a decimal element of the NF-e and CT-e layouts may have; -1 when the element is no
// decimal. Values (v…) have two, unit values ten, rates and quantities four, weights three.
int casasDecimais(const QString& nome) {
    // Both weights are tested by full name first: their second letter is lower case, so the next
    // line would give them -1 and they would go unchecked.
    if (nome == QLatin1String("pesoB") || nome == QLatin1String("pesoL")) return 3;
    // The prefix letter must be followed by a capital: vProd goes on, verProc and qrCode stop here
    // with -1.
    if (nome.size() < 2 || !nome.at(1).isUpper()) return -1;
    const QChar c = nome.at(0);
    if (c == QLatin1Char('v')) {
        // The longer prefixes come before the general answer: vUnCom gets 10 places and vAliqProd
        // 4, while vProd falls through to 2.
        if (nome.startsWith(QLatin1String("vUn"))) return 10;
        if (nome.startsWith(QLatin1String("vAliq"))) return 4;
        return 2;
    }
    // The whole || is the condition of the ?: operator, so qTotMes and qDia get 10 and qCom gets
    // 4.
    if (c == QLatin1Char('q')) return nome.startsWith(QLatin1String("qTot")) || nome == QLatin1String("qDia") ? 10 : 4;
    if (c == QLatin1Char('p')) return 4;
    return -1;
}

// Date elements: d… (a date) and dh… (a date and time).
bool elementoData(const QString& nome) {
    // Tells dEmi and dhEmi from groups such as det and dest, whose second letter is lower case.
    // dhEmi needs a test of its own because its capital stands one place further on.
    if (nome.size() < 2 || nome.at(0) != QLatin1Char('d')) return false;
    if (nome.at(1).isUpper()) return true;
    return nome.size() > 2 && nome.at(1) == QLatin1Char('h') && nome.at(2).isUpper();
}

// The integer digits a decimal element may have: a value (v…, the layouts' TDec_1302, kept in
// columns of 15 digits with 2 places) 13; any other 15.
int digitosInteiros(const QString& nome) {
    // vProd gives 13, vUnCom and qCom 15. The two exceptions repeat those of casasDecimais, so a v
    // prefix given more places there has to be considered here too.
    return nome.size() >= 2 && nome.at(0) == QLatin1Char('v') && nome.at(1).isUpper() && !nome.startsWith(QLatin1String("vUn")) &&
                   !nome.startsWith(QLatin1String("vAliq"))
               ? 13
               : 15;
}

bool decimalValido(const QString& texto, int casas) {
    // One to fifteen digits, then optionally a point with at least one digit after it. Signs,
    // commas and thousands marks do not fit, nor does an empty text: "1.234,56", "-1.00", "10."
    // and "" are refused.
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,15}(\\.[0-9]+)?$"));
    if (!forma.match(texto).hasMatch()) return false;
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    // Counts the places as written, zeros included: "12.345" has size 6 and its point at 2, so 6 -
    // 2 - 1 = 3 places, too many for a vProd with 2. A number without a point passes.
    return ponto < 0 || texto.size() - ponto - 1 <= casas;
}

// "1234.50" gives 4. Leading zeros count as digits too.
qsizetype digitosAntesDoPonto(const QString& texto) {
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    return ponto < 0 ? texto.size() : ponto;
}

// "2018-02-28", "2018-02-28T10:00:00", with or without a zone ("-03:00", "Z").
bool dataValida(const QString& texto) {
    // Group 1 is the date, group 3 the time and group 4 the seconds with their colon. The pattern
    // settles the shape; the calendar and the clock are tested after it.
    static const QRegularExpression forma(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})(T([0-9]{2}:[0-9]{2}(:[0-9]{2})?)(Z|[+-][0-9]{2}:[0-9]{2})?)?$"));
    const auto m = forma.match(texto);
    // Qt's parse refuses what fits the pattern but is no day, such as 2018-02-30.
    if (!m.hasMatch() || !QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")).isValid()) return false;
    if (m.captured(3).isEmpty()) return true;
    // The format has to follow what was written: "10:00" leaves group 4 empty and is read as
    // HH:mm, "10:00:00" as HH:mm:ss. An hour of 24 fits the pattern and fails here.
    return QTime::fromString(m.captured(3), m.captured(4).isEmpty() ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss")).isValid();
}

xml::TXMLNode* filho(xml::TXMLNode* no, const char* nome) {
    // A null parent gives null, so calls can be nested along a path and tested once at the end, as
    // verificaDocumento does to reach infNFe.
    return no ? no->ChildNodes().FindNode(QString::fromLatin1(nome)) : nullptr;
}

QString textoFilho(xml::TXMLNode* no, const char* nome) {
    xml::TXMLNode* f = filho(no, nome);
    // An absent element, one that holds a group and an empty one all come back as "". A caller
    // that must tell them apart has to use filho.
    return f && f->IsTextElement() ? f->Text().trimmed() : QString();
}

// Text between the tags does not count as a child here. The node must not be null, unlike in
// filho.
bool temFilhoElemento(xml::TXMLNode* no) {
    const xml::TXMLNodeList filhos = no->ChildNodes();
    for (int i = 0; i < filhos.Count(); ++i)
        if (filhos[i]->nodeType() == xml::NodeType::Element) return true;
    return false;
}

// Every decimal and date under the node; item is the nItem of the det being read.
void verificaValores(xml::TXMLNode* no, const QString& item) {
    // Goes down depth first in document order and raises at the first bad value, so the message
    // names the first one met.
    const xml::TXMLNodeList filhos = no->ChildNodes();
    for (int i = 0; i < filhos.Count(); ++i) {
        xml::TXMLNode* f = filhos[i];
        if (f->nodeType() != xml::NodeType::Element) continue;
        const QString nome = f->LocalName();
        const int casas = casasDecimais(nome);
        const bool data = casas < 0 && elementoData(nome);
        // Groups are dealt with here and left with continue, so the lines after this block see
        // only elements without child elements.
        if (temFilhoElemento(f)) {
            // A value's element holding elements (the CT-e's vPrest is a group of its own).
            if ((casas >= 0 || data) && nome != QLatin1String("vPrest"))
                throw core::Exception(kInvalido + QStringLiteral("o elemento %1%2 deveria trazer um valor e traz outros elementos.")
                                                      .arg(nome, item.isEmpty() ? QString() : QStringLiteral(" do item ") + item));
            // On entering a det its nItem becomes the item for everything below it, and deeper
            // levels inherit it. A bad vProd in the second det is reported as "do item 2", a bad
            // total without an item.
            verificaValores(f, nome == QLatin1String("det") ? f->Attributes(QStringLiteral("nItem")) : item);
            continue;
        }
        // Codes, names and other free texts are not judged.
        if (casas < 0 && !data) continue;
        // An empty element gives "", which neither check accepts, so a vProd written without a
        // value is refused.
        const QString valor = f->HasChildNodes() ? f->Text().trimmed() : QString();
        const QString onde = item.isEmpty() ? QString() : QStringLiteral(" do item ") + item;
        // Form first, size next. A vProd of "12345678901234.00" passes decimalValido, which allows
        // 15 digits, but its 14 exceed the 13 of digitosInteiros and the throw inside the block
        // answers. A valid date has no size limit and goes on to the next element.
        if (casas >= 0 ? decimalValido(valor, casas) : dataValida(valor)) {
            // A well-formed value too large for its column would fail only at the save.
            if (casas < 0 || digitosAntesDoPonto(valor) <= digitosInteiros(nome)) continue;
            throw core::Exception(kInvalido + QStringLiteral("o valor \"%1\" de %2%3 tem mais de %4 dígitos antes do ponto decimal.")
                                                  .arg(valor.left(40), nome, onde)
                                                  .arg(digitosInteiros(nome)));
        }
        // The four texts go in through one arg() call, which replaces them in a single pass, so a
        // refused value that itself holds "%4" is shown as written. The places in the inner text
        // are filled in before that.
        throw core::Exception(kInvalido + QStringLiteral("o valor \"%1\" de %2%3 não é %4.")
                                              .arg(valor.left(40), nome, onde,
                                                   data ? QStringLiteral("uma data válida")
                                                        : QStringLiteral("um número decimal válido (até %1 casas, ponto decimal)").arg(casas)));
    }
}

// The access key against the document's own issuer, model, series, number and month, and its
// check digit, in either environment: the authority refuses a wrong key in tests too.
void verificaChave(xml::TXMLNode* inf, bool nfe) {
    // Either group may be null: textoFilho then gives empty texts, and toInt() turns those into 0.
    xml::TXMLNode* ide = filho(inf, "ide");
    xml::TXMLNode* emitente = filho(inf, "emit");
    const QString chave = chaveDoId(inf->Attributes(QStringLiteral("Id")));
    QString cnpj = textoFilho(emitente, "CNPJ");
    // An issuer who is a person has a CPF instead of a CNPJ.
    if (cnpj.isEmpty()) cnpj = textoFilho(emitente, "CPF");
    QString emissao = textoFilho(ide, "dhEmi");
    // Layouts differ in the issue date: dhEmi carries the time, dEmi the day alone.
    if (emissao.isEmpty()) emissao = textoFilho(ide, "dEmi");
    const QString numero = textoFilho(ide, nfe ? "nNF" : "nCT");
    // The first ten characters are the date in both forms: "2018-02-28T10:00:00-03:00" gives
    // 2018-02-28. An empty text gives an invalid QDate.
    const QDate data = QDate::fromString(emissao.left(10), QStringLiteral("yyyy-MM-dd"));
    // Series and number are compared as integers, so a series written "001" equals 1. An issuer
    // with neither CNPJ nor CPF is sent as "-" and not as an empty text.
    const QString divergencia =
        ValidaChaveAcesso(chave, textoFilho(ide, "cUF").toInt(), cnpj.isEmpty() ? QStringLiteral("-") : cnpj,
                          core::TDateTime::fromDate(data), textoFilho(ide, "mod").toInt(), textoFilho(ide, "serie").toInt(), numero.toInt(),
                          QString());
    if (divergencia.isEmpty()) return;
    // An answer that does not open with "Divergencia" is taken as a malformed key, and the length
    // picks the cause shown: 44 characters leave the check digit, any other length is itself the
    // cause.
    if (!divergencia.startsWith(QLatin1String("Divergencia")))
        throw core::Exception(kInvalido + QStringLiteral("a chave de acesso \"%1\" é inválida (%2).")
                                              .arg(chave, chave.size() == 44 ? QStringLiteral("dígito verificador") : QStringLiteral("não tem 44 dígitos")));
    QStringList partes;
    // Depends on the layout of the text ValidaChaveAcesso returns: lines parted by CRLF, with the
    // ones to show indented by three spaces. If that layout changes, partes stays empty and the
    // message loses its reasons.
    for (const QString& l : divergencia.split(QStringLiteral("\r\n")))
        if (l.startsWith(QLatin1String("   "))) partes << l.trimmed();
    throw core::Exception(kInvalido + QStringLiteral("a chave de acesso \"%1\" não confere com o documento: %2.").arg(chave, partes.join(QStringLiteral(", "))));
}

}  // namespace

// 47 is the three-letter prefix plus 44 digits. A bare key passes unchanged, so callers may hand
// over either an Id or a key already cut.
QString chaveDoId(const QString& id) { return id.size() == 47 ? id.mid(3) : id; }

void verificaDocumento(xml::TXMLDocument& documento, const QString& raiz, bool conferirChave) {
    verificaTamanhoXML(documento.OriginalXML());
    try {
        // Whatever the parse raises leaves as a core::Exception carrying mensagemErroXML's text.
        documento.SetActive(true);
    } catch (const std::exception& e) {
        throw core::Exception(mensagemErroXML(e));
    }
    xml::TXMLNode* r = documento.DocumentElement();
    const QString nome = r ? r->LocalName() : QString();
    // Any raiz other than "nfeProc" is handled as a CT-e, so the caller has to pass the exact root
    // name.
    const bool nfe = raiz == QLatin1String("nfeProc");
    const QString tipo = nfe ? QStringLiteral("NF-e") : QStringLiteral("CT-e");
    if (nome != raiz) {
        // A bare NFe or CTe root is a fiscal document without its envelope, so the user is told
        // which file to bring instead. The type named is the one found, not the one expected.
        if (nome == QLatin1String("NFe") || nome == QLatin1String("CTe"))
            throw core::Exception(QStringLiteral("O arquivo traz a %1 sem o protocolo de autorização (%2): importe o XML da %1 "
                                                 "autorizada, com o seu protocolo.")
                                      .arg(nome == QLatin1String("NFe") ? QStringLiteral("NF-e") : QStringLiteral("CT-e"), raiz));
        throw core::Exception(QStringLiteral("O arquivo não é o XML de uma %1 autorizada (%2): o documento lido é \"%3\".")
                                  .arg(tipo, raiz, nome));
    }
    // nfeProc/NFe/infNFe or cteProc/CTe/infCte. A missing middle level ends in the same null as a
    // missing last one.
    xml::TXMLNode* inf = filho(filho(r, nfe ? "NFe" : "CTe"), nfe ? "infNFe" : "infCte");
    if (!inf) throw core::Exception(QStringLiteral("O arquivo não traz o documento da %1 (%2).").arg(tipo, QString::fromLatin1(nfe ? "infNFe" : "infCte")));
    // Translates only the XML layer's own errors; the core::Exception messages raised by the two
    // checks pass through unchanged.
    try {
        verificaValores(inf, {});
        // Runs after the values, so an issue date compared with the key has already been proved a
        // real date.
        if (conferirChave) verificaChave(inf, nfe);
    } catch (const xml::EXMLDocError& e) {
        throw core::Exception(mensagemErroXML(e));
    }
}

void verificaProtocolo(xml::TXMLDocument& documento) {
    xml::TXMLNode* r = documento.DocumentElement();
    // No raiz is passed here, so the root tells the kind. A null root counts as a CT-e and ends at
    // the missing protocol message.
    const bool nfe = r && r->LocalName() == QLatin1String("nfeProc");
    const QString tipo = nfe ? QStringLiteral("NF-e") : QStringLiteral("CT-e");
    const QString grupo = nfe ? QStringLiteral("protNFe") : QStringLiteral("protCTe");
    xml::TXMLNode* inf = filho(filho(r, nfe ? "NFe" : "CTe"), nfe ? "infNFe" : "infCte");
    const QString chave = inf ? chaveDoId(inf->Attributes(QStringLiteral("Id"))) : QString();
    // The protocol is a sibling of the document under the envelope root, not a part of it.
    xml::TXMLNode* prot = filho(filho(r, nfe ? "protNFe" : "protCTe"), "infProt");
    const QString nada = QStringLiteral(" Nada foi importado.");
    if (!prot)
        throw core::Exception(QStringLiteral("O arquivo traz a %1 %2 sem o protocolo de autorização (%3): importe o XML da %1 "
                                             "autorizada, com o seu protocolo.").arg(tipo, chave, grupo) + nada);
    const QString chaveProtocolo = textoFilho(prot, nfe ? "chNFe" : "chCTe");
    // Compared before the status, so that an authorisation belonging to another document is not
    // taken for this one's. Id has lost its prefix by now, as chNFe and chCTe carry the bare key.
    if (chaveProtocolo != chave)
        throw core::Exception(QStringLiteral("O protocolo do arquivo é de outra %1 (chave %2), não da %1 %3: o documento não tem "
                                             "a sua autorização.").arg(tipo, chaveProtocolo.isEmpty() ? QStringLiteral("vazia") : chaveProtocolo, chave) + nada);
    const QString status = textoFilho(prot, "cStat");
    if (status != QLatin1String("100") && status != QLatin1String("150")) {
        const QString motivo = textoFilho(prot, "xMotivo");
        throw core::Exception(QStringLiteral("A %1 %2 não está autorizada: o protocolo traz o status %3%4.")
                                  .arg(tipo, chave, status.isEmpty() ? QStringLiteral("vazio") : status,
                                       motivo.isEmpty() ? QString() : QStringLiteral(" - ") + motivo) + nada);
    }
    // The receipt's date and time, when written, must be a real one (no 30 February).
    const QString recebimento = textoFilho(prot, "dhRecbto");
    // Nineteen characters hold the date and time to the second: "2018-02-28T10:00:00-03:00" loses
    // its "-03:00", for which the format has no place. A date without a time fails, unlike in
    // dataValida.
    if (!recebimento.isEmpty() && !QDateTime::fromString(recebimento.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss")).isValid())
        throw core::Exception(QStringLiteral("O protocolo da %1 %2 traz a data de recebimento \"%3\", que não é uma data válida.")
                                  .arg(tipo, chave, recebimento) + nada);
}

void verificaDestinatarioEmProducao(double empresa, const QString& cnpjDestinatario) {
    // The LEFT JOIN keeps the company's row when it has no NF-e parameters; the environment column
    // is then null.
    auto q = consultas::Abre(QStringLiteral("SELECT P.IDENTIFICACAO_AMBIENTE_NFE, E.CGC FROM PALUN_FIS.EMPRESA E LEFT JOIN PALUN_NFE.PARAMETROS P "
                                            "ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA WHERE E.CODIGO_EMPRESA = :EMPRESA"),
                             {{QStringLiteral("EMPRESA"), empresa}}, QStringLiteral("Q_Gravacao"));
    if (q->IsEmpty() || q->Fields(0).AsString().trimmed() != QLatin1String("1")) return;
    if (SomenteNumeros(q->Fields(1).AsString()) == SomenteNumeros(cnpjDestinatario)) return;
    throw core::Exception(QStringLiteral("CNPJ do Destinatário da Nota não confere com a Empresa selecionada."));
}

void verificaChaveNaoImportada(const QString& chave, double empresa) {
    // The trim comes before the empty test, so a key of blanks alone also checks nothing.
    const QString digitos = chaveDoId(chave).trimmed();
    if (digitos.isEmpty()) return;
    // Limited to the company: the same key entered under another company does not stop the import.
    auto q = consultas::Abre(QStringLiteral("SELECT NOTA_ENTRADA, DATA_ENTRADA FROM PALUN_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :EMPRESA "
                                     "AND CHAVE_ACESSO_NFE = :CHAVE"),
                      {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("CHAVE"), digitos}}, QStringLiteral("Q_Gravacao"));
    if (q->IsEmpty()) return;
    throw core::Exception(QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\n\r\nDocumento: ") +
                          q->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString() + QStringLiteral("\r\nData de Entrada: ") +
                          q->FieldByName(QStringLiteral("DATA_ENTRADA")).AsString());
}

QString motivoDaFalha(const std::exception& falha, const QString& chave, double empresa) {
    try {
        // The duplicate check answers by raising, so its message is caught and becomes the reason.
        // When it returns normally, the original failure is what the user gets.
        verificaChaveNaoImportada(chave, empresa);
    } catch (const core::Exception& duplicada) {
        return duplicada.Message();
    }
    return QString::fromUtf8(falha.what());
}

qint64 tamanhoMaximoXML() {
    bool ok = false;
    // Read from the settings at each call. A text that is no number clears ok, and zero or a
    // negative number is not accepted either: both fall back to 5120 KB, that is 5120 * 1024 =
    // 5242880 bytes.
    const qint64 kb = core::Settings().value(QStringLiteral("ImportacaoXML/TamanhoMaximoKB"), 5120).toLongLong(&ok);
    return (ok && kb > 0 ? kb : 5120) * 1024;
}

void verificaTamanhoXML(const QByteArray& texto) {
    const qint64 tamanho = texto.size();
    // A text of exactly the cap passes. The size shown is rounded up, so 5242881 bytes read as
    // 5121 KB against 5120 and the message does not show two equal numbers.
    if (tamanho > tamanhoMaximoXML())
        throw core::Exception(QStringLiteral("O documento tem %1 KB, mais que os %2 KB aceitos para um XML de documento fiscal. "
                                             "Nada foi importado.")
                                  .arg((tamanho + 1023) / 1024)
                                  .arg(tamanhoMaximoXML() / 1024));
}

QByteArray leArquivoXML(const QString& arquivo) {
    const QFileInfo info(arquivo);
    // The size comes from the file system, so an oversized file is not even opened. A missing file
    // gets past this test and is reported by the failed open.
    if (info.exists() && info.size() > tamanhoMaximoXML())
        throw core::Exception(QStringLiteral("O arquivo %1 tem %2 KB, mais que os %3 KB aceitos para um XML de documento fiscal.")
                                  .arg(arquivo)
                                  .arg((info.size() + 1023) / 1024)
                                  .arg(tamanhoMaximoXML() / 1024));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw core::Exception(QStringLiteral("Não foi possível ler o arquivo ") + arquivo);
    // Reads at most one byte over the cap. Should the file have grown since the test above, that
    // extra byte makes verificaTamanhoXML refuse it, where a read cut at the cap would look like a
    // whole text.
    return f.read(tamanhoMaximoXML() + 1);
}

QString problemaTextoXML(const QByteArray& texto) {
    // A document of its own, dropped on return: the parse serves only as a test.
    xml::TXMLDocument d;
    try {
        d.LoadFromXML(texto);
        d.SetActive(true);
        if (d.DocumentElement()) return {};
    } catch (const std::exception& e) {
        // Decoded first, so that a UTF-16 text is judged by its first character and not by its
        // byte order mark.
        const QString inicio = textoXML(texto.left(200)).trimmed();
        if (!inicio.startsWith(QLatin1Char('<')))
            return QStringLiteral("O arquivo recebido não é um XML: não traz um documento fiscal (NF-e ou CT-e). Nada foi importado.");
        const QString motivo = QString::fromUtf8(e.what());
        // The place is cut out of the parser's message with its parentheses: "(" at 10 and ")" at
        // 25 give mid(10, 16). Without such a pair the message simply names no place.
        const qsizetype abre = motivo.indexOf(QLatin1Char('(')), fecha = motivo.indexOf(QLatin1Char(')'));
        return QStringLiteral("O arquivo XML está danificado (incompleto ou corrompido) e não pode ser lido%1. Obtenha o XML do documento "
                              "novamente; nada foi importado.")
            .arg(abre >= 0 && fecha > abre ? QLatin1Char(' ') + motivo.mid(abre, fecha - abre + 1) : QString());
    }
    // Reached only when the load raised nothing and yet left no root element.
    return QStringLiteral("O arquivo recebido está vazio: não traz um documento fiscal (NF-e ou CT-e). Nada foi importado.");
}

QString versaoNFe(const QByteArray& texto) {
    xml::TXMLDocument d;
    try {
        d.LoadFromXML(texto);
        d.SetActive(true);
    } catch (const std::exception&) {
        // An unreadable text gives the same "" as a missing version; problemaTextoXML is the one
        // that gives the reason.
        return {};
    }
    xml::TXMLNode* r = d.DocumentElement();
    if (!r) return {};
    // Takes an NFe that is the root itself or a direct child of the root, so the version can be
    // read with or without the protocol envelope.
    xml::TXMLNode* nfe = r->LocalName() == QLatin1String("NFe") ? r : filho(r, "NFe");
    xml::TXMLNode* inf = filho(nfe, "infNFe");
    return inf ? inf->Attributes(QStringLiteral("versao")).trimmed() : QString();
}

QString textoXML(const QByteArray& bytes) {
    // A byte order mark wins over the declaration, which in UTF-16 bytes the pattern below could
    // not match.
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder d(*bom);
        return d.decode(bytes);
    }
    static const QRegularExpression declaracao(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // Latin-1 gives one character per byte and cannot fail, which is enough to read a declaration
    // written in ASCII.
    const auto m = declaracao.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch()) {
        const QString nome = m.captured(1).toLower();
        if (auto e = QStringConverter::encodingForName(nome.toLatin1().constData())) return QStringDecoder(*e).decode(bytes);
        // Qt's converter has no entry for names such as windows-1252. Reading these families as
        // Latin-1 keeps the accented letters: byte 0xE9 becomes é, where a UTF-8 read would lose
        // it.
        if (nome.startsWith(QLatin1String("iso-8859")) || nome.startsWith(QLatin1String("windows-125")) ||
            nome == QLatin1String("cp1252"))
            return QString::fromLatin1(bytes);
    }
    // A declared name that none of the tests recognises ends here as well.
    return QString::fromUtf8(bytes);
}

QString mensagemErroXML(const std::exception& erro, const QString& arquivo) {
    QString texto = QString::fromUtf8(erro.what());
    if (const auto* c = dynamic_cast<const core::Exception*>(&erro)) texto = c->Message();
    // These two patterns are tied to the English wording of the errors they match, with the
    // element's name as group 1. If that wording changes, the user gets the untranslated text.
    static const QRegularExpression textoUnico(QStringLiteral("^Element \"([^\"]*)\" does not contain a single text node"));
    static const QRegularExpression ausente(QStringLiteral("^Node \"([^\"]*)\" not found"));
    QString mensagem;
    // The exception's type is tested before its text. When no branch knows the error, mensagem
    // stays empty, and that is the sign tested after the chain.
    if (dynamic_cast<const xml::EIntfCastError*>(&erro))
        mensagem = QStringLiteral("o XML não é do tipo de documento esperado (NF-e ou CT-e autorizada, com o seu protocolo, "
                                  "no leiaute desta importação).");
    else if (const auto m = textoUnico.match(texto); m.hasMatch())
        mensagem = QStringLiteral("o elemento %1 do XML deveria trazer só um valor, e traz outros elementos.").arg(m.captured(1));
    else if (const auto m = ausente.match(texto); m.hasMatch())
        mensagem = QStringLiteral("o elemento %1 não foi encontrado no XML.").arg(m.captured(1));
    else if (texto.contains(QLatin1String("not proper UTF-8")) || texto.contains(QLatin1String("Document labelled UTF-16")) ||
             texto.contains(QLatin1String("encoding")))
        mensagem = QStringLiteral("o texto do XML não está na codificação que declara (UTF-8, a menos que declare outra).");
    else if (texto.startsWith(QStringLiteral("O texto não é um XML bem formado")))
        // The parser's own reason is English: the place is what the user can act on.
        mensagem = QStringLiteral("o arquivo não é um XML bem formado ") + texto.mid(texto.indexOf(QLatin1Char('(')), texto.indexOf(QLatin1Char(')')) - texto.indexOf(QLatin1Char('(')) + 1) +
                   QLatin1Char('.');
    // An unknown error keeps its own words, with the file's name put in front when there is one.
    if (mensagem.isEmpty()) return arquivo.isEmpty() ? texto : QStringLiteral("Arquivo %1: %2").arg(arquivo, texto);
    return arquivo.isEmpty() ? QStringLiteral("Documento XML inválido: ") + mensagem : QStringLiteral("Arquivo %1: ").arg(arquivo) + mensagem;
}

}  // namespace importacao
