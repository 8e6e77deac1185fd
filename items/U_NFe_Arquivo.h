#pragma once
// The text records of the outside NF-e emitter: each record is its name and each field followed
// by "|", ended by a carriage return alone; the file of a run, its name and its folder, and the
// copy of each note's text in the database.
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

namespace db {
class DataSet;
}

namespace nfe_arquivo {

QString registro(const QString& nome, const QStringList& campos = {});

// The records of one note, from its header row, its item rows (read from the first) and, for
// the types with references, its reference rows; numero is the number chosen for the note.
// adicional is the note's additional text, extended by the references' texts. The whole text
// passes through RemoveAcentos.
QString textoNota(const db::DataSet& nota, db::DataSet& itens, db::DataSet* referencias, const QString& tpnf,
                  const QString& numero, QString& adicional);

// "NFe_" + smallest + "-" + largest + "_" + user + "_" + DDMMYYYYHHMMSS [+ "(Romaneio_" + load + ")"] + ".txt",
// the characters \ / : * ? " < > | taken out of the user and the load.
QString nomeArquivo(qint64 menor, qint64 maior, const QString& usuario, core::TDateTime quando, const QString& romaneio = {});

// Creates or replaces folder + name as ANSI text; raises with the folder and the system's message.
// Answers the path written.
QString gravaArquivo(const QString& pasta, const QString& nome, const QString& conteudo);

// The note's text ("NOTA FISCAL|1|" + CR + its records) into ARQUIVO_TEXTO_NFE(_ENTRADA), inserted
// or replacing the row the note has, committed.
void gravaCopiaBanco(const QString& tpnf, double sequencial, const QString& texto);

}  // namespace nfe_arquivo
