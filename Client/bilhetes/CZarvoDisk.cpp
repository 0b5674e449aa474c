/*
 * Collects the records of a terminal diskette in a fixed order: label, write test, read, decode,
 * copy, empty. The first step that fails ends the run with a result code, and errors from the
 * volume or the copy pass through falha, which keeps their number and text for RetornarUltimoErro.
 * A failed copy returns before the diskette's file is overwritten, so the records are still there
 * for another try.
 */
#include "CZarvoDisk.h"

#include <EscritaInteira.h>

#include <QDir>
#include <QFileInfo>

CZarvoDisk::CZarvoDisk(VolumeDisquete volume, QString copias)
    : m_volume(std::move(volume))
    , m_pastaCopias(std::move(copias))
{ }

QByteArray CZarvoDisk::ArquivoVazio()
{
    QByteArray vazio(TamanhoCabecalho, '\0');
    vazio[0] = '\x1A';
    return vazio;
}

void CZarvoDisk::RetornarUltimoErro(qint32 &erro, QString &descricao) const
{
    erro = m_erro;
    descricao = m_descricao;
}

qint32 CZarvoDisk::falha(const ErroArquivo &erro, qint32 resultado)
{
    m_erro = erro.numero;
    m_descricao = erro.descricao;
    return resultado;
}

qint32 CZarvoDisk::ColetarBilhetesDisquete(const QDateTime &agora)
{
    m_copia.clear();
    if (TotalZarvos <= 0)
        return SemZarvos;
    if (m_volume.Rotulo() != Rotulo())
        return DisqueteInvalido;

    // Tested before reading because the run ends by rewriting the file: a protected diskette is
    // turned away before anything is decoded or copied.
    if (const ErroArquivo e = m_volume.TestarEscrita(QStringLiteral("TEMP.TMP")); !e.ok())
        return falha(e,
            e.numero == VolumeDisquete::PermissaoNegada      ? Protegido
                : e.numero == VolumeDisquete::DiscoNaoPronto ? SemDisquete
                                                             : FalhaInesperada);
    QByteArray conteudo;
    if (const ErroArquivo e = m_volume.Ler(NomeArquivo(), conteudo); !e.ok())
        return falha(e,
            e.numero == VolumeDisquete::ArquivoNaoEncontrado ? SemArquivo
                : e.numero == VolumeDisquete::DiscoNaoPronto ? SemDisquete
                                                             : FalhaInesperada);

    // Bilhetes() belongs to this run only from here on, and a later step can still fail with the
    // list filled, so callers must go by the result code.
    m_bilhetes.clear();
    // Starts after the header and takes whole records only: a file of 550 bytes gives those at 512
    // and 528 and leaves out the last 6 bytes.
    for (qsizetype inicio = TamanhoCabecalho;
         inicio + CBilheteManutencao::TamanhoRegistro <= conteudo.size();
         inicio += CBilheteManutencao::TamanhoRegistro) {
        const QByteArray registro = conteudo.mid(inicio, CBilheteManutencao::TamanhoRegistro);
        if (!CBilheteManutencao::RegistroValido(registro))
            continue;
        CBilhete b;
        if (m_manutencao.DiskToBil(registro, b))
            m_bilhetes.push_back(b);
    }

    // The records are stored only after the diskette has been emptied: the
    // copy keeps them (those of unregistered terminals and cards without a
    // holder too) should the storing fail or the operator need them again.
    if (conteudo.size() > 0) {
        if (const ErroArquivo e = copiar(conteudo, agora); !e.ok())
            return falha(e, FalhaInesperada);
    }
    if (const ErroArquivo e = m_volume.Gravar(NomeArquivo(), ArquivoVazio()); !e.ok())
        return falha(e, FalhaInesperada);
    return Lido;
}

ErroArquivo CZarvoDisk::copiar(const QByteArray &conteudo, const QDateTime &agora)
{
    const QDir pasta(m_pastaCopias);
    const QString base
        = QStringLiteral("VESTREL-") + agora.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString nome = base + QStringLiteral(".DAT");
    // A second collection within the same second gets "-2" after the time, the next "-3", so an
    // earlier copy is not overwritten.
    for (int n = 2; QFileInfo::exists(pasta.filePath(nome)); ++n)
        nome = QStringLiteral("%1-%2.DAT").arg(base).arg(n);
    if (const auto falhou = platform::EscritaInteira::gravarArquivo(pasta.filePath(nome), conteudo))
        return { VolumeDisquete::ErroAcesso,
            QStringLiteral("Erro de acesso ao caminho/arquivo (%1: %2)")
                .arg(pasta.filePath(nome), falhou->motivo) };
    // Set only once the write has succeeded; after a failed copy Copia() stays empty, as the run
    // cleared it at its start.
    m_copia = pasta.filePath(nome);
    return {};
}
