/*
 * Turns the argument list into a HostOptions: the options are declared, the list is parsed, and
 * the values are copied and checked. Bad input raises an exception and leaves the reporting to the
 * caller; only --help prints and ends the process here. The checks cover the numbers, stray
 * arguments and the use of --force, while addresses and file names pass through for later code to
 * judge.
 */
#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <stdexcept>

namespace host {

HostOptions parseOptions(const QStringList& arguments) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Palun Compras: host de teste da biblioteca de compras."));
    p.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Arquivo do banco de dados, ou o endereço de um banco PostgreSQL (postgresql://servidor/banco)."), QStringLiteral("arquivo|endereço"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Usuário do banco de dados."), QStringLiteral("usuário"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Senha do usuário."), QStringLiteral("senha"));
    // The default is a text that takes the same conversion as a typed value, so a missing option
    // needs no case of its own further down. The language works the same way.
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Empresa da sessão (padrão 1)."), QStringLiteral("código"), QStringLiteral("1"));
    const QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Idioma: 1 português, 2 espanhol, 3 inglês."), QStringLiteral("1..3"), QStringLiteral("1"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Salva a janela principal (com --notas, --bancos ou --titulos, a lista aberta) em PNG e sai."), QStringLiteral("arquivo"));
    const QCommandLineOption invoices(QStringLiteral("notas"), QStringLiteral("Abre a lista de notas de entrada ao iniciar."));
    const QCommandLineOption banks(QStringLiteral("bancos"), QStringLiteral("Abre a lista de bancos ao iniciar."));
    const QCommandLineOption titles(QStringLiteral("titulos"), QStringLiteral("Abre a lista de títulos a pagar ao iniciar."));
    const QCommandLineOption library(QStringLiteral("library"), QStringLiteral("Caminho da biblioteca libpalun_compras.so."), QStringLiteral("arquivo"));
    const QCommandLineOption createDatabase(
        QStringLiteral("create-database"),
        QStringLiteral("Cria o banco de dados do sistema (esquema e dados de demonstração) num banco vazio de um servidor "
                       "PostgreSQL e sai; o login é o de --user e --password ou o do endereço, a senha também de PGPASSWORD."),
        QStringLiteral("endereço"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Com --create-database: apaga o que o banco de dados tem antes de criá-lo."));
    const QCommandLineOption supplierDocument(
        QStringLiteral("cadastra-fornecedor"),
        QStringLiteral("Cadastra o emitente da NF-e do arquivo como fornecedor (o CNPJ ou CPF como a importação o procura) e sai."),
        QStringLiteral("arquivo"));
    p.addOptions({database, user, password, company, language, screenshot, invoices, banks, titles, library, createDatabase, force,
                  supplierDocument});
    // parse() only reports an error, where process() would print it and end the program. It skips
    // the first argument, which has to be the program's name.
    if (!p.parse(arguments)) throw std::runtime_error(p.errorText().toStdString());
    // showHelp() does not return. It stands before the other checks so that --help still works
    // beside a stray argument.
    if (p.isSet(QStringLiteral("help"))) p.showHelp(0);
    if (!p.positionalArguments().isEmpty())
        throw std::runtime_error(QStringLiteral("Argumento inesperado: %1").arg(p.positionalArguments().first()).toStdString());

    HostOptions o;
    // An option that was not given yields an empty text here, the same as one given with an empty
    // value.
    o.database = p.value(database);
    o.user = p.value(user);
    o.password = p.value(password);
    o.screenshot = p.value(screenshot);
    o.library = p.value(library);
    o.createDatabase = p.value(createDatabase);
    o.force = p.isSet(force);
    o.supplierDocument = p.value(supplierDocument);
    // Tests the value, not its presence, so --force with an empty --create-database is refused
    // too.
    if (o.force && o.createDatabase.isEmpty())
        throw std::runtime_error(QStringLiteral("A opção --force só vale com --create-database.").toStdString());
    o.invoices = p.isSet(invoices);
    o.banks = p.isSet(banks);
    o.titles = p.isSet(titles);
    bool ok = false;
    o.company = p.value(company).toDouble(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("Empresa inválida: %1").arg(p.value(company)).toStdString());
    o.language = p.value(language).toInt(&ok);
    // 2.5 fails the conversion to a whole number; 4 converts but falls outside the range.
    if (!ok || o.language < 1 || o.language > 3)
        throw std::runtime_error(QStringLiteral("Idioma inválido: %1 (use 1, 2 ou 3)").arg(p.value(language)).toStdString());
    return o;
}

}  // namespace host
