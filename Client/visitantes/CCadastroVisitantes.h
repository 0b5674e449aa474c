#pragma once

#include "CVisitantes.h"

#include <CCartaoProvisorio.h>
#include <ErroBanco.h>
#include <ResultadoBanco.h>

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class IContextoCadastro;
class ICaixaMensagem;
namespace platform::database {
class Conexao;
class Registros;
} // namespace platform::database

// The data service of the visitor register: the current visitor, the list
// search, the checks and the one-transaction save (person, visitor row, card,
// photos, visits, template queues), the delete and the card give-back. A
// window owns one while it is open and does all its reading and writing
// through it; nothing here is a widget. Every operation returns a result and
// never throws; a failure records its number and description, which
// RetornarUltimoErro hands out.
//
// Its own boxes (the search limit, the visits-without-a-card question, the
// card and fingerprint notice after a save) go through the message box it is
// given; every statement runs on the program's one connection.
class CCadastroVisitantes
{
public:
    enum ResultadoSalvarVisitante : qint32 {
        Salvo = 0,
        NomeInvalido = 1,
        ZonaInvalida = 2,
        PerfilInvalido = 3,
        SenhaInvalida = 4,
        IDExportacaoNaoNumerico = 5,
        IDExportacaoEmUso = 6,
        CartaoRecusado = 7,
        VisitaEmEdicao = 8,
        ZonaNaoPermitida = 9,
        LocalNaoPermitido = 10,
        ZonaDoPerfilNaoPermitida = 11,
        ErroAoSalvar = 12,
        SenhaIndisponivel = 13,
        CartaoSomenteOffline = 14,
        VisitasSemCartaoRecusadas = 15,
        // Another station changed or removed what the save would write over
        // (the visitor's row, his card, a stored visit) since this service
        // read it, or stored a visit the new one meets: nothing was written.
        AlteradoEmOutraEstacao = 16,
    };
    enum ResultadoValidarVisita : qint32 {
        InicioInvalido = 0,
        FimInvalido = 1,
        PeriodoInvertido = 2,
        VisitadoInvalido = 3,
        VisitaSobreposta = 4,
        ErroNaVisita = 5,
        VisitaAceita = 6,
    };
    // Fields searched and sort columns of Procurar.
    enum Campo : qint32 {
        CampoNome = 0,
        CampoCartao = 1,
        CampoEmpresa = 2,
        CampoDocumento = 3,
        CampoIDExportacao = 4,
        CampoCodigo = 5,
    };
    // A list search shows at most this many visitors.
    static constexpr qint32 LimiteProcura = 500;
    // The error of a key already taken in a visit list (the number the
    // windows have always shown for it).
    static constexpr qint32 ErroChaveDuplicada = 457;

    // Whether the logged-in operator may release access with a time zone;
    // nullopt when the database fails.
    using PermissaoZona = std::function<std::optional<bool>(qint32 zona)>;

    // Over the program's connection; "now" for the provisional cards from
    // relogio (the system's clock when none is given).
    CCadastroVisitantes(platform::database::Conexao &conexao, ICaixaMensagem &caixa,
        PermissaoZona permissaoZona, CCartaoProvisorio::Relogio relogio = {});
    // The service as the program's windows use it: the run's connection and
    // its operator's time-zone permissions.
    static std::unique_ptr<CCadastroVisitantes> DoPrograma(IContextoCadastro &contexto,
        ICaixaMensagem &caixa, CCartaoProvisorio::Relogio relogio = {});
    ~CCadastroVisitantes();
    CCadastroVisitantes(const CCadastroVisitantes &) = delete;
    CCadastroVisitantes &operator=(const CCadastroVisitantes &) = delete;

    // The visitors of the last list search.
    const QList<VisitantePtr> &ItensEncontrados() const { return m_itensEncontrados; }
    // The current visitor, made empty on first use.
    CVisitantes &Visitante();

    bool EditandoVisita() const { return m_editandoVisita; }
    void EditandoVisita(bool valor) { m_editandoVisita = valor; }
    qint32 NivelOperador() const { return m_nivelOperador; }
    void NivelOperador(qint32 valor) { m_nivelOperador = valor; }
    qint32 CodigoOperador() const { return m_codigoOperador; }
    void CodigoOperador(qint32 valor) { m_codigoOperador = valor; }
    bool SQLServer() const { return m_sqlServer; }
    void SQLServer(bool valor) { m_sqlServer = valor; }
    // Whether the keypad password shown is the stored one.
    bool SenhaOriginal() const { return m_senhaOriginal; }
    void SenhaOriginal(bool valor) { m_senhaOriginal = valor; }
    // The card the visitor had when editing began.
    const QString &SalvaCartaoAnterior() const { return m_salvaCartaoAnterior; }
    void SalvaCartaoAnterior(const QString &valor) { m_salvaCartaoAnterior = valor; }

    // Finds visitors by a field (Campo) in the order of another. Exact: the
    // first found is loaded into the current record; partial: the first
    // LimiteProcura found make a new ItensEncontrados (a box says so when
    // the limit is reached). Brief loads code, name, document, company,
    // export identification and card only. True when one was found; a blank
    // text finds nothing and records no error.
    [[nodiscard]] bool Procurar(
        const QString &texto, qint32 campo, qint32 ordem, bool exato, bool resumido);
    // Checks and saves the current record (as a new visitor when novo):
    // ResultadoSalvarVisitante.
    [[nodiscard]] qint32 Salvar(bool novo);
    enum ResultadoExcluir : qint32 {
        Excluido = 0,
        FalhaAoExcluir = 1, // error recorded
        ExclusaoNaoPermitida = 2, // refused for the operator's level
        // Another station changed the visitor (his row, card, photos or
        // visits) since this service read him: nothing was deleted.
        ExclusaoAlteradaEmOutraEstacao = 3,
    };
    // ResultadoExcluir.
    [[nodiscard]] qint32 Excluir();
    // 1 the card was taken back, 0 no card or a failure (error recorded), 2
    // refused for the operator's level.
    [[nodiscard]] qint32 DarBaixaCartao();
    // The current record becomes a new empty one.
    void InserirNovoRegistro();
    void RetornarUltimoErro(qint32 &numero, QString &descricao) const;
    // The database's error behind the last one (ok when it had none): what
    // kind of failure it was, and where a disk refused a write.
    const platform::database::ErroBanco &UltimoErroBanco() const { return m_erro.banco; }
    // The search fields a window offers, in order: text (in the chosen
    // language) and field number.
    static QList<QPair<QString, qint32>> ItensComboProcura();

    // Visits (pending until the save). InserirVisita gives through numero the
    // number the window refers to the pending visit by: below zero, never
    // given twice by one service (-1 when refused).
    [[nodiscard]] qint32 InserirVisita(const VisitaPtr &visita, qint32 &numero);
    [[nodiscard]] qint32 AlterarVisita(const VisitaPtr &visita);
    [[nodiscard]] bool PrepararRemoverVisita(qint32 numero);
    [[nodiscard]] bool RemoverVisita(qint32 numero);
    [[nodiscard]] bool ProcurarVisita(qint32 numero, VisitaPtr &visita);
    void LimparVisitasAlterar();

    // Photos of the current record, in memory until the save.
    [[nodiscard]] bool InserirFoto(const QImage &imagem);
    [[nodiscard]] bool RemoverFoto(qint32 indice);
    std::optional<QImage> ProcurarFoto(qint32 indice);
    [[nodiscard]] bool DefinirFotoPadrao(qint32 indice);
    qint32 TotalDeFotos();

private:
    struct Erro
    {
        qint32 numero = 0;
        QString descricao;
        // The database's error behind it, when there is one.
        platform::database::ErroBanco banco;
    };
    // A visitor's row (its columns in the order the save writes them) and
    // cards as read.
    struct VisitanteLido
    {
        QVariantList colunas;
        QStringList cartoes;
    };
    // A stored visit as read.
    struct VisitaLida
    {
        QDateTime inicio;
        QDateTime fim;
        qint32 visitado = -1;
        bool operator==(const VisitaLida &) const = default;
    };
    // What a save leaves for the operator to read once it is confirmed.
    struct Aviso
    {
        QString texto;
    };

    platform::database::Conexao &conexao();
    void registrar(const platform::database::ErroBanco &erro);
    void registrar(qint32 numero, const QString &descricao);
    void limparErro() { m_erro = {}; }
    void mostrar(const QString &texto, qint32 botoes);

    // Search.
    [[nodiscard]] platform::database::ErroBanco carregarVisitante(
        CVisitantes &v, const platform::database::Registros &linha);
    [[nodiscard]] platform::database::ErroBanco carregarVisitas(CVisitantes &v);
    static void carregarVisitanteResumido(
        CVisitantes &v, const platform::database::Registros &linha);

    // Visits.
    // alterando: the number of the pending new visit being changed, which
    // the check does not compare with itself (0: none).
    [[nodiscard]] platform::database::ResultadoBanco<qint32> validarVisita(
        const CVisitas &visita, qint32 alterando = 0);
    // The check of a visit to queue: ResultadoValidarVisita, the error
    // recorded when it is ErroNaVisita.
    [[nodiscard]] qint32 verificarVisita(const VisitaPtr &visita, qint32 alterando = 0);
    // The number of the next new visit: below every one handed out before.
    [[nodiscard]] qint32 proximoNumeroVisitaNova();
    [[nodiscard]] platform::database::ErroBanco gravarVisitas();
    [[nodiscard]] platform::database::ErroBanco gravarVisitaExistente(const CVisitas &visita);
    [[nodiscard]] platform::database::ErroBanco verificarVisitasNovas();
    void visitasGravadas();
    [[nodiscard]] platform::database::ResultadoBanco<bool> confirmarVisitasSemCartao();

    // Save.
    [[nodiscard]] platform::database::ResultadoBanco<qint32> validarVisitante();
    [[nodiscard]] platform::database::ResultadoBanco<qint32> validarPermissoes();
    [[nodiscard]] platform::database::ResultadoBanco<bool> idExportacaoEmUso();
    [[nodiscard]] platform::database::ErroBanco gravarPessoaEVisitante(bool novo);
    [[nodiscard]] platform::database::ErroBanco atribuirCartao();
    [[nodiscard]] platform::database::ErroBanco verificarCartaoLido();
    [[nodiscard]] platform::database::ErroBanco verificarFotosLidas();
    [[nodiscard]] platform::database::ErroBanco verificarVisitasLidas(qint32 codigo);
    // A delete goes only over the visitor as this service read him.
    [[nodiscard]] platform::database::ErroBanco verificarExclusao(qint32 codigo);
    // The conditions that hold while the visitor's row is still as read
    // (none for a visitor not read whole), with their values.
    void comoLido(QString &sql, QVariantList &valores) const;
    // The numbers of the cards bound to a person, in order.
    [[nodiscard]] platform::database::ResultadoBanco<QStringList> cartoesDoVisitante(qint32 codigo);
    // The visitor's row and cards as stored.
    [[nodiscard]] platform::database::ResultadoBanco<VisitanteLido> lerVisitante(qint32 codigo);
    // The visitor's columns the save writes, in its order.
    static const QStringList &colunasVisitante();
    // The refusal of a save that would write over another station's change.
    [[nodiscard]] platform::database::ErroBanco alteradoEmOutraEstacao(const QString &descricao);
    // What a save wrote, taken as stored once its transaction commits.
    struct Gravacao
    {
        std::optional<Aviso> aviso;
        // The visitor's row and cards as the save leaves them.
        std::optional<VisitanteLido> lido;
        std::optional<CFotosPessoa::Gravacao> fotos;
    };
    [[nodiscard]] platform::database::ErroBanco gravar(bool novo, Gravacao &gravacao);
    [[nodiscard]] platform::database::ResultadoBanco<bool> retirarCartaoAnterior(bool novo);
    [[nodiscard]] platform::database::ResultadoBanco<std::optional<Aviso>> avisoDigitais(
        bool novo, bool removidas);

    platform::database::Conexao &m_conexao;
    ICaixaMensagem &m_caixa;
    PermissaoZona m_permissaoZona;
    CCartaoProvisorio::Relogio m_relogio;
    VisitantePtr m_visitante;
    QList<VisitantePtr> m_itensEncontrados;
    bool m_editandoVisita = false;
    qint32 m_nivelOperador = -1;
    qint32 m_codigoOperador = -1;
    bool m_sqlServer = false;
    bool m_senhaOriginal = false;
    QString m_salvaCartaoAnterior;
    // The last number a new visit was given (0: none yet).
    qint32 m_ultimaVisitaNova = 0;
    // The current visitor's row and cards as this service last read or
    // wrote them: a save writes over them only while they are still so.
    // None for a visitor not read whole.
    std::optional<VisitanteLido> m_lido;
    // The current visitor's stored visits as last read, by COD_VISITA.
    QHash<qint32, VisitaLida> m_visitasLidas;
    // The save met another station's change.
    bool m_conflito = false;
    Erro m_erro;
};
