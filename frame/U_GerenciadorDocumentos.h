#pragma once
// The document manager's window as the printing units see it: whether it is open and showing,
// which of its tabs show, and its progress log. The manager installs the accessor; it answers
// nullptr while no manager is open.
#include <QColor>
#include <QString>

class IGerenciadorDocumentos {
public:
    virtual ~IGerenciadorDocumentos() = default;
    virtual bool Exibindo() const = 0;
    virtual bool AbaNFeVisivel() const = 0;
    virtual bool AbaNFSeVisivel() const = 0;
    virtual void exibirLog(const QString& texto, const QColor& cor) = 0;
};

using AcessoGerenciadorDocumentos = IGerenciadorDocumentos* (*)();
// Returns the previous accessor.
AcessoGerenciadorDocumentos DefineAcessoGerenciadorDocumentos(AcessoGerenciadorDocumentos acesso);
IGerenciadorDocumentos* GerenciadorDocumentos();
