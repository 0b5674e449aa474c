#pragma once

#include "CFotosPessoa.h"

#include <ErroBanco.h>
#include <shared/modGlobal.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace platform::database {
class Conexao;
}

// An employee's photos as his window's strip shows them: three slots over
// the list, a scroll value that is the photo in the first slot, one slot
// selected or none. The list changes in memory and is written with the
// employee's save.
class FotosFuncionario
{
public:
    static constexpr int Vagas = 3;

    CFotosPessoa &Fotos() { return m_fotos; }
    const CFotosPessoa &Fotos() const { return m_fotos; }

    // The scroll bar's greatest value: every slot holds a photo when there
    // are more than three.
    int Maximo() const;
    int Valor() const { return m_valor; }
    // The slot selected, -1 for none.
    int Selecionada() const { return m_selecionada; }
    // The picture of a slot; empty when no photo reaches it.
    QImage Vaga(int vaga) const;

    // The strip moved (kept within the bar): no slot selected.
    void Rolar(int valor);
    void Selecionar(int vaga);

    // A picture added: the strip shows it, scrolled to the end once it has
    // more than three photos.
    void Incluir(const QImage &imagem);
    // A picture file added; when it cannot be read as one, nothing is added
    // and the result says why (shown after text 1255): the file, the
    // reader's reason and the kinds of file read.
    [[nodiscard]] std::optional<QString> IncluirDeArquivo(const QString &arquivo);
    // The bytes of a picture (from the camera) added; false, with nothing
    // added, when they hold no picture.
    [[nodiscard]] bool IncluirDeBytes(const QByteArray &bytes);
    // The selected slot's photo deleted (the caller has asked); false when
    // the slot holds none.
    bool Excluir();
    // The selected slot's photo made the default; false when it holds none.
    bool DefinirPadrao();

    // The file dialog's filter, in the current language.
    static QString Filtro();

    // The person's photos, the strip at its start.
    [[nodiscard]] ErroFotos Carregar(platform::database::Conexao &conexao, qint32 codPessoa);
    // An empty list that belongs to nobody yet.
    void Limpar();
    // The list written for the person (a new employee's list becomes his)
    // inside the save's transaction; the list takes it as stored only at
    // Gravadas, after the commit.
    [[nodiscard]] ErroFotos Gravar(platform::database::Conexao &conexao, qint32 codPessoa);
    // The save's transaction committed: what Gravar wrote is stored.
    void Gravadas();
    // Whether codPessoa's stored photos are those this list last read or
    // saved; true for a list that was never his (a new employee's).
    [[nodiscard]] platform::database::ResultadoBanco<bool> ComoLidas(
        platform::database::Conexao &conexao, qint32 codPessoa) const;

private:
    CFotosPessoa m_fotos;
    // What the last Gravar wrote, until its transaction's commit.
    std::optional<CFotosPessoa::Gravacao> m_gravacao;
    int m_valor = 0;
    int m_selecionada = -1;
};
