#pragma once
// Files chosen to be attached to a document: bounded by a setting and read without holding the
// screen.
#include <QByteArray>
#include <QString>

class QWidget;

// The attachments' size limit in bytes: the setting "Anexos/TamanhoMaximoMB" (25 when not set).
qint64 TamanhoMaximoAnexo();
// The bytes of a file chosen to be attached. A file over TamanhoMaximoAnexo is refused with a
// message before anything is read (silent abort after it); the file is read in slices, the screen
// painting between them, Tela (the screen that asked, when given) disabled meanwhile. Raises
// core::Exception naming the file when it cannot be read.
QByteArray LeArquivoAnexo(const QString& Caminho, QWidget* Tela = nullptr);
