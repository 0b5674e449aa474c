#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class frmDebug;

// The monitor's trace: lines to a small window (newest first), to a file, or
// to both. The main window owns one while debugging is switched on.
class CDebug : public QObject
{
    Q_OBJECT

public:
    static constexpr int TwipsPorPixel = 15;

    explicit CDebug(QString pastaPrograma, QObject *parent = nullptr);
    ~CDebug() override;

    QString WindowCaption() const { return m_caption; }
    void setWindowCaption(const QString &caption);
    int WindowHeight() const { return m_altura; }
    void setWindowHeight(int twips);
    int WindowWidth() const { return m_largura; }
    void setWindowWidth(int twips);
    QString FormatoDebug() const { return m_formato; }
    void setFormatoDebug(const QString &formato) { m_formato = formato; }
    bool PermiteGravarArquivo() const { return m_permiteGravar; }
    void setPermiteGravarArquivo(bool permite);
    QString FormatoDataHora() const { return m_formatoDataHora; }
    void setFormatoDataHora(const QString &formato) { m_formatoDataHora = formato; }
    bool SomenteArquivo() const { return m_somenteArquivo; }
    void setSomenteArquivo(bool somente) { m_somenteArquivo = somente; }
    int DebugMaxLength() const { return m_maximo; }
    void setDebugMaxLength(int maximo) { m_maximo = maximo; }
    bool ForcarGravacaoArquivo() const { return m_forcarGravacao; }
    void setForcarGravacaoArquivo(bool forcar) { m_forcarGravacao = forcar; }
    QString ArquivoDebug() const { return m_arquivo; }
    void setArquivoDebug(const QString &arquivo) { m_arquivo = arquivo; }
    bool Debugando() const { return m_debugando; }

    bool InicializarDebug(bool pExcluirArquivo);
    bool FinalizaDebug(bool pFechaJanela);
    bool AdicionarDebug(const QString &pTexto);

    // The line as it would be written now; exposed for the callers that show
    // a line elsewhere too.
    QString FormatarLinha(const QString &texto, const QDateTime &momento, qint64 tique) const;

    // What the window shows, newest line first, CR LF between lines.
    const QString &TextoJanela() const { return m_textoJanela; }

    // The window, while it is open (for tests and the main window's layout).
    frmDebug *janela() const { return m_janela; }

    // Milliseconds of a monotonic clock; 64 bits, so it never wraps.
    static qint64 Tique();

signals:
    void IniciouDebug();
    void FinalizouDebug();
    void FechouJanelaDebug();
    void DebugError(int numero, const QString &descricao);

private:
    void JanelaDebug_ClickSalvarArquivo(bool pSalvar);
    void JanelaDebug_FechouJanela();
    void dispor();
    bool gravarNoArquivo(const QString &linha);

    QString m_caption = QStringLiteral("Debug");
    int m_altura = 4155;
    int m_largura = 5625;
    QString m_formato = QStringLiteral("[%t] -> %s");
    bool m_permiteGravar = true;
    QString m_formatoDataHora = QStringLiteral("dd/mm/yyyy Hh:Nn:Ss");
    bool m_somenteArquivo = false;
    int m_maximo = 70278;
    bool m_forcarGravacao = false;
    QString m_arquivo;
    bool m_debugando = false;

    QPointer<frmDebug> m_janela;
    bool m_janelaAberta = false;
    QString m_textoJanela;
    bool m_salvarArquivo = true;
    qint64 m_ultimoTique = 0;
};
