/*
 * Compares one installed terminal library with its constant row and writes the carried build over
 * it when the version is on the row's list of replaced ones. Atualizar fills the record m_dados on
 * the way, so path and versions stand there beside the returned code. Both libraries share this
 * path and differ only in their rows.
 */
#include "CAtualizaBibliotecaVersao.h"

#include "ArquivosCarregados.h"

const BibliotecaVersionada CAtualizaBibliotecaVersao::Zarvo2K { "Zarvo2K.dll", "1.0.6.0",
    { QStringLiteral("1.0.0.0"), QStringLiteral("1.0.1.0"), QStringLiteral("1.0.2.0"),
        QStringLiteral("1.0.2.1"), QStringLiteral("1.0.3.0"), QStringLiteral("1.0.4.0"),
        QStringLiteral("1.0.5.0") },
    0 };

const BibliotecaVersionada CAtualizaBibliotecaVersao::ZarvoTCP { "ZarvoTCP.dll", "1.0.4.2",
    [] {
        QStringList v { QStringLiteral("1.0.0.0"), QStringLiteral("1.0.1.0"),
            QStringLiteral("1.0.2.0") };
        for (int i = 0; i <= 9; ++i)
            v << QStringLiteral("1.0.3.%1").arg(i);
        return v << QStringLiteral("1.0.4.0") << QStringLiteral("1.0.4.1");
    }(),
    18 };

// Only a reference to the row is kept, so the row must outlive the item.
CAtualizaBibliotecaVersao::CAtualizaBibliotecaVersao(const BibliotecaVersionada &biblioteca)
    : m_biblioteca(biblioteca)
{ }

// Returns the row's base plus 0 current, 1 write failed, 2 replaced, 3 unreadable, 4 version not
// listed, 5 wrong file name. For ZarvoTCP, with base 18, an unlisted version gives 22 and the file
// is left alone.
int CAtualizaBibliotecaVersao::Atualizar()
{
    const int b = m_biblioteca.base;
    const QString arquivo = ArquivosCarregados::Arquivo(m_biblioteca.nome);
    const QString atual = QString::fromLatin1(m_biblioteca.versaoAtual);
    if (m_caminho.isEmpty())
        m_caminho = pastaSistema() + arquivo;
    m_dados.Nome = arquivo;
    m_dados.CaminhoInstalado = m_caminho;
    if (!m_dados.LerInfoArquivo(m_caminho))
        return b + 3;
    if (nomeArquivo(m_caminho).compare(arquivo, Qt::CaseInsensitive) != 0)
        return b + 5;
    if (m_dados.Versao == atual) {
        m_dados.AtualizadoPara = atual;
        m_dados.TamanhoAtual = m_dados.Tamanho();
        return b;
    }
    if (!m_biblioteca.substituidas.contains(m_dados.Versao))
        return b + 4;
    m_dados.AtualizadoPara = atual;
    return gravarCarga(ArquivosCarregados::Recurso(m_biblioteca.nome), m_caminho)
            == Escrita::Gravada
        ? b + 2
        : b + 1;
}
