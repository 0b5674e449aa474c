#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ContextoMonitor;

namespace platform {
class Components;
}
namespace platform::database {
class Conexao;
struct ErroBanco;
} // namespace platform::database

// What the start sequence asks of the windows.
class IJanelasInicio
{
public:
    virtual ~IJanelasInicio() = default;
    // The language window: the offset of the language chosen, Portuguese's
    // (0) when it was cancelled.
    virtual qint32 RecebeIdioma() = 0;
    // The logon window, modal. True when it opened the main window.
    virtual bool MostrarLogon() = 0;
    // The main window, modeless.
    virtual void MostrarPrincipal() = 0;
};

// How a start ended.
enum class FimInicio {
    JanelaAberta, // the main window is open: the program runs
    SemJanela, // no window is left (logon cancelled or refused): the program ends
    Encerrar, // a fatal failure, its message shown: the program ends
};

struct OpcoesInicio
{
    // The command line, without the program's name.
    QStringList argumentos;
    // The e-mail component this build installs beside the program; empty
    // when it carries none.
    QString bibliotecaEmail;
    // Whether the JPEG writer can be used.
    std::function<bool()> jpegDisponivel;
    // The component layer the e-mail component is created through; null for
    // the program's own.
    platform::Components *componentes = nullptr;
};

// The monitor's start: from the stored settings to an open main window. Each
// step writes a line to the log; a fatal failure shows its message and ends
// the start.
class SequenciaInicio
{
public:
    SequenciaInicio(ContextoMonitor &contexto, IJanelasInicio &janelas, OpcoesInicio opcoes);

    FimInicio Executar();

    // The command-line argument that shrinks the database before the start.
    static constexpr auto kCompactar = "/compactar";
    // How long the start reads the security policy again while the
    // database cannot answer it, and the pause between two tries. Past it
    // the start ends as failed, with a status the service manager starts
    // again (the status of a setting that keeps the station from serving
    // is for a policy read and set).
    static constexpr qint64 kEsperaPoliticaMs = 15000;
    static constexpr unsigned long kPausaPoliticaMs = 1000;
    // The language offset of a stored "Idioma" text: the number it starts
    // with, "1" to "4"; nullopt for anything else.
    static std::optional<qint32> OffsetDoIdioma(const QString &idioma);

private:
    bool migrar();
    void criarObjetos();
    void idioma();
    bool jpeg();
    bool email();
    void compactar();
    bool abrirBanco();
    std::optional<QList<qint16>> terminaisDaEstacao();
    void limparInformacoes(const std::optional<QList<qint16>> &terminais);
    void limparBilhetesTemp(const std::optional<QList<qint16>> &terminais);
    [[nodiscard]] platform::database::ErroBanco limparDosTerminais(
        const QString &tabela, const QString &coluna, const QList<qint16> &terminais);
    bool comunicacao();
    void tabelas();
    FimInicio janelas();
    // Whether the security policy asks for the operator's logon at the
    // start (a value read as Null does: the safe side). Read again for a
    // while when the database cannot answer it (a lock, a server
    // restarting); nullopt when it never could, said in the log.
    std::optional<bool> logonPedido();

    platform::database::Conexao &conexao();

    ContextoMonitor &m_contexto;
    IJanelasInicio &m_janelas;
    OpcoesInicio m_opcoes;
};
