/*
 * Runs a layout over a command's rows and sends the pages to a caller's destination, a document or
 * a PDF. The overloads that take a connection wrap the command's evaluation as a reader; the
 * reader drives a Paginador, which hands each finished page to the destination, and a false from
 * there stops the run. Such a stop is no error by itself, so the document and PDF destinations
 * keep a flag to turn a failed write into one.
 */
#include "Relatorio.h"

#include "PintorPaginas.h"

#include <EscritaInteira.h>
#include <TextosOperador.h>

#include <QFile>
#include <QPdfWriter>
#include <QSaveFile>

#include <memory>

namespace platform::relatorio {

using database::ErroBanco;

namespace {

// A PDF made page by page, in a file that takes its name only when done.
class EscritaPdf
{
public:
    EscritaPdf(const QString &arquivo, const QString &titulo)
        : m_arquivo(arquivo)
        , m_titulo(titulo)
    { }

    // Runs at the first page, whose paper serves the whole file. The paper must be set before
    // begin, which starts the first page with it.
    bool abrir(QSize papel)
    {
        if (!m_saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || !m_inteira.open(QIODevice::WriteOnly))
            return false;
        m_escritor = std::make_unique<QPdfWriter>(&m_inteira);
        m_escritor->setResolution(600);
        m_escritor->setTitle(m_titulo);
        m_escritor->setCreator(QStringLiteral("Portaris"));
        PintorPaginas::prepararDispositivo(*m_escritor, papel);
        m_pintor = std::make_unique<QPainter>();
        return m_pintor->begin(m_escritor.get());
    }

    bool pagina(const PaginaDesenho &p)
    {
        if ((!m_pintor && !abrir(p.papel)) || !m_inteira.erro().isEmpty())
            return false;
        // begin has already started the first page, so newPage is called from the second on: only
        // a count of 0 skips it.
        if (m_paginas++ > 0 && !m_escritor->newPage())
            return false;
        m_pintorPaginas.pintar(*m_pintor, p);
        return true;
    }

    bool concluir()
    {
        if (!m_pintor)
            return false;
        // Ending the painter makes the writer put out the rest of the PDF, so it comes before
        // m_inteira concludes. Only commit gives the file its name; cancelWriting leaves an
        // earlier file as it was.
        const bool ok = m_pintor->end();
        m_pintor.reset();
        m_escritor.reset();
        if (!m_inteira.concluir()) {
            m_saida.cancelWriting();
            return false;
        }
        return ok && m_saida.commit();
    }

    QString erro() const
    {
        return m_inteira.erro().isEmpty() ? m_saida.errorString() : m_inteira.erro();
    }

private:
    QString m_arquivo;
    QString m_titulo;
    // Built from m_arquivo and wrapped by m_inteira, so these members keep this order. Destruction
    // runs the other way: painter, writer, then the file, discarded if not committed.
    QSaveFile m_saida { m_arquivo };
    // Every byte to the file, or the system's reason.
    platform::EscritaInteira m_inteira { m_saida };
    std::unique_ptr<QPdfWriter> m_escritor;
    std::unique_ptr<QPainter> m_pintor;
    PintorPaginas m_pintorPaginas;
    int m_paginas = 0;
};

} // namespace

ErroBanco Relatorio::paginar(database::Conexao &conexao, const Layout &layout,
    const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
    const DestinoPaginas &destino, qint64 *linhas)
{
    return paginar(
        layout, comando, execucao,
        [&](ConsumidorNiveis &paginador) { return comando.avaliar(conexao, paginador); }, destino,
        linhas);
}

ErroBanco Relatorio::paginar(const Layout &layout, const ComandoHierarquico &comando,
    const ExecucaoRelatorio &execucao, const LeitorNiveis &ler, const DestinoPaginas &destino,
    qint64 *linhas, qint64 *detalhes)
{
    bool parou = false;
    Paginador paginador(
        layout, comando, execucao.momento,
        [&](PaginaDesenho &&p) {
            parou = !destino(std::move(p));
            return !parou;
        },
        execucao.metrica);
    ErroBanco erro = ler(paginador);
    // After a refused page terminar is skipped, as it would hand one more to a destination that
    // has stopped. The refusal is not reported: erro holds only what the reader returned.
    if (erro.ok() && !parou)
        paginador.terminar();
    if (linhas)
        *linhas = paginador.linhasPrimeiroNivel();
    if (detalhes)
        *detalhes = paginador.linhasDetalhe();
    return erro;
}

ErroBanco Relatorio::documento(database::Conexao &conexao, const Layout &layout,
    const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao,
    DocumentoRelatorio &documento)
{
    return Relatorio::documento(
        layout, comando, execucao,
        [&](ConsumidorNiveis &paginador) { return comando.avaliar(conexao, paginador); },
        documento);
}

ErroBanco Relatorio::documento(const Layout &layout, const ComandoHierarquico &comando,
    const ExecucaoRelatorio &execucao, const LeitorNiveis &ler, DocumentoRelatorio &documento)
{
    documento = DocumentoRelatorio();
    documento.titulo = layout.titulo;
    documento.papel = layout.papel();
    bool semArquivo = false;
    ErroBanco erro = paginar(
        layout, comando, execucao, ler,
        [&](PaginaDesenho &&p) {
            semArquivo = !documento.paginas.append(std::move(p));
            // The callback sees the document with this page already in it. Its false ends the run
            // with the pages so far; only a failed append becomes an error below.
            return !semArquivo && (!execucao.aCadaPagina || execucao.aCadaPagina(documento));
        },
        &documento.linhas);
    if (erro.ok() && semArquivo)
        erro = ErroBanco::outro(
            database::TextosOperador::Dizer(database::TextosOperador::Texto::PaginasSemPasta,
                { documento.paginas.falhaEscrita() }));
    return erro;
}

ErroBanco Relatorio::pdf(database::Conexao &conexao, const Layout &layout,
    const ComandoHierarquico &comando, const ExecucaoRelatorio &execucao, const QString &arquivo,
    qint64 *linhas)
{
    return pdf(
        layout, comando, execucao,
        [&](ConsumidorNiveis &paginador) { return comando.avaliar(conexao, paginador); }, arquivo,
        linhas);
}

ErroBanco Relatorio::pdf(const Layout &layout, const ComandoHierarquico &comando,
    const ExecucaoRelatorio &execucao, const LeitorNiveis &ler, const QString &arquivo,
    qint64 *linhas, qint64 *detalhes)
{
    EscritaPdf escrita(arquivo, layout.titulo);
    bool falhouEscrita = false;
    int paginas = 0;
    qint64 n = 0;
    ErroBanco erro = paginar(
        layout, comando, execucao, ler,
        [&](PaginaDesenho &&p) {
            ++paginas;
            falhouEscrita = !escrita.pagina(p);
            return !falhouEscrita;
        },
        &n, detalhes);
    if (linhas)
        *linhas = n;
    // The first page opens the file, so without pages none is made and the reader's ok goes back
    // as it is. After a reader's error the pages written are dropped with escrita.
    if (!erro.ok() || paginas == 0)
        return erro;
    if (falhouEscrita || !escrita.concluir())
        return ErroBanco::outro(QStringLiteral("the PDF file %1 could not be written: %2")
                                    .arg(arquivo, escrita.erro()));
    return {};
}

bool Relatorio::pdf(const DocumentoRelatorio &documento, const QString &arquivo, QString *erro)
{
    EscritaPdf escrita(arquivo, documento.titulo);
    bool ok = !documento.paginas.isEmpty();
    for (const PaginaDesenho &p : documento.paginas) {
        if (!(ok = escrita.pagina(p)))
            break;
    }
    // A page the run's file could not give back was drawn empty: the file
    // made is not the report.
    const QString falha = documento.paginas.falhaLeitura();
    // Asked after the loop, which is what reads the pages back. concluir comes last, so a page not
    // drawn or not read leaves the file uncommitted.
    ok = ok && falha.isEmpty() && escrita.concluir();
    if (!ok && erro)
        *erro = falha.isEmpty() ? escrita.erro() : falha;
    return ok;
}

} // namespace platform::relatorio
