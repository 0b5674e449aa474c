/*
 * Turns each text into one formatted line and sends it to the trace window, the file or both.
 * InicializarDebug has to run first: it may delete the old file, readies the window and sets
 * m_debugando, without which AdicionarDebug refuses a line. AdicionarDebug then formats, shows and
 * writes the line, in that order. The window reports back through two slots, which keep the open
 * flag and the save choice in step with it.
 */
#include "CDebug.h"

#include "comum/RegistroDebug.h"
#include "frmDebug.h"

#include <FormatoDataVB.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdlib>

CDebug::CDebug(QString pastaPrograma, QObject *parent)
    : QObject(parent)
    , m_arquivo(QDir(pastaPrograma).filePath(QString::fromLatin1(RegistroDebug::kArquivo)))
{ }

CDebug::~CDebug()
{
    // Closing and deleting happen in this body, while the object is still whole, so a signal the
    // window sends on closing reaches a live slot.
    if (m_janela && m_janelaAberta)
        m_janela->close();
    if (m_debugando) {
        m_debugando = false;
        emit FinalizouDebug();
    }
    delete m_janela;
}

qint64 CDebug::Tique()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CDebug::setWindowCaption(const QString &caption)
{
    m_caption = caption;
    if (m_janela)
        m_janela->setWindowTitle(caption);
}

void CDebug::setWindowHeight(int twips)
{
    m_altura = twips;
    dispor();
}

void CDebug::setWindowWidth(int twips)
{
    m_largura = twips;
    dispor();
}

void CDebug::setPermiteGravarArquivo(bool permite)
{
    m_permiteGravar = permite;
    dispor();
}

// Does nothing before the window exists; InicializarDebug calls it again after making the window,
// so sizes set earlier still take effect.
void CDebug::dispor()
{
    if (m_janela)
        m_janela->dispor(m_largura, m_altura, m_permiteGravar);
}

bool CDebug::InicializarDebug(bool pExcluirArquivo)
{
    // A missing file is no failure. A failed removal returns before any state changes, so a trace
    // already running goes on.
    if (pExcluirArquivo && QFile::exists(m_arquivo) && !QFile::remove(m_arquivo)) {
        emit DebugError(75, QStringLiteral("cannot delete %1").arg(m_arquivo));
        return false;
    }
    if (!m_somenteArquivo) {
        if (!m_janela) {
            m_janela = new frmDebug;
            connect(m_janela, &frmDebug::FechouJanela, this, &CDebug::JanelaDebug_FechouJanela);
            connect(m_janela, &frmDebug::ClickSalvarArquivo, this,
                &CDebug::JanelaDebug_ClickSalvarArquivo);
        }
        m_janela->setWindowTitle(m_caption);
        dispor();
        // A window still open keeps the operator's save choice; a newly shown one starts ticked.
        // The flag is set by hand too, because setChecked on a box already ticked signals no
        // change.
        if (!m_janelaAberta) {
            m_janela->show();
            m_janela->chkSalvarArquivo()->setChecked(true);
            m_salvarArquivo = true;
        }
        m_textoJanela.clear();
        m_janela->txtDebug()->clear();
        m_janelaAberta = true;
    }
    m_debugando = true;
    m_ultimoTique = Tique();
    emit IniciouDebug();
    return true;
}

bool CDebug::FinalizaDebug(bool pFechaJanela)
{
    if (pFechaJanela && m_janela && m_janelaAberta)
        m_janela->close();
    m_debugando = false;
    emit FinalizouDebug();
    return false;
}

QString CDebug::FormatarLinha(const QString &texto, const QDateTime &momento, qint64 tique) const
{
    QString linha = m_formato;
    linha.replace(
        QStringLiteral("%t"), FormatarDataHoraVB(momento, m_formatoDataHora), Qt::CaseInsensitive);
    linha.replace(QStringLiteral("%c"), QString::number(tique), Qt::CaseInsensitive);
    linha.replace(QStringLiteral("%d"), QString::number(std::llabs(tique - m_ultimoTique)),
        Qt::CaseInsensitive);
    // The text goes in last, so a "%d" or "%c" inside it stays as written.
    linha.replace(QStringLiteral("%s"), texto, Qt::CaseInsensitive);
    return linha;
}

bool CDebug::gravarNoArquivo(const QString &linha)
{
    QFile arquivo(m_arquivo);
    if (!arquivo.open(QIODevice::Append | QIODevice::WriteOnly)) {
        emit DebugError(
            75, QStringLiteral("cannot open %1: %2").arg(m_arquivo, arquivo.errorString()));
        return false;
    }
    const QByteArray bytes = linha.toUtf8() + "\r\n";
    if (arquivo.write(bytes) != bytes.size()) {
        emit DebugError(
            61, QStringLiteral("cannot write %1: %2").arg(m_arquivo, arquivo.errorString()));
        return false;
    }
    return true;
}

bool CDebug::AdicionarDebug(const QString &pTexto)
{
    if (!m_debugando)
        return false;
    const QDateTime agora = QDateTime::currentDateTime();
    const qint64 tique = Tique();
    const QString linha = FormatarLinha(pTexto, agora, tique);

    if (!m_somenteArquivo && m_janela && m_janelaAberta) {
        m_textoJanela = QString(linha + QStringLiteral("\r\n") + m_textoJanela).left(m_maximo);
        m_janela->txtDebug()->setPlainText(m_textoJanela);
    }
    // File-only mode or forcing is enough alone; otherwise both the permission and the ticked box
    // are needed.
    const bool paraArquivo
        = m_somenteArquivo || (m_permiteGravar && m_salvarArquivo) || m_forcarGravacao;
    if (paraArquivo && !gravarNoArquivo(linha))
        return false;
    // Reached only when no write failed. With lines at 1000 (written), 1200 (failed) and 1500, the
    // last one's %d is 500.
    m_ultimoTique = tique;
    return true;
}

void CDebug::JanelaDebug_ClickSalvarArquivo(bool pSalvar)
{
    m_salvarArquivo = pSalvar;
}

// The trace itself stays on: lines can still go to the file, and the next InicializarDebug shows
// the same window again.
void CDebug::JanelaDebug_FechouJanela()
{
    m_janelaAberta = false;
    emit FechouJanelaDebug();
}
