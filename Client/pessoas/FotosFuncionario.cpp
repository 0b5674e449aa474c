/*
 * Shows a list of photos through a strip of three slots and passes changes on to the list. A
 * slot's photo is the scroll value plus the slot number, so scrolling, adding and deleting go
 * through Rolar, which keeps that value in range and clears the selection. Saving takes two steps:
 * Gravar inside the transaction, then Gravadas once it has committed.
 */
#include "FotosFuncionario.h"

#include <shared/modInternacional.h>

#include <QImageReader>

#include <algorithm>

namespace {

constexpr qint32 kArquivosDeImagem = 1253;
constexpr qint32 kTodosOsArquivos = 1254;

} // namespace

int FotosFuncionario::Maximo() const
{
    // Five photos give 2, so the last position shows photos 2, 3 and 4; three or fewer give 0.
    return std::max(0, m_fotos.NumImagens() - Vagas);
}

QImage FotosFuncionario::Vaga(int vaga) const
{
    const int i = m_valor + vaga;
    if (vaga < 0 || vaga >= Vagas || i >= m_fotos.NumImagens())
        return {};
    QImage imagem;
    if (!m_fotos.Imagem(i, imagem).ok())
        return {};
    return imagem;
}

void FotosFuncionario::Rolar(int valor)
{
    m_valor = std::clamp(valor, 0, Maximo());
    m_selecionada = -1;
}

void FotosFuncionario::Selecionar(int vaga)
{
    m_selecionada = vaga >= 0 && vaga < Vagas ? vaga : -1;
}

void FotosFuncionario::Incluir(const QImage &imagem)
{
    m_fotos.IncluirImagem(imagem);
    // Up to three photos the strip stays put; a fourth moves it to 1, bringing the new photo into
    // the last slot.
    Rolar(m_fotos.NumImagens() < Vagas + 1 ? m_valor : Maximo());
}

std::optional<QString> FotosFuncionario::IncluirDeArquivo(const QString &arquivo)
{
    const CFotosPessoa::LeituraArquivo lida = CFotosPessoa::LerArquivo(arquivo);
    if (lida.imagem.isNull())
        return lida.motivo;
    Incluir(lida.imagem);
    return std::nullopt;
}

bool FotosFuncionario::IncluirDeBytes(const QByteArray &bytes)
{
    const QImage imagem = QImage::fromData(bytes);
    if (imagem.isNull())
        return false;
    Incluir(imagem);
    return true;
}

bool FotosFuncionario::Excluir()
{
    // Testing the slot alone is enough while the scroll value is within Maximo: it is above 0 only
    // when all three slots are filled.
    if (m_selecionada < 0 || m_selecionada >= m_fotos.NumImagens())
        return false;
    if (!m_fotos.ApagarImagem(m_valor + m_selecionada).ok())
        return false;
    // The list is shorter now: with four photos scrolled to 1, deleting one brings the strip back
    // to 0.
    Rolar(m_valor);
    return true;
}

bool FotosFuncionario::DefinirPadrao()
{
    if (m_selecionada < 0 || m_selecionada >= m_fotos.NumImagens())
        return false;
    m_fotos.IndiceImagemPadrao(m_valor + m_selecionada);
    return true;
}

QString FotosFuncionario::Filtro()
{
    return modInternacional::CarregarTexto(kArquivosDeImagem)
        + QStringLiteral(" (*.bmp, *.gif, *.jpg)|*.bmp;*.gif;*.jpg|")
        + modInternacional::CarregarTexto(kTodosOsArquivos) + QStringLiteral(" (*.*)|*.*");
}

ErroFotos FotosFuncionario::Carregar(platform::database::Conexao &conexao, qint32 codPessoa)
{
    m_valor = 0;
    m_selecionada = -1;
    m_gravacao.reset();
    return m_fotos.LerImagens(conexao, codPessoa);
}

void FotosFuncionario::Limpar()
{
    m_fotos = CFotosPessoa {};
    m_gravacao.reset();
    m_valor = 0;
    m_selecionada = -1;
}

ErroFotos FotosFuncionario::Gravar(platform::database::Conexao &conexao, qint32 codPessoa)
{
    // Always the save's person: a new employee whose first save rolled back
    // gets another code at the next one.
    m_fotos.CodPessoa(codPessoa);
    // Kept even when writing failed, so Gravadas must be called only after a commit.
    m_gravacao = m_fotos.GravarImagens(conexao);
    return m_gravacao->erro;
}

void FotosFuncionario::Gravadas()
{
    if (m_gravacao)
        m_fotos.Gravadas(std::move(*m_gravacao));
    m_gravacao.reset();
}

platform::database::ResultadoBanco<bool> FotosFuncionario::ComoLidas(
    platform::database::Conexao &conexao, qint32 codPessoa) const
{
    // The list belongs to another code, so there is nothing to compare and the database is not
    // read.
    if (m_fotos.CodPessoa() != codPessoa)
        return true;
    return m_fotos.ComoLidas(conexao);
}
