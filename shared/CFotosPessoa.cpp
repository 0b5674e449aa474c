/*
 * Edits one person's photo list in memory and turns it into rows of table Fotos. LerImagens fills
 * the list and a snapshot of the stored rows; adding, deleting and choosing the default change
 * only the list. ComoLidas rereads the table and compares it with the snapshot. GravarImagens
 * works on a copy of the list and returns it; handing that result to Gravadas after the commit
 * makes it the current list and snapshot. Until then a deleted photo stays in the list, hidden
 * from the visible indexes.
 */
#include "CFotosPessoa.h"

#include "mIntelJPEGLibrary.h"
#include "modDBPicPessoa.h"
#include "modInternacional.h"

#include <Conexao.h>

#include <QDir>
#include <QImageReader>

#include <algorithm>

namespace {

using platform::database::Conexao;

// The Portuguese text stands in when the run's table lacks the number (a
// program whose table carries no photo texts).
QString textoIndiceInvalido()
{
    return modInternacional::CarregarTextoOu(
        CFotosPessoa::TextoIndiceInvalido, "Índice da imagem inválido!");
}

// The number stays 0 here, so ok() reports the failure through banco alone.
ErroFotos erroBanco(platform::database::ErroBanco erro)
{
    ErroFotos e;
    e.banco = std::move(erro);
    return e;
}

} // namespace

// Passing this check guarantees that indiceInterno finds a photo, so callers use its answer as a
// list position without testing for -1.
ErroFotos CFotosPessoa::verificarIndice(qint32 indice, const char *operacao) const
{
    if (indice >= 0 && indice < NumImagens())
        return {};
    return { ErroIndiceInvalido, QStringLiteral("CFotosPessoa::") + QString::fromLatin1(operacao),
        textoIndiceInvalido(), {} };
}

// Walks the list counting only kept photos. With three photos of which the second is deleted,
// visible index 1 gives position 2. Answers -1 for a negative index or one past the last kept
// photo.
qsizetype CFotosPessoa::indiceInterno(qint32 indiceVisivel) const
{
    qint32 visivel = 0;
    for (qsizetype i = 0; i < m_itens.size(); ++i) {
        if (m_itens[i].Apagada)
            continue;
        if (visivel == indiceVisivel)
            return i;
        ++visivel;
    }
    return -1;
}

qint32 CFotosPessoa::proximaSequencia() const
{
    // The new entry itself counts with 0, so a first photo gets 1.
    qint32 maior = 0;
    // Deleted photos count too, so a new photo does not share the number of a row still waiting to
    // be deleted. With 0, 1 and 2 loaded and 2 deleted, the new one gets 3, and the save renumbers
    // it to 2.
    for (const ItemFoto &item : m_itens)
        maior = std::max(maior, item.Sequencia);
    return maior + 1;
}

ErroFotos CFotosPessoa::Imagem(qint32 indice, QImage &imagem) const
{
    ErroFotos erro = verificarIndice(indice, "GetImagem");
    if (erro.ok())
        imagem = m_itens[indiceInterno(indice)].Imagem;
    return erro;
}

QImage CFotosPessoa::ImagemPadrao() const
{
    // A deleted default is skipped, so the answer is then an empty picture until another default
    // is chosen or a completed save has picked one.
    for (const ItemFoto &item : m_itens)
        if (!item.Apagada && item.Padrao)
            return item.Imagem;
    return {};
}

qint32 CFotosPessoa::NumImagens() const
{
    return qint32(std::count_if(
        m_itens.cbegin(), m_itens.cend(), [](const ItemFoto &i) { return !i.Apagada; }));
}

void CFotosPessoa::IndiceImagemPadrao(qint32 lngValue)
{
    const qsizetype alvo = indiceInterno(lngValue);
    if (alvo < 0)
        return;
    for (qsizetype i = 0; i < m_itens.size(); ++i) {
        ItemFoto &item = m_itens[i];
        if (i == alvo) {
            // Chosen again, it is written again.
            item.Padrao = true;
            item.Alterada = true;
        } else if (item.Padrao) {
            // The former default's row must be written too, or the table would keep two defaults.
            item.Padrao = false;
            item.Alterada = true;
        }
    }
}

ErroFotos CFotosPessoa::ApagarImagem(qint32 lngIndiceVisivel)
{
    ErroFotos erro = verificarIndice(lngIndiceVisivel, "ApagarImagem");
    if (erro.ok()) {
        ItemFoto &item = m_itens[indiceInterno(lngIndiceVisivel)];
        // A deleted photo has no row to write. Its Sequencia stays as it is, because the save
        // finds the row to delete by it.
        item.Alterada = false;
        item.Apagada = true;
    }
    return erro;
}

void CFotosPessoa::IncluirImagem(const QImage &imgImagem)
{
    // Foto stays unset, which tells the save that this picture still has to be encoded.
    ItemFoto item;
    item.Imagem = imgImagem;
    item.Alterada = true;
    item.Sequencia = proximaSequencia();
    m_itens.append(item);
}

ErroFotos CFotosPessoa::LerImagens(Conexao &conexao, qint32 lngCodPessoa)
{
    m_itens.clear();
    m_gravadas.clear();
    auto gravadas = lerGravadas(conexao, lngCodPessoa);
    if (!gravadas.ok())
        return erroBanco(gravadas.erro());
    for (const FotoGravada &g : *gravadas) {
        ItemFoto item;
        item.Foto = g.Foto;
        item.Imagem = modDBPic::LerFotoBD(g.Foto);
        item.Sequencia = g.Sequencia;
        item.Padrao = g.Padrao;
        m_itens.append(item);
    }
    m_gravadas = std::move(*gravadas);
    m_codPessoa = lngCodPessoa;
    return {};
}

platform::database::ResultadoBanco<CFotosPessoa::ListaGravada> CFotosPessoa::lerGravadas(
    Conexao &conexao, qint32 codPessoa)
{
    // The order by Sequencia matters to ComoLidas, whose list comparison depends on position as
    // well as content.
    platform::database::Registros r = conexao.consultar(
        QStringLiteral("SELECT Sequencia, Padrao, Foto FROM Fotos "
                       "WHERE COD_PESSOA = ? AND Foto IS NOT NULL ORDER BY Sequencia"),
        { codPessoa });
    if (!r.ok())
        return r.erro();
    ListaGravada lidas;
    for (r.primeiro(); !r.eof(); r.proximo())
        lidas.append({ qint32(r.inteiro(QStringLiteral("Sequencia"))),
            r.booleano(QStringLiteral("Padrao")), r.bytes(QStringLiteral("Foto")) });
    return lidas;
}

platform::database::ResultadoBanco<bool> CFotosPessoa::ComoLidas(Conexao &conexao) const
{
    auto gravadas = lerGravadas(conexao, m_codPessoa);
    if (!gravadas.ok())
        return gravadas.erro();
    return *gravadas == m_gravadas;
}

CFotosPessoa::Gravacao CFotosPessoa::GravarImagens(Conexao &conexao) const
{
    Gravacao g { {}, m_codPessoa, m_itens };
    QList<ItemFoto> &itens = g.itens;
    // What the renumbering and the default choice will make of the list, to
    // encode every picture that will be written before anything is done.
    {
        qint32 posicao = 0;
        const bool temPadrao = std::any_of(
            itens.cbegin(), itens.cend(), [](const ItemFoto &i) { return !i.Apagada && i.Padrao; });
        for (ItemFoto &item : itens) {
            if (item.Apagada)
                continue;
            // Foretells the reasons for a write found further down: already changed, moved to
            // another place, or first photo made default for lack of one. It must stay in step
            // with them, or a new photo could reach escreverLinha without its bytes.
            const bool escrever
                = item.Alterada || item.Sequencia != posicao || (!temPadrao && posicao == 0);
            if (escrever && !item.Foto) {
                QString motivo;
                std::optional<QByteArray> bytes = modDBPic::GravarFotoBD(item.Imagem, &motivo);
                if (!bytes) {
                    g.erro = { mIntelJPEGLibrary::ErroJPEG,
                        QStringLiteral("CFotosPessoa::GravarImagens"),
                        QStringLiteral("Failed to save to JPG ") + motivo, {} };
                    return g;
                }
                item.Foto = std::move(*bytes);
            }
            ++posicao;
        }
    }

    // These deletes run before any write because they go by the old numbers. With 0, 1 and 2
    // stored and 1 deleted, photo 2 is about to become 1; deleting row 1 after that would erase
    // it.
    for (const ItemFoto &item : std::as_const(itens)) {
        if (!item.Apagada)
            continue;
        const auto apagar = conexao.executar(
            QStringLiteral("DELETE FROM Fotos WHERE COD_PESSOA = ? AND Sequencia = ?"),
            { m_codPessoa, item.Sequencia });
        if (!apagar.ok()) {
            g.erro = erroBanco(apagar.erro);
            return g;
        }
    }

    qint32 mantidas = 0;
    for (ItemFoto &item : itens) {
        if (item.Apagada)
            continue;
        // A gap closes here even when nothing was deleted: a lone photo loaded with number 1
        // becomes 0 and is marked for writing.
        if (item.Sequencia != mantidas) {
            item.Sequencia = mantidas;
            item.Alterada = true;
        }
        ++mantidas;
    }

    // Clears the rows past the last kept place, such as the one a moved photo leaves: in the
    // example above row 2 goes, and its bytes, held in memory, are written as row 1. With no photo
    // kept, mantidas is 0 and every row of the person goes.
    const auto alem = conexao.executar(
        QStringLiteral("DELETE FROM Fotos WHERE COD_PESSOA = ? AND Sequencia >= ?"),
        { m_codPessoa, mantidas });
    if (!alem.ok()) {
        g.erro = erroBanco(alem.erro);
        return g;
    }

    const bool temPadrao = std::any_of(
        itens.cbegin(), itens.cend(), [](const ItemFoto &i) { return !i.Apagada && i.Padrao; });
    if (!temPadrao) {
        const auto primeira = std::find_if(
            itens.begin(), itens.end(), [](const ItemFoto &i) { return !i.Apagada; });
        if (primeira != itens.end()) {
            primeira->Padrao = true;
            primeira->Alterada = true;
        }
    }

    for (ItemFoto &item : itens) {
        if (item.Apagada || !item.Alterada)
            continue;
        if (ErroFotos e = escreverLinha(conexao, item); !e.ok()) {
            g.erro = std::move(e);
            return g;
        }
        item.Alterada = false;
    }

    itens.erase(
        std::remove_if(itens.begin(), itens.end(), [](const ItemFoto &i) { return i.Apagada; }),
        itens.end());
    return g;
}

ErroFotos CFotosPessoa::escreverLinha(Conexao &conexao, const ItemFoto &item) const
{
    // Another station may have written the row in the meantime: the row
    // of this place is overwritten when there is one, made otherwise.
    const QVariantList valores { item.Padrao, item.Foto.value_or(QByteArray()), m_codPessoa,
        item.Sequencia };
    const auto atualizar = conexao.executar(QStringLiteral("UPDATE Fotos SET Padrao = ?, "
                                                           "Foto = ? WHERE COD_PESSOA = ? "
                                                           "AND Sequencia = ?"),
        valores);
    if (!atualizar.ok())
        return erroBanco(atualizar.erro);
    if (atualizar.linhasAfetadas > 0)
        return {};
    const auto incluir
        = conexao.executar(QStringLiteral("INSERT INTO Fotos (COD_PESSOA, Sequencia, Padrao, Foto) "
                                          "VALUES (?, ?, ?, ?)"),
            { m_codPessoa, item.Sequencia, item.Padrao, item.Foto.value_or(QByteArray()) });
    if (!incluir.ok())
        return erroBanco(incluir.erro);
    return {};
}

void CFotosPessoa::Gravadas(Gravacao gravacao)
{
    // A save of another person's list, or a failed one, stores nothing here.
    if (!gravacao.ok() || gravacao.codPessoa != m_codPessoa)
        return;
    m_itens = std::move(gravacao.itens);
    // The snapshot is rebuilt in list order, which the save left ascending by Sequencia, so it can
    // be compared with what lerGravadas returns.
    m_gravadas.clear();
    // A value bound as Null leaves a row that no read returns.
    for (const ItemFoto &item : std::as_const(m_itens)) {
        if (item.Foto && !item.Foto->isNull())
            m_gravadas.append({ item.Sequencia, item.Padrao, *item.Foto });
    }
}

CFotosPessoa::LeituraArquivo CFotosPessoa::LerArquivo(const QString &arquivo)
{
    QImageReader leitor(arquivo);
    LeituraArquivo r { leitor.read(), {} };
    if (!r.imagem.isNull())
        return r;
    QStringList tipos;
    const QList<QByteArray> lidos = QImageReader::supportedImageFormats();
    // Only the kinds that this Qt installation can decode are named to the operator.
    for (const char *tipo : { "bmp", "gif", "jpg", "jpeg", "png" }) {
        if (lidos.contains(QByteArray(tipo)))
            tipos << QStringLiteral("*.") + QLatin1String(tipo);
    }
    // The path, the reader's reason and the kinds are joined by carriage returns, the last part
    // looking like (*.bmp, *.png).
    r.motivo = QDir::toNativeSeparators(arquivo) + QStringLiteral("\r") + leitor.errorString()
        + QStringLiteral("\r(") + tipos.join(QStringLiteral(", ")) + QLatin1Char(')');
    return r;
}
