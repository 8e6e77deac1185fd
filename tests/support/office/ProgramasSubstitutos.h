#pragma once
// Stand-in programs put first on PATH while an object of this class lives: each is a small
// shell script written into a private folder; PATH and the settings file are given back at the end.
#include "platform/core/Settings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

class ProgramasSubstitutos {
public:
    // `soSubstitutos`: PATH holds the folder alone (the system's programs are not found),
    // otherwise the folder first, then /usr/bin and /bin for the scripts' own commands.
    // `ajustesProprios`: a settings file of its own (false: the caller's settings stay).
    explicit ProgramasSubstitutos(bool soSubstitutos = false, bool ajustesProprios = true)
        : pathAntigo_(qgetenv("PATH")), ajustesProprios_(ajustesProprios) {
        qputenv("PATH", soSubstitutos ? pasta_.path().toUtf8() : (pasta_.path() + ":/usr/bin:/bin").toUtf8());
        if (ajustesProprios_) core::Settings::setFileForTests(pasta_.filePath(QStringLiteral("palun.ini")));
    }
    ~ProgramasSubstitutos() {
        qputenv("PATH", pathAntigo_);
        if (ajustesProprios_) core::Settings::setFileForTests({});
    }
    ProgramasSubstitutos(const ProgramasSubstitutos&) = delete;
    ProgramasSubstitutos& operator=(const ProgramasSubstitutos&) = delete;

    void escreve(const QString& nome, const QByteArray& corpo) {
        QFile f(pasta_.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A "soffice" answering as the real one: the PDF appears in --outdir, named after the input.
    // Its arguments go to soffice.args, one a line.
    void escreveSoffice() {
        escreve(QStringLiteral("soffice"),
                "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/soffice.args\"\n"
                "out=\"\"; prev=\"\"\n"
                "for a in \"$@\"; do [ \"$prev\" = \"--outdir\" ] && out=\"$a\"; prev=\"$a\"; last=\"$a\"; done\n"
                "b=$(basename \"$last\"); b=\"${b%.*}\"\n"
                "printf '%%PDF-1.4\\n' > \"$out/$b.pdf\"\n"
                "echo \"convert $last -> $out/$b.pdf using filter : writer_pdf_Export\"");
    }
    // An "lp" that records its arguments in lp.args, one a line, appending a blank line per call.
    void escreveLp() {
        escreve(QStringLiteral("lp"), "printf '%s\\n' \"$@\" '' >> \"$(dirname \"$0\")/lp.args\"\necho 'request id is fila-1 (1 file(s))'");
    }
    QByteArray leitura(const QString& nome) const {
        QFile f(pasta_.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void define(const QString& chave, const QVariant& valor) { core::Settings().setValue(chave, valor); }
    QString caminho(const QString& nome) const { return pasta_.filePath(nome); }

private:
    QTemporaryDir pasta_;
    QByteArray pathAntigo_;
    bool ajustesProprios_;
};
