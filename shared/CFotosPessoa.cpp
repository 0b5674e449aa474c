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

ErroFotos erroBanco(platform::database::ErroBanco erro)
{
    ErroFotos e;
    e.banco = std::move(erro);
    return e;
}

} // namespace

ErroFotos CFotosPessoa::verificarIndice(qint32 indice, const char *operacao) const
{
    if (indice >= 0 && indice < NumImagens())
        return {};
    return { ErroIndiceInvalido, QStringLiteral("CFotosPessoa::") + QString::fromLatin1(operacao),
        textoIndiceInvalido(), {} };
}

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
        item.Alterada = false;
        item.Apagada = true;
    }
    return erro;
}

void CFotosPessoa::IncluirImagem(const QImage &imgImagem)
{
    ItemFoto item;
    item.Imagem = imgImagem;
    item.Alterada = true;
    item.Sequencia = proximaSequencia();
    m_itens.append(item);
}

ErroFotos CFotosPessoa::LerImagens(Conexao &conexao, qint32 lngCodPessoa)
{
    m_itens.clear();
    platform::database::Registros r = conexao.consultar(
        QStringLiteral("SELECT Sequencia, Padrao, Foto FROM Fotos "
                       "WHERE COD_PESSOA = ? AND Foto IS NOT NULL ORDER BY Sequencia"),
        { lngCodPessoa });
    if (!r.ok())
        return erroBanco(r.erro());
    for (r.primeiro(); !r.eof(); r.proximo()) {
        ItemFoto item;
        item.Foto = r.bytes(QStringLiteral("Foto"));
        item.Imagem = modDBPic::LerFotoBD(*item.Foto);
        item.Sequencia = qint32(r.inteiro(QStringLiteral("Sequencia")));
        item.Padrao = r.booleano(QStringLiteral("Padrao"));
        m_itens.append(item);
    }
    m_codPessoa = lngCodPessoa;
    return {};
}

ErroFotos CFotosPessoa::GravarImagens(Conexao &conexao)
{
    // What the renumbering and the default choice will make of the list, to
    // encode every picture that will be written before anything is done.
    {
        qint32 posicao = 0;
        const bool temPadrao = std::any_of(m_itens.cbegin(), m_itens.cend(),
            [](const ItemFoto &i) { return !i.Apagada && i.Padrao; });
        for (ItemFoto &item : m_itens) {
            if (item.Apagada)
                continue;
            const bool escrever
                = item.Alterada || item.Sequencia != posicao || (!temPadrao && posicao == 0);
            if (escrever && !item.Foto) {
                QString motivo;
                std::optional<QByteArray> bytes = modDBPic::GravarFotoBD(item.Imagem, &motivo);
                if (!bytes)
                    return { mIntelJPEGLibrary::ErroJPEG,
                        QStringLiteral("CFotosPessoa::GravarImagens"),
                        QStringLiteral("Failed to save to JPG ") + motivo, {} };
                item.Foto = std::move(*bytes);
            }
            ++posicao;
        }
    }

    for (const ItemFoto &item : std::as_const(m_itens)) {
        if (!item.Apagada)
            continue;
        const auto apagar = conexao.executar(
            QStringLiteral("DELETE FROM Fotos WHERE COD_PESSOA = ? AND Sequencia = ?"),
            { m_codPessoa, item.Sequencia });
        if (!apagar.ok())
            return erroBanco(apagar.erro);
    }

    qint32 mantidas = 0;
    for (ItemFoto &item : m_itens) {
        if (item.Apagada)
            continue;
        if (item.Sequencia != mantidas) {
            item.Sequencia = mantidas;
            item.Alterada = true;
        }
        ++mantidas;
    }

    const auto alem = conexao.executar(
        QStringLiteral("DELETE FROM Fotos WHERE COD_PESSOA = ? AND Sequencia >= ?"),
        { m_codPessoa, mantidas });
    if (!alem.ok())
        return erroBanco(alem.erro);

    const bool temPadrao = std::any_of(
        m_itens.cbegin(), m_itens.cend(), [](const ItemFoto &i) { return !i.Apagada && i.Padrao; });
    if (!temPadrao) {
        const auto primeira = std::find_if(
            m_itens.begin(), m_itens.end(), [](const ItemFoto &i) { return !i.Apagada; });
        if (primeira != m_itens.end()) {
            primeira->Padrao = true;
            primeira->Alterada = true;
        }
    }

    for (ItemFoto &item : m_itens) {
        if (item.Apagada || !item.Alterada)
            continue;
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
        if (atualizar.linhasAfetadas == 0) {
            const auto incluir = conexao.executar(
                QStringLiteral("INSERT INTO Fotos (COD_PESSOA, Sequencia, Padrao, Foto) "
                               "VALUES (?, ?, ?, ?)"),
                { m_codPessoa, item.Sequencia, item.Padrao, item.Foto.value_or(QByteArray()) });
            if (!incluir.ok())
                return erroBanco(incluir.erro);
        }
        item.Alterada = false;
    }

    m_itens.erase(
        std::remove_if(m_itens.begin(), m_itens.end(), [](const ItemFoto &i) { return i.Apagada; }),
        m_itens.end());
    return {};
}

CFotosPessoa::LeituraArquivo CFotosPessoa::LerArquivo(const QString &arquivo)
{
    QImageReader leitor(arquivo);
    LeituraArquivo r { leitor.read(), {} };
    if (!r.imagem.isNull())
        return r;
    QStringList tipos;
    const QList<QByteArray> lidos = QImageReader::supportedImageFormats();
    for (const char *tipo : { "bmp", "gif", "jpg", "jpeg", "png" }) {
        if (lidos.contains(QByteArray(tipo)))
            tipos << QStringLiteral("*.") + QLatin1String(tipo);
    }
    r.motivo = QDir::toNativeSeparators(arquivo) + QStringLiteral("\r") + leitor.errorString()
        + QStringLiteral("\r(") + tipos.join(QStringLiteral(", ")) + QLatin1Char(')');
    return r;
}
