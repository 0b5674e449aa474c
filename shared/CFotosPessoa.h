#pragma once

#include <ErroBanco.h>
#include <ResultadoBanco.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace platform::database {
class Conexao;
}

// What went wrong with a person's photos: a bad index or a picture that could
// not be encoded (numero and the texts), or a refusal of the database (banco).
struct [[nodiscard]] ErroFotos
{
    qint32 numero = 0;
    QString origem;
    QString descricao;
    platform::database::ErroBanco banco;

    bool ok() const { return numero == 0 && banco.ok(); }
};

// The photos of one person (table Fotos) while a register window edits them:
// added, deleted and the default chosen in memory, written in one call that
// runs inside whatever transaction the caller holds on the connection. Every
// operation that takes an index counts only the photos not deleted, from 0.
class CFotosPessoa
{
public:
    // The number and the text of a bad index.
    static constexpr qint32 ErroIndiceInvalido = qint32(0x80040000u);
    static constexpr qint32 TextoIndiceInvalido = 7401;

    struct ItemFoto
    {
        QImage Imagem;
        // The value as stored, for a loaded photo: a photo that only moves
        // or changes its default flag is written back with these bytes, not
        // encoded again.
        std::optional<QByteArray> Foto;
        qint32 Sequencia = 0;
        bool Padrao = false;
        bool Apagada = false;
        bool Alterada = false;
    };

    // A picture file read for a person's photo: the picture, or what the
    // operator must know when it cannot be read: the file, the reader's
    // reason in the program's language, and the kinds of file read (an
    // error number would tell him nothing).
    struct LeituraArquivo
    {
        QImage imagem;
        QString motivo;
    };
    static LeituraArquivo LerArquivo(const QString &arquivo);

    qint32 CodPessoa() const { return m_codPessoa; }
    // Callers set it before saving the photos of a person just created.
    void CodPessoa(qint32 lngCodigo) { m_codPessoa = lngCodigo; }

    // The picture at that visible index (shared, not copied).
    ErroFotos Imagem(qint32 indice, QImage &imagem) const;
    // The first kept photo marked default; an empty picture when there is none.
    QImage ImagemPadrao() const;
    qint32 NumImagens() const;
    // Makes that photo the only default one. An index that names no kept
    // photo changes nothing.
    void IndiceImagemPadrao(qint32 lngValue);

    ErroFotos ApagarImagem(qint32 lngIndiceVisivel);
    void IncluirImagem(const QImage &imgImagem);
    // Replaces the list by the person's stored photos, discarding every
    // pending change.
    ErroFotos LerImagens(platform::database::Conexao &conexao, qint32 lngCodPessoa);
    // What a save wrote: the list as it stands once the transaction that
    // holds the save has committed.
    struct [[nodiscard]] Gravacao
    {
        ErroFotos erro;
        qint32 codPessoa = -1;
        QList<ItemFoto> itens;
        bool ok() const { return erro.ok(); }
    };
    // Writes every pending change: the deleted photos' rows go, the kept ones
    // are numbered 0 to n-1 in list order, one of them is the default, and only
    // new, moved or re-flagged photos are written. Every picture to write is
    // encoded before the first statement, so a picture that cannot be encoded
    // fails the save with nothing done. The list itself is left as it was:
    // the caller's transaction may still roll the rows back, and only its
    // commit makes them stored (Gravadas), so a save undone is written whole
    // again by the next one.
    Gravacao GravarImagens(platform::database::Conexao &conexao) const;
    // Once the transaction that held the save has committed: its photos are
    // the stored ones, unchanged.
    void Gravadas(Gravacao gravacao);
    // Whether the person's stored photos are still those this list last read
    // or saved: a save over another station's change of them would lose it.
    platform::database::ResultadoBanco<bool> ComoLidas(platform::database::Conexao &conexao) const;

    const QList<ItemFoto> &Itens() const { return m_itens; }

private:
    ErroFotos verificarIndice(qint32 indice, const char *operacao) const;
    qsizetype indiceInterno(qint32 indiceVisivel) const;
    qint32 proximaSequencia() const;
    // Writes one photo's row over the row of its place, or makes it.
    ErroFotos escreverLinha(platform::database::Conexao &conexao, const ItemFoto &item) const;

    // A row of Fotos as this list last read or saved it.
    struct FotoGravada
    {
        qint32 Sequencia = 0;
        bool Padrao = false;
        QByteArray Foto;
        bool operator==(const FotoGravada &) const = default;
    };
    using ListaGravada = QList<FotoGravada>;
    static platform::database::ResultadoBanco<ListaGravada> lerGravadas(
        platform::database::Conexao &conexao, qint32 codPessoa);

    qint32 m_codPessoa = -1;
    QList<ItemFoto> m_itens;
    ListaGravada m_gravadas;
};
